#include "archive/ModuleArchive.h"

#include "archive/EcrivainArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ListesCatalogue.h"
#include "plateforme/Dialogues.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/Plateforme.h"
#include "plateforme/ServicesFichiers.h"

#include <QSet>
#include <functional>

const QString ModuleArchive::ArchiveParDefaut = QStringLiteral("Archive.arv");
const QString ModuleArchive::FichierTemporaire = QStringLiteral("pif.$$$");

namespace {
using Filtre = std::function<bool(const Enregistrement&)>;

// Collects the distinct non-empty values of one field among the records that
// pass, in file order. What was read before an error still reaches the list.
void remplitListe(ListesCatalogue& listes, ListesCatalogue::Liste liste, unsigned champs,
                  const std::function<const QString*(const Enregistrement&)>& nom, bool distincts) {
    LecteurArchive lecteur(listes.cheminArchive());
    QSet<QString> vus;
    QStringList noms;
    Enregistrement enregistrement;
    try {
        while (!lecteur.finFichier()) {
            lecteur.lit(enregistrement, champs);
            const QString* n = nom(enregistrement);
            if (!n || n->isEmpty())
                continue;
            if (distincts) {
                if (vus.contains(*n))
                    continue;
                vus.insert(*n);
            }
            noms << *n;
        }
    } catch (...) {
        listes.ajoute(liste, noms);
        throw;
    }
    listes.ajoute(liste, noms);
}

void efface(const QString& archive, const Filtre& abandonne,
            const Enregistrement* ajout = nullptr) {
    Plateforme::rendDossierApplicationCourant();
    {
        LecteurArchive lecteur(archive);
        EcrivainArchive temporaire(ModuleArchive::FichierTemporaire,
                                   EcrivainArchive::Mode::DepuisVide);
        Enregistrement enregistrement;
        while (!lecteur.finFichier()) {
            lecteur.lit(enregistrement);
            if (!abandonne(enregistrement))
                temporaire.ecrit(enregistrement);
        }
        if (ajout)
            temporaire.ecrit(*ajout);
        temporaire.ferme();
    }
    ServicesFichiers::remplace(ModuleArchive::FichierTemporaire, archive);
}
} // namespace

void ModuleArchive::AjouteEnregistrement(const Enregistrement& enregistrement,
                                         const QString& fichier) {
    EcrivainArchive ecrivain(fichier, EcrivainArchive::Mode::Ajout);
    ecrivain.ecrit(enregistrement);
    ecrivain.ferme();
}

void ModuleArchive::AjouteEnregistrement(const QString& rubrique, const QString& categorie,
                                         const QString& contenu, const QString& ouvrirAvec,
                                         const QString& nomFichier, const QString& commentaire,
                                         const QString& nomCd, const QString& fichier) {
    AjouteEnregistrement(
        Enregistrement{rubrique, categorie, contenu, ouvrirAvec, nomFichier, commentaire, nomCd},
        fichier);
}

void ModuleArchive::RemplitRubriques(ListesCatalogue& listes) {
    listes.vide(ListesCatalogue::Categories);
    listes.vide(ListesCatalogue::Rubriques);
    listes.vide(ListesCatalogue::Contenus);
    Plateforme::rendDossierApplicationCourant();
    remplitListe(
        listes, ListesCatalogue::Rubriques, LecteurArchive::ChampRubrique,
        [](const Enregistrement& e) { return &e.Rubrique; }, true);
    if (listes.nombre(ListesCatalogue::Rubriques) > 0)
        listes.choisit(ListesCatalogue::Rubriques, 0);
}

void ModuleArchive::ChargeArchive(ListesCatalogue& listes) {
    try {
        RemplitRubriques(listes);
    } catch (const std::exception&) {
        Plateforme::MsgBox(QStringLiteral("Erreur fichier non valide "), Dialogues::StyleArret,
                           QStringLiteral("Erreur"));
        listes.fixeCheminArchive(ArchiveParDefaut);
        try {
            RemplitRubriques(listes);
        } catch (const std::exception&) {
            Plateforme::MsgBox(QStringLiteral("Erreur fatale "), Dialogues::StyleArret,
                               QStringLiteral("Erreur"));
        }
    }
}

