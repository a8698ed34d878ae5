/*
 * Implements the archive procedures over LecteurArchive and EcrivainArchive. They cover reading
 * passes that fill the catalogue lists, appends formed on several threads and written in order,
 * and deletions that copy every kept record into a file started empty. Names are encoded once
 * through CodageArchive and matched against the raw fields as bytes. Every write first checks the
 * ban set by InterditEcriture, then takes the lock from VerrouEcriture, which also undoes an
 * append cut short. Rubriques and catégories are filled through LectureCascade; contents are
 * filled by a plain pass here.
 */
#include "archive/ModuleArchive.h"

#include "archive/CodageArchive.h"
#include "archive/EcrivainArchive.h"
#include "archive/JournalAjout.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureCascade.h"
#include "archive/ListesCatalogue.h"
#include "archive/Parallele.h"
#include "archive/VerrouArchive.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

const QString ModuleArchive::ArchiveParDefaut = QStringLiteral("Archive.arv");

namespace {
// The absolute path of the banned archive, empty when none is; raisonInterdiction holds its
// reason.
QString archiveInterdite;
QString raisonInterdiction;

// Writing into an archive that could not be read whole would bury what it
// still holds: the write is refused with an error the caller shows.
void verifieEcriturePermise(const QString& fichier) {
    if (const QString raison = ModuleArchive::RaisonInterdiction(fichier); !raison.isEmpty())
        throw ErreurRangix(ErreurRangix::FormatNonValide, raison);
}
using Champs = LecteurArchive::ChampsBruts;
using Filtre = std::function<bool(const Champs&)>;

// Names are compared as the file's bytes: the code page maps each character to
// one byte and back, so equal bytes mean equal names.
bool egal(QByteArrayView brut, const QByteArray& nom) {
    // Lengths are compared first, so memcmp never reads past either buffer.
    return brut.size() == nom.size() && std::memcmp(brut.data(), nom.constData(), nom.size()) == 0;
}

// A null rubrique reads the whole archive for the rubrique list; otherwise only that rubrique's
// records are read, for its catégories.
void remplitEnUnePasse(ListesCatalogue& listes, const QByteArray* rubrique) {
    LectureCascade lecture(listes.cheminArchive(),
                           rubrique ? std::optional<QByteArray>(*rubrique) : std::nullopt,
                           [&](const QString& a, const QString& b) { return listes.avant(a, b); });
    lecture.remplit(listes);
}

// Order: ban check, then the lock (which first undoes an append cut short), then a full copy. The
// inner scope ends the reader and the writer while the lock is still held.
void efface(const QString& archive, const Filtre& abandonne,
            const Enregistrement* ajout = nullptr) {
    DossierApplication::rendDossierApplicationCourant();
    verifieEcriturePermise(archive);
    const auto verrou = ModuleArchive::VerrouEcriture(archive);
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
            // An empty view means the record is not in the program's own form, so it is written
            // again from its fields.
            if (!tel.isEmpty())
                temporaire.ecritTel(tel);
            else
                temporaire.ecrit(champs);
        }
        // The replacement record goes after every kept record, at the end of the file.
        if (ajout)
            temporaire.ecrit(*ajout);
        temporaire.ferme();
    }
}

Filtre memeContenu(const QString& rubrique, const QString& categorie, const QString& contenu) {
    // The names are encoded once when the filter is made, not at each record; the contenu field,
    // compared first, rules out most records.
    return [r = CodageArchive::encode(rubrique), c = CodageArchive::encode(categorie),
            n = CodageArchive::encode(contenu)](const Champs& champs) {
        return egal(champs[2], n) && egal(champs[1], c) && egal(champs[0], r);
    };
}
} // namespace

void ModuleArchive::AjouteEnregistrements(const QList<Enregistrement>& enregistrements,
                                          const QString& fichier) {
    // Each range formats its records straight into its part's buffer.
    AjouteEnregistrementsFormes(
        enregistrements.size(),
        [&](int, qsizetype debut, qsizetype fin, QByteArray& sortie) {
            for (qsizetype i = debut; i < fin; ++i)
                EcrivainArchive::formate(enregistrements.at(i), sortie);
        },
        fichier);
}

void ModuleArchive::AjouteEnregistrements(
    qsizetype nombre, const std::function<Enregistrement(qsizetype)>& enregistrement,
    const QString& fichier) {
    // enregistrement(i) is called inside forme, so it runs on the threads of Parallele::execute.
    AjouteEnregistrementsFormes(
        nombre,
        [&](int, qsizetype debut, qsizetype fin, QByteArray& sortie) {
            for (qsizetype i = debut; i < fin; ++i)
                EcrivainArchive::formate(enregistrement(i), sortie);
        },
        fichier);
}

