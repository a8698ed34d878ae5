/*
 * Gives the texts of an import as QString: the size, the date, the comment joining them, the
 * catalogue path and the reasons for refusal. The size goes through FormeImport's byte writer, so
 * both give the same figures. Dates come from DatesLocales, either a shared one or a fresh one
 * made for a single call.
 */
#include "disque/TexteImport.h"

#include "archive/Texte.h"
#include "disque/DatesLocales.h"
#include "disque/FormeImport.h"

#include <array>

const QString TexteImport::Lecteur = QStringLiteral("D:");

QString TexteImport::taille(qint64 octets) {
    // Digits, a comma and units: the archive's bytes read as they are.
    QByteArray octetsTexte;
    FormeImport::taille(octets, octetsTexte);
    // The size bytes are ASCII digits, a comma and letters, so Latin-1 reads them unchanged.
    return QString::fromLatin1(octetsTexte);
}

QString TexteImport::date(qint64 secondesDepuisEpoque) {
    // A fresh DatesLocales reads the time zone again, so each call made this way pays for it.
    DatesLocales dates;
    return date(secondesDepuisEpoque, dates);
}

QString TexteImport::date(qint64 secondesDepuisEpoque, DatesLocales& dates) {
    static const std::array<const char*, 12> mois{"janvier",   "février", "mars",     "avril",
                                                  "mai",       "juin",    "juillet",  "août",
                                                  "septembre", "octobre", "novembre", "décembre"};
    const QDate jour = dates.jour(secondesDepuisEpoque);
    const QString numero = jour.day() == 1 ? QStringLiteral("1er") : QString::number(jour.day());
    return numero + QLatin1Char(' ') + QString::fromUtf8(mois[jour.month() - 1]) +
           QLatin1Char(' ') + QString::number(jour.year());
}

QString TexteImport::commentaire(qint64 octets, qint64 secondesDepuisEpoque) {
    DatesLocales dates;
    return commentaire(octets, secondesDepuisEpoque, dates);
}

QString TexteImport::commentaire(qint64 octets, qint64 secondesDepuisEpoque, DatesLocales& dates) {
    return taille(octets) + QStringLiteral(" \u2014 ") + date(secondesDepuisEpoque, dates);
}

QString TexteImport::nomFichier(const QString& cheminRelatif) {
    QString chemin;
    nomFichier(QStringView(), cheminRelatif, chemin);
    return chemin;
}

void TexteImport::nomFichier(QStringView prefixe, QStringView cheminRelatif, QString& sortie) {
    // resize(0) keeps the capacity, so a text reused from call to call is not reallocated.
    sortie.resize(0);
    sortie.reserve(Lecteur.size() + 1 + prefixe.size() + cheminRelatif.size());
    sortie += Lecteur;
    sortie += QLatin1Char('\\');
    const qsizetype debut = sortie.size();
    sortie += prefixe;
    sortie += cheminRelatif;
    QChar* p = sortie.data();
    // Only the prefix and the relative path are converted: "films/" and "a/b.avi" give
    // "D:\films\a\b.avi".
    for (qsizetype i = debut; i < sortie.size(); ++i)
        if (p[i] == QLatin1Char('/'))
            p[i] = QLatin1Char('\\');
}

QString TexteImport::sansExtension(const QString& nom) {
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    // point > 0 keeps a name that starts with a dot whole: ".profile" stays as it is, while
    // "a.tar.gz" gives "a.tar".
    return point > 0 ? nom.left(point) : nom;
}

QString TexteImport::refus(const QString& texte, const QString& quoi) {
    const QString refuse = Texte::premierRefuse(texte);
    if (refuse.isEmpty())
        return QString();
    // The quote gets its own wording, since it is the character that delimits the record's fields.
    if (refuse == QLatin1String("\""))
        return QStringLiteral("guillemet (\") dans %1").arg(quoi);
    return QStringLiteral("caractère « %1 » hors Windows-1252 dans %2").arg(refuse, quoi);
}