void ModuleArchive::RemplitCategories(ListesCatalogue& listes, const QString& rubrique) {
    listes.vide(ListesCatalogue::Categories);
    listes.vide(ListesCatalogue::Contenus);
    remplitListe(
        listes, ListesCatalogue::Categories,
        LecteurArchive::ChampRubrique | LecteurArchive::ChampCategorie,
        [&](const Enregistrement& e) { return e.Rubrique == rubrique ? &e.Categorie : nullptr; },
        true);
    if (listes.nombre(ListesCatalogue::Categories) > 0)
        listes.choisit(ListesCatalogue::Categories, 0);
}

void ModuleArchive::RemplitContenus(ListesCatalogue& listes, const QString& rubrique,
                                    const QString& categorie) {
    listes.vide(ListesCatalogue::Contenus);
    remplitListe(
        listes, ListesCatalogue::Contenus,
        LecteurArchive::ChampRubrique | LecteurArchive::ChampCategorie |
            LecteurArchive::ChampContenu,
        [&](const Enregistrement& e) {
            return e.Categorie == categorie && e.Rubrique == rubrique ? &e.Contenu : nullptr;
        },
        false);
}

void ModuleArchive::SelectionneElement(ListesCatalogue& listes, const QString& rubrique,
                                       const QString& categorie, const QString& contenu) {
    const auto choisitEgaux = [&](ListesCatalogue::Liste liste, const QString& nom) {
        for (int i = 0; i < listes.nombre(liste); ++i) {
            if (listes.texte(liste, i) == nom)
                listes.choisit(liste, i);
        }
    };
    choisitEgaux(ListesCatalogue::Rubriques, rubrique);
    choisitEgaux(ListesCatalogue::Categories, categorie);
    choisitEgaux(ListesCatalogue::Contenus, contenu);
}

void ModuleArchive::EffaceRubrique(const QString& archive, const QString& rubrique) {
    efface(archive, [&](const Enregistrement& e) { return e.Rubrique == rubrique; });
}

void ModuleArchive::EffaceCategorie(const QString& archive, const QString& rubrique,
                                    const QString& categorie) {
    efface(archive, [&](const Enregistrement& e) {
        return e.Rubrique == rubrique && e.Categorie == categorie;
    });
}

void ModuleArchive::EffaceContenu(const QString& archive, const QString& rubrique,
                                  const QString& categorie, const QString& contenu) {
    efface(archive, [&](const Enregistrement& e) {
        return e.Rubrique == rubrique && e.Categorie == categorie && e.Contenu == contenu;
    });
}

void ModuleArchive::RemplaceContenu(const QString& archive, const QString& rubrique,
                                    const QString& categorie, const QString& contenu,
                                    const Enregistrement& nouveau) {
    efface(
        archive,
        [&](const Enregistrement& e) {
            return e.Rubrique == rubrique && e.Categorie == categorie && e.Contenu == contenu;
        },
        &nouveau);
}

std::optional<Enregistrement> ModuleArchive::ChercheContenu(const QString& archive,
                                                            const QString& rubrique,
                                                            const QString& categorie,
                                                            const QString& contenu) {
    LecteurArchive lecteur(archive);
    Enregistrement enregistrement;
    while (!lecteur.finFichier()) {
        lecteur.lit(enregistrement);
        if (enregistrement.Rubrique == rubrique && enregistrement.Categorie == categorie &&
            enregistrement.Contenu == contenu)
            return enregistrement;
    }
    return std::nullopt;
}

QString ModuleArchive::NomCopieTravail(const QString& archive) {
    if (archive.size() < 3)
        throw ErreurPlateforme(ErreurPlateforme::AppelIncorrect,
                               QStringLiteral("Nom d'archive trop court : « %1 »").arg(archive));
    return archive.left(archive.size() - 3) + QStringLiteral("Tmp");
}

void ModuleArchive::AfficheAstuce() {
    Plateforme::MsgBox(QStringLiteral("comment avez vous fait pour trouver cette astuce geniale"),
                       Dialogues::StyleOk, QStringLiteral("???????????????????????????"));
}
