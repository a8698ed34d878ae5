#include "importations/LecteurVvv.h"

#include "archive/CodageArchive.h"
#include "importations/DateSource.h"
#include "importations/DecoupageCsv.h"
#include "importations/DossiersParChemin.h"
#include "importations/FluxGzip.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <vector>

namespace {
constexpr int ChampsPhysiques = 7;
// The export of a virtual folder: Name, Size, Ext, Last modified,
// PhysicalPath, Description.
constexpr int ChampsVirtuels = 6;
constexpr std::array<char, 3> Separateurs{'\t', '|', ','};

// A date as VVV writes it: the locale's short date, a space, its time.
struct DateBrute {
    qint32 element = -1;
    int a = 0, b = 0, c = 0, heure = 0, minute = 0, seconde = 0;
    bool anneeDabord = false;
};

// Reads "31/12/2008 14:05:00", "12/31/08 2:05:00 PM", "2008-12-31 14:05"
// into its numbers; false when the text is none of them.
bool litDate(QStringView texte, DateBrute& date) {
    std::array<int, 6> n{-1, -1, -1, 0, 0, 0};
    int compte = 0;
    qsizetype i = 0;
    texte = texte.trimmed();
    const bool apresMidi = texte.endsWith(u"PM", Qt::CaseInsensitive);
    const bool matin = texte.endsWith(u"AM", Qt::CaseInsensitive);
    while (i < texte.size() && compte < 6) {
        if (!texte.at(i).isDigit()) {
            ++i;
            continue;
        }
        int valeur = 0;
        int chiffres = 0;
        while (i < texte.size() && texte.at(i).isDigit() && chiffres < 5) {
            valeur = valeur * 10 + texte.at(i).digitValue();
            ++chiffres;
            ++i;
        }
        if (compte == 0)
            date.anneeDabord = chiffres == 4;
        n[compte++] = valeur;
    }
    if (compte < 3)
        return false;
    if (apresMidi && n[3] < 12)
        n[3] += 12;
    if (matin && n[3] == 12)
        n[3] = 0;
    date.a = n[0];
    date.b = n[1];
    date.c = n[2];
    date.heure = n[3];
    date.minute = n[4];
    date.seconde = n[5];
    return true;
}

int annee(int valeur) {
    // Two digits: the locale's short form of a date from 1970 on.
    if (valeur < 100)
        return valeur < 70 ? 2000 + valeur : 1900 + valeur;
    return valeur;
}

class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi, bool windows1252)
        : m_fichier(fichier), m_suivi(suivi), m_windows1252(windows1252) {}

    // Nothing when the file is not UTF-8 after all.
    std::optional<CatalogueImporte> lit() {
        FluxGzip flux(m_fichier, m_suivi);
        // A line takes some 80 bytes, its name a sixth of them; a gzip
        // trailer is believed only up to a ratio real files do not pass.
        const qint64 octets = std::min(flux.tailleAnnoncee(), flux.taille() * 64);
        m_catalogue.reserve(static_cast<qsizetype>(octets / 80),
                            static_cast<qsizetype>(octets / 6));
        m_dates.reserve(static_cast<qsizetype>(octets / 80));
        // The bytes not cut yet: the file is never held whole.
        DecoupageCsv decoupage(m_fichier, '\t');
        // A file in UTF-16, told by its byte-order mark, is cut in UTF-8.
        std::optional<QStringDecoder> utf16;
        bool debutTexte = true;
        bool premier = true;
        std::vector<qsizetype> bornes;
        for (bool fin = false; !fin;) {
            QByteArray morceau = flux.suivant();
            fin = morceau.isEmpty();
            // A UTF-8 mark is no text, even in a file read again as Windows-1252.
            if (debutTexte) {
                if (!m_windows1252 &&
                    (morceau.startsWith("\xFF\xFE") || morceau.startsWith("\xFE\xFF")))
                    utf16.emplace(QStringDecoder::Utf16);
                else if (morceau.startsWith("\xEF\xBB\xBF"))
                    morceau.remove(0, 3);
            }
            debutTexte = false;
            if (utf16)
                morceau = QString(utf16->decode(morceau)).toUtf8();
            if (morceau.isEmpty() && !fin)
                continue;
            decoupage.prolonge(morceau);
            while (!decoupage.fini()) {
                if (premier) {
                    const char trouve = separateur(decoupage);
                    if (!trouve)
                        break;
                    decoupage.fixeSeparateur(trouve);
                }
                bornes.clear();
                const qsizetype nombre = decoupage.suivant(bornes);
                if (nombre < 0)
                    break;
                if (!decode(decoupage.octets(), bornes, nombre))
                    return std::nullopt;
                const qint64 ligne = decoupage.ligne();
                if (premier) {
                    premier = false;
                    // Its line of headers, in the language of the program: no
                    // file has a size that is not a number.
                    if (!estNombre(m_champs.at(3)))
                        continue;
                }
                if (nombre == 1 && m_champs.constFirst().isEmpty())
                    continue;
                if (nombre != ChampsPhysiques)
                    throw nombreDeChamps(nombre, ligne);
                ajoute(m_champs, ligne);
                if (m_suivi && (m_catalogue.elements.size() & 0xFFF) == 0)
                    m_suivi->elements = m_catalogue.elements.size();
            }
        }
        if (m_catalogue.disques.isEmpty())
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("ne contient aucun fichier : il n'y a "
                                                         "rien à importer."));
        dates();
        return std::move(m_catalogue);
    }

