#include "importations/LecteurCsv.h"

#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <array>

namespace {
constexpr std::array<char16_t, 3> Separateurs{u',', u';', u'\t'};
// The lines looked at to choose a separator.
constexpr int LignesEssayees = 20;

// How many fields the separator makes of the header, and whether the next
// lines have as many.
struct Essai {
    qsizetype champs = 0;
    bool regulier = true;
};

Essai essaie(TexteSepare texte, char16_t separateur) {
    texte.fixeSeparateur(separateur);
    Essai essai;
    QStringList champs;
    try {
        texte.suivant(champs);
        essai.champs = champs.size();
        for (int i = 0; i < LignesEssayees && !texte.fini(); ++i) {
            texte.suivant(champs);
            if (!TexteSepare::vide(champs) && champs.size() != essai.champs) {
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
char16_t separateur(const TexteSepare& texte) {
    char16_t choisi = u',';
    Essai meilleur;
    for (const char16_t s : Separateurs) {
        const Essai essai = essaie(texte, s);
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
    const QString contenu = TexteSepare::lit(fichier, suivi, options.codage, &table.codage);
    TexteSepare texte(fichier, contenu);
    QStringList champs;
    // Blank lines before the header are no column.
    while (!texte.fini()) {
        TexteSepare avant = texte;
        texte.suivant(champs);
        if (!TexteSepare::vide(champs)) {
            texte = avant;
            break;
        }
    }
    if (texte.fini())
        throw SourceCatalogue::erreur(fichier, QStringLiteral("n'a aucune ligne : il n'y a rien "
                                                              "à importer."));
    table.separateur = options.separateur ? options.separateur : separateur(texte);
    texte.fixeSeparateur(table.separateur);
    texte.suivant(table.colonnes);
    table.reserve(contenu.size() / 60, contenu.size());
    while (!texte.fini()) {
        texte.suivant(champs);
        if (TexteSepare::vide(champs))
            continue;
        if (champs.size() != table.nombreColonnes())
            throw SourceCatalogue::erreur(
                fichier, QStringLiteral("a %1 champ%2 à la ligne %3, quand sa ligne d'en-têtes en "
                                        "a %4 (séparateur : %5).")
                             .arg(champs.size())
                             .arg(champs.size() > 1 ? QStringLiteral("s") : QString())
                             .arg(texte.ligne())
                             .arg(table.nombreColonnes())
                             .arg(nomSeparateur(table.separateur)));
        table.ajoute(champs, texte.ligne());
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
