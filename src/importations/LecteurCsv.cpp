#include "importations/LecteurCsv.h"

#include "importations/DecoupageCsv.h"
#include "importations/FluxGzip.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {
constexpr std::array<char, 3> Separateurs{',', ';', '\t'};
// The lines looked at to choose a separator.
constexpr int LignesEssayees = 20;

// Whether the record read last is a line with nothing on it.
bool vide(const DecoupageCsv& decoupage, const std::vector<qsizetype>& bornes, qsizetype champs) {
    QByteArray tampon;
    return champs == 1 &&
           DecoupageCsv::propre(DecoupageCsv::brut(decoupage.octets(), bornes.data(), 0, champs),
                                tampon)
               .isEmpty();
}

// How many fields the separator makes of the header, and whether the next
// lines have as many.
struct Essai {
    qsizetype champs = 0;
    bool regulier = true;
};

Essai essaie(DecoupageCsv decoupage, char separateur) {
    decoupage.fixeSeparateur(separateur);
    Essai essai;
    std::vector<qsizetype> bornes;
    try {
        essai.champs = decoupage.suivant(bornes);
        for (int i = 0; i < LignesEssayees && !decoupage.fini(); ++i) {
            bornes.clear();
            const qsizetype champs = decoupage.suivant(bornes);
            if (champs != essai.champs && !vide(decoupage, bornes, champs)) {
                essai.regulier = false;
                break;
            }
        }
    } catch (const ErreurRangix&) {
        // Cut short: the reading itself will say where.
        essai.regulier = false;
    }
    return essai;
}

// The separator that cuts the header in the most fields, the next lines
// alike; a file of one column has none, and the comma does.
char separateur(const DecoupageCsv& decoupage) {
    char choisi = ',';
    Essai meilleur;
    for (const char s : Separateurs) {
        const Essai essai = essaie(decoupage, s);
        if (essai.champs < 2)
            continue;
        const bool mieux =
            meilleur.champs < 2 ||
            (essai.regulier != meilleur.regulier ? essai.regulier : essai.champs > meilleur.champs);
        if (mieux) {
            meilleur = essai;
            choisi = s;
        }
    }
    return choisi;
}
} // namespace

QString LecteurCsv::nomSeparateur(char16_t separateur) {
    switch (separateur) {
    case u';':
        return QStringLiteral("point-virgule");
    case u'\t':
        return QStringLiteral("tabulation");
    default:
        return QStringLiteral("virgule");
    }
}

TableCsv LecteurCsv::lit(const QString& fichier, const Options& options, SuiviLecture* suivi) {
    TableCsv table;
    table.fichier = fichier;
    TexteSepare::Codage decodage = TexteSepare::Codage::Utf8;
    QByteArray lus = TexteSepare::prepare(FluxGzip::tout(fichier, suivi), options.codage,
                                          table.codage, decodage);
    table.fixeOctets(std::move(lus), decodage);
    const QByteArray& octets = table.octets();
    DecoupageCsv decoupage(fichier, octets);
    std::vector<qsizetype> bornes;
    // Blank lines before the header are no column.
    while (!decoupage.fini()) {
        DecoupageCsv avant = decoupage;
        bornes.clear();
        if (!vide(decoupage, bornes, decoupage.suivant(bornes))) {
            decoupage = avant;
            break;
        }
    }
    if (decoupage.fini())
        throw SourceCatalogue::erreur(fichier, QStringLiteral("n'a aucune ligne : il n'y a rien "
                                                              "à importer."));
    table.separateur = options.separateur ? options.separateur : char16_t(separateur(decoupage));
    decoupage.fixeSeparateur(char(table.separateur));
    bornes.clear();
    const qsizetype nombre = decoupage.suivant(bornes);
    for (qsizetype c = 0; c < nombre; ++c)
        table.colonnes << table.texte(DecoupageCsv::brut(octets, bornes.data(), c, nombre));
    // A row a line at most: no list grows twice its size on the way.
    table.reserve(std::count(octets.cbegin(), octets.cend(), '\n') + 1);
    while (!decoupage.fini()) {
        bornes.clear();
        const qsizetype champs = decoupage.suivant(bornes);
        if (vide(decoupage, bornes, champs))
            continue;
        if (champs != table.nombreColonnes())
            throw SourceCatalogue::erreur(
                fichier, QStringLiteral("a %1 champ%2 à la ligne %3, quand sa ligne d'en-têtes en "
                                        "a %4 (séparateur : %5).")
                             .arg(champs)
                             .arg(champs > 1 ? QStringLiteral("s") : QString())
                             .arg(decoupage.ligne())
                             .arg(table.nombreColonnes())
                             .arg(nomSeparateur(table.separateur)));
        table.ajoute(bornes.data(), decoupage.ligne());
        if (suivi && (table.nombreLignes() & 0xFFF) == 0) {
            if (suivi->annule)
                throw SourceCatalogue::annulation();
            suivi->elements = table.nombreLignes();
        }
    }
    if (table.nombreLignes() == 0)
        throw SourceCatalogue::erreur(
            fichier, QStringLiteral("n'a que sa ligne d'en-têtes : il n'y a rien à importer."));
    return table;
}