private:
    // The separator of the first line: the one that cuts it in seven fields;
    // none while the line is not all there.
    char separateur(const DecoupageCsv& decoupage) const {
        std::vector<qsizetype> bornes;
        int plusProche = 0;
        for (const char s : Separateurs) {
            DecoupageCsv essai = decoupage;
            essai.fixeSeparateur(s);
            const qsizetype nombre = essai.suivant(bornes);
            bornes.clear();
            if (nombre < 0)
                return 0;
            if (nombre == ChampsPhysiques)
                return s;
            if (nombre == ChampsVirtuels)
                plusProche = ChampsVirtuels;
        }
        if (plusProche == ChampsVirtuels)
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("a 6 champs à la ligne 1 : c'est l'export d'un dossier "
                                          "virtuel. Exportez « All physical volumes » ou un "
                                          "volume dans Virtual Volumes View."));
        throw SourceCatalogue::erreur(
            m_fichier, QStringLiteral("n'a pas, à la ligne 1, les 7 champs séparés par des "
                                      "tabulations, des barres « | » ou des virgules d'un export "
                                      "de Virtual Volumes View (Volume, Path, Name, Size, Ext, "
                                      "Last modified, Description)."));
    }

    // The record's fields as texts, written over the last record's to keep
    // their room: a million lines make no million allocations. False when a
    // field is not UTF-8.
    bool decode(QByteArrayView octets, const std::vector<qsizetype>& bornes, qsizetype nombre) {
        m_champs.resize(nombre);
        QString* champs = m_champs.data();
        for (qsizetype i = 0; i < nombre; ++i) {
            const QByteArrayView brut = DecoupageCsv::brut(octets, bornes.data(), i, nombre);
            QString& texte = champs[i];
            if (DecoupageCsv::texteAscii(brut, texte))
                continue;
            const QByteArrayView champ = DecoupageCsv::propre(brut, m_tampon);
            if (m_windows1252) {
                CodageArchive::decode(champ, texte);
                continue;
            }
            texte.resize(champ.size());
            const QChar* fin = m_utf8.appendToBuffer(texte.data(), champ);
            texte.truncate(fin - texte.constData());
        }
        return !m_utf8.hasError();
    }

    static bool estNombre(QStringView texte) {
        texte = texte.trimmed();
        if (texte.isEmpty())
            return false;
        for (const QChar c : texte)
            if (!c.isDigit())
                return false;
        return true;
    }

    ErreurRangix nombreDeChamps(qsizetype nombre, qint64 ligne) const {
        return SourceCatalogue::erreur(
            m_fichier, QStringLiteral("a %1 champ%2 à la ligne %3 au lieu de 7 : ce n'est pas un "
                                      "export de Virtual Volumes View, ou il est abîmé.")
                           .arg(nombre)
                           .arg(nombre > 1 ? QStringLiteral("s") : QString())
                           .arg(ligne));
    }

    void ajoute(const QStringList& champs, qint64 ligne) {
        const QString& volume = champs.at(0);
        if (volume.trimmed().isEmpty())
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("n'a pas de nom de volume à la ligne %1.").arg(ligne));
        if (!estNombre(champs.at(3)))
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("a une taille « %1 » qui n'est pas un nombre à la "
                                          "ligne %2.")
                               .arg(champs.at(3))
                               .arg(ligne));
        // A volume's files come one after the other.
        if (m_disque < 0 || volume != m_catalogue.disques.at(m_disque).nom) {
            auto disque = m_disques.constFind(volume);
            if (disque == m_disques.constEnd()) {
                if (m_catalogue.disques.size() >= SourceCatalogue::MaxDisques)
                    throw SourceCatalogue::tropDeDisques(
                        m_fichier, QStringLiteral("« %1 », à la ligne %2").arg(volume).arg(ligne));
                disque = m_disques.insert(volume, m_catalogue.ajouteDisque(volume));
            }
            m_disque = disque.value();
        }
        const qint32 parent = m_dossiers.dossier(m_disque, champs.at(1));
        bool ok = false;
        const qint64 taille = champs.at(3).trimmed().toLongLong(&ok);
        const qint32 element = m_catalogue.ajoute(champs.at(2), parent, false,
                                                  ok ? taille : CatalogueImporte::TailleInconnue,
                                                  CatalogueImporte::DateInconnue, champs.at(6));
        m_catalogue.elements[element].disque = m_disque;
        DateBrute date;
        if (litDate(champs.at(5), date)) {
            date.element = element;
            m_dates.append(date);
        }
    }

    // The order of day and month is the locale's: a file tells it by a day
    // past 12. Without one, the day comes first, as in most locales.
    void dates() {
        bool moisDabord = false;
        for (const DateBrute& d : std::as_const(m_dates))
            if (!d.anneeDabord && d.b > 12 && d.a <= 12) {
                moisDabord = true;
                break;
            }
        for (const DateBrute& d : std::as_const(m_dates)) {
            qint64 secondes;
            if (d.anneeDabord)
                secondes = DateSource::depuis(d.a, d.b, d.c, d.heure, d.minute, d.seconde);
            else if (moisDabord)
                secondes = DateSource::depuis(annee(d.c), d.a, d.b, d.heure, d.minute, d.seconde);
            else
                secondes = DateSource::depuis(annee(d.c), d.b, d.a, d.heure, d.minute, d.seconde);
            m_catalogue.elements[d.element].date = secondes;
        }
    }

    QString m_fichier;
    SuiviLecture* m_suivi;
    CatalogueImporte m_catalogue;
    QHash<QString, qint32> m_disques;
    DossiersParChemin m_dossiers{m_catalogue};
    QList<DateBrute> m_dates;
    qint32 m_disque = -1;
    bool m_windows1252;
    // Written in UTF-8 since its first versions; a file that is not was saved
    // again by another program, most likely in Windows' letters.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QStringList m_champs;
    QByteArray m_tampon;
};
} // namespace

CatalogueImporte LecteurVvv::lit(const QString& fichier, SuiviLecture* suivi) {
    if (std::optional<CatalogueImporte> catalogue = Analyse(fichier, suivi, false).lit())
        return std::move(*catalogue);
    return *Analyse(fichier, suivi, true).lit();
}
