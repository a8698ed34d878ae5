#include "archive/ModuleArchive.h"

#include "archive/CodageArchive.h"
#include "archive/EcrivainArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ListesCatalogue.h"
#include "archive/VerrouArchive.h"
#include "plateforme/Dialogues.h"
#include "plateforme/ErreurPlateforme.h"
#include "plateforme/Plateforme.h"

#include <QFileInfo>

#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

const QString ModuleArchive::ArchiveParDefaut = QStringLiteral("Archive.arv");

namespace {
QString archiveInterdite;
QString raisonInterdiction;

// Writing into an archive that could not be read whole would bury what it
// still holds: the write is refused with an error the caller shows.
void verifieEcriturePermise(const QString& fichier) {
    if (archiveInterdite.isEmpty() ||
        QFileInfo(fichier).absoluteFilePath() != QFileInfo(archiveInterdite).absoluteFilePath())
        return;
    throw ErreurPlateforme(ErreurPlateforme::FormatNonValide, raisonInterdiction);
}
using Champs = LecteurArchive::ChampsBruts;
using Filtre = std::function<bool(const Champs&)>;

// Names are compared as the file's bytes: the code page maps each character to
// one byte and back, so equal bytes mean equal names.
bool egal(QByteArrayView brut, const QByteArray& nom) {
    return brut.size() == nom.size() && std::memcmp(brut.data(), nom.constData(), nom.size()) == 0;
}

// Collects the distinct non-empty values of one field among the records that
// pass, in file order. What was read before an error still reaches the list.
void remplitListe(ListesCatalogue& listes, ListesCatalogue::Liste liste, int champ,
                  const Filtre& retenu, bool distincts) {
    LecteurArchive lecteur(listes.cheminArchive());
    // The names met so far; the set holds views of the kept copies, whose
    // bytes stay put while the list grows.
    QList<QByteArray> copies;
    std::unordered_set<std::string_view> vus;
    std::string_view precedent;
    QStringList noms;
    try {
        while (!lecteur.finFichier()) {
            const Champs& champs = lecteur.litBrut();
            const QByteArrayView nom = champs[champ];
            if (nom.isEmpty() || !retenu(champs))
                continue;
            if (distincts) {
                const std::string_view cle(nom.data(), static_cast<size_t>(nom.size()));
                // Records of one name mostly follow each other.
                if (cle == precedent)
                    continue;
                const auto connu = vus.find(cle);
                if (connu != vus.end()) {
                    precedent = *connu;
                    continue;
                }
                copies.append(nom.toByteArray());
                precedent = *vus.insert(std::string_view(copies.constLast().constData(),
                                                         static_cast<size_t>(nom.size())))
                                 .first;
            }
            noms << CodageArchive::decode(nom);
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
    verifieEcriturePermise(archive);
    const auto verrou = VerrouArchive::pendantLEcriture(archive);
    {
        LecteurArchive lecteur(archive);
        EcrivainArchive temporaire(archive, EcrivainArchive::Mode::DepuisVide);
        while (!lecteur.finFichier()) {
            const Champs& champs = lecteur.litBrut();
            if (abandonne(champs))
                continue;
            // A record in the program's own form is copied as it stands: the
            // same bytes as writing it anew.
            const QByteArrayView tel = lecteur.enregistrementCanonique();
            if (!tel.isEmpty())
                temporaire.ecritTel(tel);
            else
                temporaire.ecrit(champs);
        }
        if (ajout)
            temporaire.ecrit(*ajout);
        temporaire.ferme();
    }
}

Filtre memeContenu(const QString& rubrique, const QString& categorie, const QString& contenu) {
    return [r = CodageArchive::encode(rubrique), c = CodageArchive::encode(categorie),
            n = CodageArchive::encode(contenu)](const Champs& champs) {
        return egal(champs[2], n) && egal(champs[1], c) && egal(champs[0], r);
    };
}
} // namespace

void ModuleArchive::AjouteEnregistrements(const QList<Enregistrement>& enregistrements,
                                          const QString& fichier) {
    verifieEcriturePermise(fichier);
    const auto verrou = VerrouArchive::pendantLEcriture(fichier);
    EcrivainArchive ecrivain(fichier, EcrivainArchive::Mode::Ajout);
    for (const Enregistrement& enregistrement : enregistrements)
        ecrivain.ecrit(enregistrement);
    ecrivain.ferme();
}

void ModuleArchive::AjouteEnregistrement(const Enregistrement& enregistrement,
                                         const QString& fichier) {
    AjouteEnregistrements({enregistrement}, fichier);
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
        listes, ListesCatalogue::Rubriques, 0, [](const Champs&) { return true; }, true);
    if (listes.nombre(ListesCatalogue::Rubriques) > 0)
        listes.choisit(ListesCatalogue::Rubriques, 0);
}

bool ModuleArchive::ChargeArchive(ListesCatalogue& listes) {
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
            return false;
        }
    }
    return true;
}

