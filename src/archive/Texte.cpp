/*
 * Finds the characters an archive field cannot hold, either the double quote or one that
 * CodageArchive cannot represent, and removes them while keeping a cursor's place. It also trims
 * spaces, builds launch commands and shortens long names for display.
 */
#include "archive/Texte.h"

#include "archive/CodageArchive.h"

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

bool Texte::admis(char32_t caractere) {
    return caractere != U'"' && CodageArchive::represente(caractere);
}

QList<Texte::Plage> Texte::refuses(const QString& texte) {
    QList<Plage> plages;
    const qsizetype taille = texte.size();
    for (qsizetype i = 0; i < taille;) {
        char32_t c = texte.at(i).unicode();
        qsizetype longueur = 1;
        // A high surrogate followed by a low one is tested as one character; a lone surrogate is
        // tested alone, one unit long.
        if (QChar::isHighSurrogate(c) && i + 1 < taille && texte.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte.at(i), texte.at(i + 1));
            longueur = 2;
        }
        if (!admis(c))
            plages.append({i, longueur});
        i += longueur;
    }
    return plages;
}

QString Texte::premierRefuse(const QString& texte) {
    const QList<Plage> plages = refuses(texte);
    return plages.isEmpty() ? QString() : texte.mid(plages.first().debut, plages.first().longueur);
}

QString Texte::sansRefuses(const QString& texte, qsizetype* position) {
    QString propre = texte;
    const QList<Plage> plages = refuses(texte);
    // Runs are removed from last to first, so the indices of those still to remove stay valid.
    for (qsizetype i = plages.size() - 1; i >= 0; --i) {
        const Plage& p = plages.at(i);
        propre.remove(p.debut, p.longueur);
        if (position && *position > p.debut)
            *position -= qMin(p.longueur, *position - p.debut);
    }
    return propre;
}

QString Texte::affiche(const QString& texte) {
    if (texte.size() <= LongueurAffichee)
        return texte;
    // A character in two units is kept whole or not at all.
    const qsizetype longueur =
        LongueurAffichee - (texte.at(LongueurAffichee - 1).isHighSurrogate() ? 1 : 0);
    return texte.first(longueur) + QChar(0x2026);
}

QString Texte::affiche(QByteArrayView octets) {
    if (octets.size() <= LongueurAffichee)
        return CodageArchive::decode(octets);
    return CodageArchive::decode(octets.first(LongueurAffichee)) + QChar(0x2026);
}