void ModuleArchive::AjouteEnregistrementsFormes(
    qsizetype nombre, const Forme& forme, const QString& fichier,
    const std::function<void()>& pendantSynchronisation) {
    // The ban is checked before the lock, so a banned archive is refused without waiting for the
    // lock.
    verifieEcriturePermise(fichier);
    // Taken here: waiting for another program shows its box from this thread.
    const auto verrou = VerrouEcriture(fichier);
    std::optional<EcrivainArchive> ecrivain;
    // Short ranges: their memory, used again from one to the next, stays warm.
    constexpr qsizetype ParPartie = 1024;
    // Example: with 4 parties and nombre 10000, each tour covers 4096 records. Tour 0 forms 0–4095
    // in set 0 while the extra task opens the writer. Tour 1 forms 4096–8191 in set 1 while set 0
    // is written. Tour 2 forms 8192–9999 in 2 parts (n = 2) in set 0 while set 1 is written, and
    // dernier is then 0.
    const int parties = Parallele::parties();
    // Two sets of ranges: while one is formed, the other is written. The
    // archive is opened (its journal written) while the first is formed. One part
    // at a time calls the system, in the same order as a plain loop would.
    std::array<std::vector<QByteArray>, 2> formes;
    formes[0].resize(static_cast<size_t>(parties));
    formes[1].resize(static_cast<size_t>(parties));
    std::array<int, 2> formees{0, 0};
    const auto ecrit = [&](int jeu) {
        for (int partie = 0; partie < formees[static_cast<size_t>(jeu)]; ++partie)
            ecrivain->ecritTel(formes[static_cast<size_t>(jeu)][static_cast<size_t>(partie)]);
    };
    int tour = 0;
    // tour == 0 forces one pass when nombre is 0, so the writer is still opened and closed with
    // nothing to append.
    for (qsizetype debut = 0; debut < nombre || tour == 0; debut += ParPartie * parties, ++tour) {
        const int jeu = tour % 2;
        const qsizetype fin = std::min(nombre, debut + ParPartie * parties);
        const auto n = static_cast<int>((fin - debut + ParPartie - 1) / ParPartie);
        formees[static_cast<size_t>(jeu)] = n;
        // Task n never forms: on the first tour it opens the archive, later it writes the other
        // set, which no forming task of this tour touches.
        Parallele::execute(n + 1, [&](int partie) {
            if (partie == n) {
                if (tour > 0) {
                    ecrit(1 - jeu);
                    return;
                }
                ecrivain.emplace(fichier, EcrivainArchive::Mode::Ajout);
                return;
            }
            QByteArray& sortie = formes[static_cast<size_t>(jeu)][static_cast<size_t>(partie)];
            // resize(0) empties the buffer but keeps the capacity from its last range.
            sortie.resize(0);
            const qsizetype premier = debut + partie * ParPartie;
            forme(partie, premier, std::min(fin, premier + ParPartie), sortie);
        });
    }
    // The set formed in the last tour is the only one not yet written.
    const int dernier = (tour - 1) % 2;
    if (!pendantSynchronisation) {
        ecrit(dernier);
        ecrivain->ferme();
        return;
    }
    // Every record is formed: the last write and the sync wait on the disc,
    // not on the processor. An error of either is raised once both are
    // done: the lock is held until the end.
    Parallele::execute(2, [&](int partie) {
        // Task 0 writes and closes the archive while task 1 runs the caller's work.
        if (partie == 0) {
            ecrit(dernier);
            ecrivain->ferme();
        } else {
            pendantSynchronisation();
        }
    });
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

void ModuleArchive::RemplitRubriques(ListesCatalogue& listes,
                                     std::unique_ptr<LectureCascade> dejaLue) {
    listes.vide(ListesCatalogue::Categories);
    listes.vide(ListesCatalogue::Rubriques);
    listes.vide(ListesCatalogue::Contenus);
    DossierApplication::rendDossierApplicationCourant();
    // A reading already made stands in for a new pass; either way the LectureCascade fills the
    // lists and then raises its error, if any.
    if (dejaLue)
        dejaLue->remplit(listes);
    else
        remplitEnUnePasse(listes, nullptr);
}

ModuleArchive::Chargement ModuleArchive::ChargeArchive(ListesCatalogue& listes,
                                                       std::unique_ptr<LectureCascade> dejaLue) {
    try {
        // dejaLue is moved into this first attempt, so the retry below reads afresh.
        RemplitRubriques(listes, std::move(dejaLue));
        return Chargement::Lue;
    } catch (const std::exception&) {
        // Only std::exception is caught; the path now names the default archive, which the second
        // RemplitRubriques reads.
        listes.fixeCheminArchive(ArchiveParDefaut);
    }
    try {
        RemplitRubriques(listes);
    } catch (const std::exception&) {
        return Chargement::Echec;
    }
    return Chargement::Repli;
}

void ModuleArchive::RemplitCategories(ListesCatalogue& listes, const QString& rubrique) {
    listes.vide(ListesCatalogue::Categories);
    listes.vide(ListesCatalogue::Contenus);
    const QByteArray octets = CodageArchive::encode(rubrique);
    remplitEnUnePasse(listes, &octets);
}

void ModuleArchive::RemplitContenus(ListesCatalogue& listes, const QString& rubrique,
                                    const QString& categorie) {
    listes.vide(ListesCatalogue::Contenus);
    const QByteArray r = CodageArchive::encode(rubrique);
    const QByteArray c = CodageArchive::encode(categorie);
    LecteurArchive lecteur(listes.cheminArchive());
    BlocNoms noms;
    try {
        while (!lecteur.finFichier()) {
            const Champs& champs = lecteur.litBrut();
            // A record with an empty contenu field adds no name.
            if (!champs[2].isEmpty() && egal(champs[1], c) && egal(champs[0], r))
                noms.ajouteOctets(champs[2]);
        }
    } catch (...) {
        // On a read error, the names found so far still reach the list before the error passes on.
        listes.ajouteBloc(ListesCatalogue::Contenus, std::move(noms));
        throw;
    }
    listes.ajouteBloc(ListesCatalogue::Contenus, std::move(noms));
}

void ModuleArchive::SelectionneElement(ListesCatalogue& listes, const QString& rubrique,
                                       const QString& categorie, const QString& contenu) {
    // Every entry equal to the name is chosen, and each choice runs the cascade. This is why the
    // rubrique is chosen first: it refills the catégories before they are searched, and the
    // catégorie then refills the contents.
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
        // Only the rubrique field is compared: all of its catégories and contents go.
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

bool ModuleArchive::ExisteCategorie(const QString& archive, const QString& rubrique,
                                    const QString& categorie) {
    // The lists never show an empty name.
    if (rubrique.isEmpty() || categorie.isEmpty())
        return false;
    LecteurArchive lecteur(archive);
    const QByteArray r = CodageArchive::encode(rubrique);
    const QByteArray c = CodageArchive::encode(categorie);
    while (!lecteur.finFichier()) {
        const Champs& champs = lecteur.litBrut();
        if (egal(champs[1], c) && egal(champs[0], r))
            return true;
    }
    return false;
}

QString ModuleArchive::NomCopieTravail(const QString& archive) {
    // Fewer than three characters cannot lose three. Example: "Archive.arv" gives "Archive.Tmp",
    // while "Listetmp" gives "ListeTmp", equal but for case, and so becomes "Listetmp~Tmp".
    if (archive.size() < 3)
        throw ErreurRangix(ErreurRangix::AppelIncorrect,
                           QStringLiteral("Nom d'archive trop court : « %1 »").arg(archive));
    const QString copie = archive.left(archive.size() - 3) + QStringLiteral("Tmp");
    // The working copy must never be the archive itself, even where the file
    // system does not tell letter case apart.
    if (copie.compare(archive, Qt::CaseInsensitive) == 0)
        return archive + QStringLiteral("~Tmp");
    return copie;
}

std::unique_ptr<VerrouArchive> ModuleArchive::VerrouEcriture(const QString& archive,
                                                             std::optional<int>* retires) {
    auto verrou = VerrouArchive::pendantLEcriture(archive);
    // The repair runs only once the lock is held.
    const std::optional<int> repare = JournalAjout::repare(archive);
    if (retires)
        *retires = repare;
    return verrou;
}

QString ModuleArchive::RaisonInterdiction(const QString& archive) {
    // Paths are compared in absolute form, so a relative name and an absolute name of the same
    // file match. With no ban set, every archive gets an empty reason.
    if (archiveInterdite.isEmpty() ||
        QFileInfo(archive).absoluteFilePath() != QFileInfo(archiveInterdite).absoluteFilePath())
        return QString();
    return raisonInterdiction;
}

void ModuleArchive::InterditEcriture(const QString& archive, const QString& raison) {
    archiveInterdite = QFileInfo(archive).absoluteFilePath();
    // An empty name clears the stored path, whatever absoluteFilePath made of it.
    if (archive.isEmpty())
        archiveInterdite.clear();
    raisonInterdiction = raison;
}

bool ModuleArchive::VaAuResultat(ListesCatalogue& listes, const QString& rubrique,
                                 const QString& categorie, const QString& contenu) {
    if (rubrique.isEmpty())
        return false;
    bool trouve = false;
    {
        // Closed before the lists are filled again.
        LecteurArchive lecteur(listes.cheminArchive());
        const Filtre cherche = memeContenu(rubrique, categorie, contenu);
        // Stops at the first matching record; the reader is closed before any list is touched.
        while (!trouve && !lecteur.finFichier())
            trouve = cherche(lecteur.litBrut());
    }
    if (trouve)
        SelectionneElement(listes, rubrique, categorie, contenu);
    return trouve;
}
