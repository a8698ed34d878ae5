#include "archive/Texte.h"

QString Texte::Trim(const QString& texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte.at(debut) == QLatin1Char(' '))
        ++debut;
    while (fin > debut && texte.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texte.mid(debut, fin - debut);
}

QString Texte::commandeLancement(const QString& ouvrirAvec, const QString& nomFichier) {
    return Trim(ouvrirAvec + QLatin1Char(' ') + nomFichier);
}

QString Texte::sansGuillemets(const QString& texte) {
    QString propre = texte;
    propre.remove(QLatin1Char('"'));
    return propre;
}