void ModuleArchive::RemplitCategories(ListesCatalogue& listes, const QString& rubrique) {
    listes.vide(ListesCatalogue::Categories);
    listes.vide(ListesCatalogue::Contenus);
    remplitListe(
        listes, ListesCatalogue::Categories, 1,
        [r = CodageArchive::encode(rubrique)](const Champs& champs) { return egal(champs[0], r); },
        true);
    if (listes.nombre(ListesCatalogue::Categories) > 0)
        listes.choisit(ListesCatalogue::Categories, 0);
}

void ModuleArchive::RemplitContenus(ListesCatalogue& listes, const QString& rubrique,
                                    const QString& categorie) {
    listes.vide(ListesCatalogue::Contenus);
    remplitListe(
        listes, ListesCatalogue::Contenus, 2,
        [r = CodageArchive::encode(rubrique), c = CodageArchive::encode(categorie)](
            const Champs& champs) { return egal(champs[1], c) && egal(champs[0], r); },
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
    efface(archive, [r = CodageArchive::encode(rubrique)](const Champs& champs) {
        return egal(champs[0], r);
    });
}

void ModuleArchive::EffaceCategorie(const QString& archive, const QString& rubrique,
                                    const QString& categorie) {
    efface(archive, [r = CodageArchive::encode(rubrique), c = CodageArchive::encode(categorie)](
                        const Champs& champs) { return egal(champs[1], c) && egal(champs[0], r); });
}

void ModuleArchive::EffaceContenu(const QString& archive, const QString& rubrique,
                                  const QString& categorie, const QString& contenu) {
    efface(archive, memeContenu(rubrique, categorie, contenu));
}

void ModuleArchive::RemplaceContenu(const QString& archive, const QString& rubrique,
                                    const QString& categorie, const QString& contenu,
                                    const Enregistrement& nouveau) {
    efface(archive, memeContenu(rubrique, categorie, contenu), &nouveau);
}

std::optional<Enregistrement> ModuleArchive::ChercheContenu(const QString& archive,
                                                            const QString& rubrique,
                                                            const QString& categorie,
                                                            const QString& contenu) {
    LecteurArchive lecteur(archive);
    const Filtre cherche = memeContenu(rubrique, categorie, contenu);
    while (!lecteur.finFichier()) {
        const Champs& champs = lecteur.litBrut();
        if (cherche(champs)) {
            Enregistrement trouve;
            for (int i = 0; i < Enregistrement::NombreChamps; ++i)
                CodageArchive::decode(champs[i], trouve.champ(i));
            return trouve;
        }
    }
    return std::nullopt;
}

QString ModuleArchive::NomCopieTravail(const QString& archive) {
    if (archive.size() < 3)
        throw ErreurPlateforme(ErreurPlateforme::AppelIncorrect,
                               QStringLiteral("Nom d'archive trop court : « %1 »").arg(archive));
    const QString copie = archive.left(archive.size() - 3) + QStringLiteral("Tmp");
    // The working copy must never be the archive itself, even where the file
    // system does not tell letter case apart.
    if (copie.compare(archive, Qt::CaseInsensitive) == 0)
        return archive + QStringLiteral("~Tmp");
    return copie;
}

void ModuleArchive::InterditEcriture(const QString& archive, const QString& raison) {
    archiveInterdite = QFileInfo(archive).absoluteFilePath();
    if (archive.isEmpty())
        archiveInterdite.clear();
    raisonInterdiction = raison;
}

void ModuleArchive::AfficheAstuce() {
    Plateforme::MsgBox(QStringLiteral("comment avez vous fait pour trouver cette astuce geniale"),
                       Dialogues::StyleOk, QStringLiteral("???????????????????????????"));
}
