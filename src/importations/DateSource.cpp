#include "importations/DateSource.h"

#include "importations/CatalogueImporte.h"

#include <QDateTime>
#include <QHash>

namespace {
// Reads the digits at position; -1 when there are none.
int nombre(QStringView texte, qsizetype& position) {
    int valeur = -1;
    while (position < texte.size() && texte.at(position).isDigit()) {
        valeur = (valeur < 0 ? 0 : valeur * 10) + texte.at(position).digitValue();
        if (valeur > 100000)
            return -1;
        ++position;
    }
    return valeur;
}

int mois(QStringView nom) {
    static const char* const noms[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (nom.compare(QLatin1String(noms[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}
} // namespace

qint64 DateSource::depuis(int annee, int mois, int jour, int heure, int minute, int seconde) {
    const QDate date(annee, mois, jour);
    if (annee < 1 || annee > 9999 || !date.isValid() || !QTime::isValid(heure, minute, seconde))
        return CatalogueImporte::DateInconnue;
    // The local time's rules are looked up once an hour of the catalogue:
    // asking the system for each of a million files reads the zone file as
    // many times. Within one hour the offset does not change.
    thread_local QHash<qint64, qint64> heures;
    const qint64 cle = date.toJulianDay() * 24 + heure;
    auto trouve = heures.constFind(cle);
    if (trouve == heures.constEnd()) {
        if (heures.size() > 100000)
            heures.clear();
        trouve = heures.insert(cle, QDateTime(date, QTime(heure, 0)).toSecsSinceEpoch());
    }
    return trouve.value() + minute * 60 + seconde;
}

qint64 DateSource::cdcat(QStringView texte) {
    texte = texte.trimmed();
    qsizetype p = 0;
    if (!texte.isEmpty() && texte.at(0).isDigit()) {
        const int annee = nombre(texte, p);
        if (p >= texte.size() || (texte.at(p) != u'-' && texte.at(p) != u'.'))
            return CatalogueImporte::DateInconnue;
        ++p;
        const int m = nombre(texte, p);
        if (p >= texte.size())
            return CatalogueImporte::DateInconnue;
        ++p;
        const int jour = nombre(texte, p);
        int heure = 0, minute = 0, seconde = 0;
        if (p < texte.size() && texte.at(p) == u' ') {
            ++p;
            heure = nombre(texte, p);
            if (p < texte.size() && texte.at(p) == u':') {
                ++p;
                minute = nombre(texte, p);
            }
            if (p < texte.size() && texte.at(p) == u':') {
                ++p;
                seconde = nombre(texte, p);
            }
        }
        if (p != texte.size())
            return CatalogueImporte::DateInconnue;
        return depuis(annee, m, jour, heure, minute, seconde);
    }
    // The first versions wrote the month's English name first.
    if (texte.size() < 4)
        return CatalogueImporte::DateInconnue;
    const int m = mois(texte.left(3));
    p = 3;
    while (p < texte.size() && (texte.at(p) == u' ' || texte.at(p) == u'.'))
        ++p;
    const int jour = nombre(texte, p);
    if (p >= texte.size() || texte.at(p) != u' ')
        return CatalogueImporte::DateInconnue;
    ++p;
    const int heure = nombre(texte, p);
    if (p >= texte.size() || texte.at(p) != u':')
        return CatalogueImporte::DateInconnue;
    ++p;
    const int minute = nombre(texte, p);
    if (p >= texte.size() || texte.at(p) != u' ')
        return CatalogueImporte::DateInconnue;
    ++p;
    const int annee = nombre(texte, p);
    if (m < 0 || p != texte.size())
        return CatalogueImporte::DateInconnue;
    return depuis(annee, m, jour, heure, minute, 0);
}
