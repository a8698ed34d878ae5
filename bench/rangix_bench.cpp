// Measures how fast Rangix reads and rewrites large archives, next to grep and
// cp on the same file, how much memory loading the largest one takes, how long
// importing a disc and starting the program keep the user waiting.

#include "BancExportation.h"
#include "BancLigneCommande.h"
#include "GenerateurArchive.h"
#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ModuleArchive.h"
#include "disque/DatesLocales.h"
#include "disque/ExplorateurDisque.h"
#include "disque/FormeImport.h"
#include "disque/PropositionImport.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/import/ModeleImport.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/ListeNoms.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "plateforme/DossierApplication.h"
#include "recherche/FiltreRapide.h"
#include "recherche/ModeleResultats.h"
#include "recherche/ResultatsRecherche.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
QTextStream sortie(stdout);

// Handles events until the quick search hands over its latest result.
void attendRemise(FiltreRapide& filtre) {
    QEventLoop boucle;
    QObject::connect(&filtre, &FiltreRapide::termine, &boucle, &QEventLoop::quit);
    while (filtre.enCours())
        boucle.exec();
}

double mediane(std::vector<double> temps) {
    std::sort(temps.begin(), temps.end());
    const size_t n = temps.size();
    return n % 2 ? temps[n / 2] : (temps[n / 2 - 1] + temps[n / 2]) / 2;
}

// The median of several runs: what a user meets on a machine as busy as this
// one, neither its luckiest nor its unluckiest run.
double mediane(int fois, const std::function<void()>& preparation,
               const std::function<void()>& action) {
    std::vector<double> temps;
    for (int i = 0; i < fois; ++i) {
        if (preparation)
            preparation();
        QElapsedTimer chrono;
        chrono.start();
        action();
        temps.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
    }
    return mediane(std::move(temps));
}

// Where the commands run write their output: a file of this process's own,
// since other benches may run at the same time.
QByteArray fichierSortie() {
    static const QByteArray chemin =
        QByteArray("/tmp/rangix-bench-sortie-") + QByteArray::number(getpid()) + ".txt";
    return chemin;
}

// Runs the command to its end.
void lance(const QStringList& commande) {
    std::vector<QByteArray> octets;
    for (const QString& morceau : commande)
        octets.push_back(morceau.toLocal8Bit());
    std::vector<char*> arguments;
    for (QByteArray& o : octets)
        arguments.push_back(o.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Not /dev/null: grep stops at its first match when it writes there.
    posix_spawn_file_actions_addopen(&actions, 1, fichierSortie().constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Qt's warnings under the offscreen platform would bury the tables.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
        int etat = 0;
        waitpid(pid, &etat, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// A value that a timed start prints on its way out (its peak memory in kB,
// the moment it was ready in ns).
qint64 valeurAnnoncee(const QByteArray& nom) {
    QFile sortieEnfant(QString::fromLocal8Bit(fichierSortie()));
    if (!sortieEnfant.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : sortieEnfant.readAll().split('\n')) {
        if (ligne.startsWith(nom))
            return ligne.mid(nom.size()).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}

qint64 maintenantNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

QString secondes(double s) {
    return s < 0.001 ? QString::number(s * 1e6, 'f', 0) + QStringLiteral(" µs")
                     : QString::number(s, 'f', 4) + QStringLiteral(" s");
}

QString millisecondes(double s) {
    return QString::number(s * 1e3, 'f', s < 0.01 ? 2 : 1) + QStringLiteral(" ms");
}

QString rapport(double valeur, double reference) {
    return QString::number(valeur / reference, 'f', 2);
}

void ecritPicMemoire();

// The process that loads the archive into the main window, alone, so that its
// peak memory is the program's own; then, as asked, the quick search window
// opened on it, or a deep search that finds about a third of it.
int mesureMemoire(const QString& fichier, const QString& quoi) {
    FeuillePrincipale feuille;
    DossierApplication::fixeDossierApplication(QFileInfo(fichier).absolutePath());
    feuille.fixeCheminArchive(fichier);
    ModuleArchive::ChargeArchive(feuille);
    if (quoi == QLatin1String("--memoire-recherche")) {
        FeuilleRecherche* recherche = feuille.AfficheRecherche();
        attendRemise(recherche->filtre());
        sortie << recherche->modele().rowCount() << " lignes ; ";
        recherche->liste()->repaint();
    } else if (quoi == QLatin1String("--memoire-approfondie")) {
        RechercheComplette* recherche = feuille.AfficheRechercheComplette();
        recherche->TexteARechercher->setText(GenerateurArchive::motPresent());
        recherche->BouttonRecherCher->click();
        sortie << recherche->modele().rowCount() << " lignes ; ";
        recherche->liste()->repaint();
    }
    ecritPicMemoire();
    return 0;
}

void ecritPicMemoire() {
    QFile etat(QStringLiteral("/proc/self/status"));
    if (etat.open(QIODevice::ReadOnly)) {
        for (const QByteArray& ligne : etat.readAll().split('\n')) {
            if (ligne.startsWith("VmHWM:"))
                sortie << ligne.mid(6).trimmed() << Qt::endl;
        }
    }
}

QString picMemoire(const QStringList& arguments) {
    QProcess enfant;
    enfant.start(QCoreApplication::applicationFilePath(), arguments);
    enfant.waitForFinished(-1);
    return QString::fromLocal8Bit(enfant.readAllStandardOutput()).trimmed();
}

// What the quick search adds to the main window's peak, per line, from the
// two peaks ("P kB" and "N lignes ; P kB").
QString octetsParLigne(const QString& principale, const QString& recherche) {
    const QStringList morceaux = recherche.split(QStringLiteral(" ; "));
    const double lignes = morceaux.constFirst().section(QLatin1Char(' '), 0, 0).toDouble();
    const double avec = morceaux.constLast().section(QLatin1Char(' '), 0, 0).toDouble();
    const double sans = principale.section(QLatin1Char(' '), 0, 0).toDouble();
    if (lignes <= 0)
        return QStringLiteral("?");
    return QString::number((avec - sans) * 1024 / lignes, 'f', 1);
}

// The search windows on the archive that the main window has loaded: rows of
// the table, as ratios to grep.
void mesureRecherche(FeuillePrincipale& feuille, double grep, int fois) {
    int lignes = 0;
    const auto rangee = [&](const QString& operation, double temps, const QString& cible,
                            bool enMs = false) {
        sortie << "| " << operation << " (" << QStringLiteral("%L1").arg(lignes) << " lignes) | "
               << (enMs ? millisecondes(temps) : secondes(temps)) << " | " << rapport(temps, grep)
               << " × grep | " << cible << " |" << Qt::endl;
    };
    // These keystrokes filter lines already in memory: they read no file.
    const QString enMemoire = QStringLiteral(", lignes en mémoire, aucun fichier lu");
    const std::atomic<bool> jamais{false};
    const double filtre = mediane(fois, {}, [&] {
        const auto r = ResultatsRecherche::filtre(feuille.cheminArchive(), {}, jamais);
        lignes = static_cast<int>(r->nombre());
    });
    rangee(QStringLiteral("filtre seul, boîtes vides, sans fenêtre"), filtre, QString());

    FeuilleRecherche* rapide = nullptr;
    const double ouverture = mediane(
        fois,
        [&] {
            delete rapide;
            rapide = nullptr;
        },
        [&] {
            rapide = new FeuilleRecherche(feuille);
            rapide->show();
            attendRemise(rapide->filtre());
            rapide->liste()->repaint();
        });
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("recherche rapide : ouverture"), ouverture, QStringLiteral("≤ 4"));

    // With fichierChange, the archive's time of change moves between the two
    // keystrokes, so that the second one reads the file again.
    const auto frappe = [&](const QString& avant, const QString& apres,
                            bool fichierChange = false) {
        return mediane(
            fois,
            [&] {
                rapide->NomRubriques->setText(avant);
                attendRemise(rapide->filtre());
                if (fichierChange)
                    utimensat(AT_FDCWD, QFile::encodeName(feuille.cheminArchive()).constData(),
                              nullptr, 0);
            },
            [&] {
                rapide->NomRubriques->setText(apres);
                attendRemise(rapide->filtre());
                rapide->liste()->repaint();
            });
    };
    const double tout = frappe(QStringLiteral("x"), QString());
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("frappe qui rend toute l'archive") + enMemoire, tout,
           QStringLiteral("≤ 3"), true);
    const double jeux = frappe(QStringLiteral("Je"), QStringLiteral("J"));
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("frappe « J » dans la rubrique") + enMemoire, jeux,
           QStringLiteral("≤ 1,2"), true);
    const double relue = frappe(QStringLiteral("Je"), QStringLiteral("J"), true);
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("frappe « J » après un changement du fichier, relu"), relue, QString(),
           true);
    delete rapide;

    auto* approfondie = new RechercheComplette(feuille);
    const auto cherche = [&](const QString& texte) {
        approfondie->TexteARechercher->setText(texte);
        const double t = mediane(fois, {}, [&] { approfondie->BouttonRecherCher->click(); });
        lignes = approfondie->modele().rowCount();
        return t;
    };
    const double peu = cherche(QStringLiteral("n°12345"));
    rangee(QStringLiteral("recherche approfondie, peu trouvées"), peu, QStringLiteral("≤ 1,0"));
    const double beaucoup = cherche(GenerateurArchive::motPresent());
    rangee(QStringLiteral("recherche approfondie « ") + GenerateurArchive::motPresent() +
               QStringLiteral(" »"),
           beaucoup, QStringLiteral("≤ 2"));
    delete approfondie;
}

void mesure(const QString& dossier, qint64 nombre, bool memoire) {
    const QString fichier = QDir(dossier).filePath(QStringLiteral("archive-%1.arv").arg(nombre));
    if (!QFileInfo::exists(fichier))
        GenerateurArchive::genere(fichier, 1234, nombre);
    const QString travail = QDir(dossier).filePath(QStringLiteral("travail.arv"));
    const QString copie = QDir(dossier).filePath(QStringLiteral("copie.arv"));
    const int fois = nombre >= 1000000 ? 5 : 9;
    const QString mot = GenerateurArchive::motAbsent();

    lance({QStringLiteral("cat"), fichier});
    const double grep = mediane(fois, {}, [&] {
        lance({QStringLiteral("grep"), QStringLiteral("-c"), QStringLiteral("-i"),
               QStringLiteral("-F"), mot, fichier});
    });
    const double cp = mediane(fois, {}, [&] { lance({QStringLiteral("cp"), fichier, copie}); });

    const double lecture = mediane(fois, {}, [&] {
        LecteurArchive lecteur(fichier);
        Enregistrement e;
        while (!lecteur.finFichier())
            lecteur.lit(e);
    });

    FeuillePrincipale feuille;
    DossierApplication::fixeDossierApplication(dossier);
    feuille.fixeCheminArchive(fichier);
    const double charge = mediane(fois, {}, [&] { ModuleArchive::ChargeArchive(feuille); });
    const double choix = mediane(fois, {}, [&] { feuille.choisit(ListesCatalogue::Rubriques, 1); });
    const QString rubrique = feuille.rubriqueCourante();
    const QString categorie = feuille.categorieCourante();
    const QString contenu = feuille.texte(ListesCatalogue::Contenus, 0);

    const double compter = mediane(fois, {}, [&] { CompteurArchive::compte(fichier); });

    const auto prepare = [&] {
        QFile::remove(travail);
        QFile::copy(fichier, travail);
        lance({QStringLiteral("cat"), travail});
    };
    const double effacement = mediane(fois, prepare, [&] {
        ModuleArchive::EffaceContenu(travail, rubrique, categorie, contenu);
    });
    const double ajout = mediane(fois, {}, [&] {
        ModuleArchive::AjouteEnregistrement(rubrique, categorie, QStringLiteral("Nouveau"), {}, {},
                                            {}, {}, travail);
    });
    QFile::remove(travail);
    QFile::remove(copie);

    sortie << Qt::endl
           << QStringLiteral("### %L1 contenus (%2 Mo)")
                  .arg(nombre)
                  .arg(QString::number(QFileInfo(fichier).size() / 1e6, 'f', 1))
           << Qt::endl
           << Qt::endl;
    sortie << "| opération | temps | rapport | cible |" << Qt::endl;
    sortie << "|---|---|---|---|" << Qt::endl;
    sortie << "| `grep -c -i -F " << mot << "` | " << secondes(grep) << " | | |" << Qt::endl;
    sortie << "| `cp` | " << secondes(cp) << " | | |" << Qt::endl;
    sortie << "| lecture de tous les enregistrements | " << secondes(lecture) << " | "
           << rapport(lecture, grep) << " × grep | ≤ 1,0 |" << Qt::endl;
    sortie << "| ChargeArchive et sa cascade | " << secondes(charge) << " | "
           << rapport(charge, grep) << " × grep | ≤ 3 |" << Qt::endl;
    sortie << "| choix d'une autre rubrique | " << secondes(choix) << " | " << rapport(choix, grep)
           << " × grep | |" << Qt::endl;
    sortie << "| Compter | " << secondes(compter) << " | " << rapport(compter, grep)
           << " × grep | ≤ 1,2 |" << Qt::endl;
    sortie << "| effacer un contenu | " << secondes(effacement) << " | "
           << rapport(effacement, grep + cp) << " × (grep + cp) | ≤ 2 |" << Qt::endl;
    sortie << "| ajouter un enregistrement | " << secondes(ajout) << " | | |" << Qt::endl;
    feuille.fixeCheminArchive(fichier);
    mesureRecherche(feuille, grep, fois);
    BancExportation::mesure(fichier, fois, sortie);

    if (memoire) {
        const QString principale = picMemoire({QStringLiteral("--memoire"), fichier});
        sortie << Qt::endl
               << "Pic de mémoire du processus qui charge cette archive dans la fenêtre "
                  "principale : "
               << principale << " (cible ≤ 120 Mio)" << Qt::endl;
        const QString recherche = picMemoire({QStringLiteral("--memoire-recherche"), fichier});
        sortie << Qt::endl
               << "Pic de mémoire avec la recherche rapide ouverte sur toute l'archive : "
               << recherche << " (cible ≤ 150 Mio), soit " << octetsParLigne(principale, recherche)
               << " octets par ligne au-dessus de la fenêtre principale (cible ≤ 32)" << Qt::endl;
        sortie << Qt::endl
               << "Pic de mémoire après une recherche approfondie de « "
               << GenerateurArchive::motPresent()
               << " » : " << picMemoire({QStringLiteral("--memoire-approfondie"), fichier})
               << " (cible ≤ 40 Mio plus 8 octets par ligne trouvée)" << Qt::endl;
    }
    sortie.flush();
}

// The time from spawning the command to its end.
double dureeProcessus(const QStringList& commande) {
    const qint64 debut = maintenantNs();
    lance(commande);
    return static_cast<double>(maintenantNs() - debut) / 1e9;
}

// The real program started as a user starts it, each time in a process of its
// own, next to a bare Qt window with one list view started the same way: each
// ends once its window is painted and nothing is left to do (the program with
// its lists filled and its working copy made), and the time runs from spawning
// it to its end, the same for both. The runs take turns, so that the load of
// the machine weighs on each the same.
void mesureDemarrage(const QString& dossier, const QList<qint64>& tailles,
                     const QString& plateforme) {
    const QDir dossierProgrammes(QCoreApplication::applicationDirPath());
    const QString programme = dossierProgrammes.filePath(QStringLiteral("rangix"));
    const QString nue = dossierProgrammes.filePath(QStringLiteral("rangix_fenetre_nue"));
    struct Cas {
        QString titre;
        qint64 nombre = 0;
        GenerateurArchive::Repartition repartition = GenerateurArchive::Repartition::Dispersee;
        QString cibleTemps;
        QString cibleMemoire;
        QString fichier;
        double grep = 0;
        std::vector<double> temps;
        qint64 picKo = 0;
    };
    std::vector<Cas> cas;
    const auto ajoute = [&](const QString& titre, qint64 nombre,
                            GenerateurArchive::Repartition repartition, const QString& cibleTemps,
                            const QString& cibleMemoire) {
        Cas c;
        c.titre = titre;
        c.nombre = nombre;
        c.repartition = repartition;
        c.cibleTemps = cibleTemps;
        c.cibleMemoire = cibleMemoire;
        cas.push_back(std::move(c));
    };
    // The empty archive is the program's floor: starting Qt, taking the
    // archive and showing the window.
    ajoute(QStringLiteral("archive vide"), 0, GenerateurArchive::Repartition::Dispersee,
           QStringLiteral("≤ 1,3 × fenêtre nue"), QString());
    for (qint64 nombre : tailles) {
        if (nombre >= 100000)
            ajoute(QStringLiteral("%L1 contenus").arg(nombre), nombre,
                   GenerateurArchive::Repartition::Dispersee,
                   nombre >= 1000000 ? QStringLiteral("≤ 1 × grep") : QString(),
                   nombre >= 1000000 ? QStringLiteral("≤ 120") : QString());
    }
    ajoute(QStringLiteral("300 000 contenus dans la première catégorie"), 300000,
           GenerateurArchive::Repartition::PremiereCategorie, QStringLiteral("≤ 1 × grep"),
           QStringLiteral("≤ 60"));

    int fois = 9;
    for (Cas& c : cas) {
        const bool uneCategorie =
            c.repartition == GenerateurArchive::Repartition::PremiereCategorie;
        c.fichier = QDir(dossier).filePath(
            (uneCategorie ? QStringLiteral("categorie-%1.arv") : QStringLiteral("archive-%1.arv"))
                .arg(c.nombre));
        if (c.nombre == 0) {
            QFile vide(c.fichier);
            vide.open(QIODevice::WriteOnly | QIODevice::Truncate);
        } else if (!QFileInfo::exists(c.fichier)) {
            GenerateurArchive::genere(c.fichier, 1234, c.nombre, c.repartition);
        }
        if (c.nombre >= 1000000)
            fois = 7;
    }
    for (Cas& c : cas) {
        lance({QStringLiteral("cat"), c.fichier});
        c.grep = mediane(fois, {}, [&] {
            lance({QStringLiteral("grep"), QStringLiteral("-c"), QStringLiteral("-i"),
                   QStringLiteral("-F"), GenerateurArchive::motAbsent(), c.fichier});
        });
    }
    // One start of each first, unmeasured, so that every run finds the
    // libraries and fonts in the cache, as a user's second start does.
    lance({nue});
    std::vector<double> tempsNue;
    for (int passe = -1; passe < fois; ++passe) {
        const double t = dureeProcessus({nue});
        if (passe >= 0)
            tempsNue.push_back(t);
        for (Cas& c : cas) {
            // Each start finds no working copy, as after a normal end.
            QFile::remove(ModuleArchive::NomCopieTravail(c.fichier));
            const double d =
                dureeProcessus({programme, QStringLiteral("--mesure-demarrage"), c.fichier});
            if (passe < 0)
                continue;
            c.temps.push_back(d);
            c.picKo = std::max(c.picKo, valeurAnnoncee("VmHWM:"));
        }
    }
    for (Cas& c : cas)
        QFile::remove(ModuleArchive::NomCopieTravail(c.fichier));
    const double plancherNu = mediane(tempsNue);
    const double plancher = mediane(cas.front().temps);

    sortie << Qt::endl
           << "### Démarrage du programme (processus à part, plate-forme " << plateforme
           << ", médiane de " << fois << " passes)" << Qt::endl
           << Qt::endl
           << "| archive | `grep -c -i -F` | fenêtre prête, fin du processus | au-dessus de "
              "l'archive vide | rapport | cible | pic de mémoire | cible (Mio) |"
           << Qt::endl
           << "|---|---|---|---|---|---|---|---|" << Qt::endl;
    sortie << "| fenêtre Qt nue avec une liste (construite par le banc) | | "
           << secondes(plancherNu) << " | | | | | |" << Qt::endl;
    for (const Cas& c : cas) {
        const double t = mediane(c.temps);
        const bool vide = c.nombre == 0;
        sortie << "| " << c.titre << " ("
               << QString::number(QFileInfo(c.fichier).size() / 1e6, 'f', 1) << " Mo) | "
               << (vide ? QString() : secondes(c.grep)) << " | " << secondes(t) << " | "
               << (vide ? QString() : secondes(t - plancher)) << " | "
               << (vide ? rapport(t, plancherNu) + QStringLiteral(" × fenêtre nue")
                        : rapport(t - plancher, c.grep) + QStringLiteral(" × grep"))
               << " | " << c.cibleTemps << " | "
               << QString::number(static_cast<double>(c.picKo) / 1024.0, 'f', 1) << " Mio | "
               << c.cibleMemoire << " |" << Qt::endl;
    }
    sortie.flush();
}

constexpr int FichiersDisque = 200000;

// A disc of 200 000 files: 200 folders of 10 sub-folders of 100 files, with
// accents and spaces in the names, each name different, and dates spread over twenty years, as on
// a disc of files gathered over time.
QString genereDisque(const QString& dossier) {
    const QString racine = QDir(dossier).filePath(QStringLiteral("disque-%1").arg(FichiersDisque));
    const QString temoin = racine + QStringLiteral(".complet");
    if (QFileInfo::exists(temoin))
        return racine;
    QDir(racine).removeRecursively();
    constexpr qint64 An2000 = 946684800;
    constexpr qint64 VingtAns = 20LL * 365 * 86400;
    qint64 numero = 0;
    for (int d = 0; d < FichiersDisque / 1000; ++d) {
        for (int s = 0; s < 10; ++s) {
            const QString sous = QDir(racine).filePath(
                QStringLiteral("Dossier %1 été/Sous-dossier %2").arg(d).arg(s));
            QDir().mkpath(sous);
            for (int f = 0; f < 100; ++f, ++numero) {
                // Each name once: an import proposes no name twice.
                const QString chemin =
                    QDir(sous).filePath(QStringLiteral("Fichier n° %1.txt").arg(numero));
                QFile fichier(chemin);
                if (fichier.open(QIODevice::WriteOnly))
                    fichier.write(QByteArray((d * 7 + s * 3 + f) % 200 + 1, 'x'));
                fichier.close();
                const timespec date{
                    static_cast<time_t>(An2000 + (numero * 2654435761LL) % VingtAns), 0};
                const timespec dates[2]{date, date};
                utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), dates, 0);
            }
        }
    }
    QFile(temoin).open(QIODevice::WriteOnly);
    return racine;
}

// The archive an import goes into: its first catégorie holds some contents
// already, among which the new names take their places.
QString archiveImport(const QString& dossier) {
    const QString fichier = QDir(dossier).filePath(QStringLiteral("archive-import.arv"));
    if (!QFileInfo::exists(fichier))
        GenerateurArchive::genere(fichier, 4321, 20000,
                                  GenerateurArchive::Repartition::PremiereCategorie);
    return fichier;
}

// Handles events until the import window has built the rows of its listing.
void attendListe(FeuilleImport& fenetre) {
    QEventLoop boucle;
    QObject::connect(fenetre.modele(), &QAbstractItemModel::modelReset, &boucle, &QEventLoop::quit);
    // A folder that cannot be read ends with no rows, and no reset.
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, &boucle, &QEventLoop::quit);
    veille.start(10);
    while (fenetre.lectureEnCours())
        boucle.exec();
    fenetre.TableContenus->repaint();
}

// The import window on the main window, as the user meets it: it lists the
// disc, and "Importer" appends every file and updates the main window's lists.
struct Import {
    FeuillePrincipale feuille;
    FeuilleImport* fenetre = nullptr;

    Import(const QString& archive, const QString& copie) {
        QFile::remove(copie);
        QFile::copy(archive, copie);
        DossierApplication::fixeDossierApplication(QFileInfo(copie).absolutePath());
        feuille.fixeCheminArchive(copie);
        ModuleArchive::ChargeArchive(feuille);
        feuille.show();
        fenetre = new FeuilleImport(feuille);
        fenetre->show();
    }
    ~Import() { delete fenetre; }
    void liste(const QString& racine) {
        fenetre->lit(racine);
        attendListe(*fenetre);
    }
    void importe() {
        fenetre->BoutonImporter->click();
        feuille.ListeContenu->repaint();
    }
};

// The process that lists the disc in the import window and imports it, alone,
// so that its peak memory is the program's own.
int mesureMemoireImport(const QString& archive, const QString& racine) {
    const QString copie = archive + QStringLiteral(".memoire");
    {
        Import import(archive, copie);
        import.liste(racine);
        import.importe();
        ecritPicMemoire();
    }
    QFile::remove(copie);
    return 0;
}

// Writes the bytes to a new file and syncs it, as the least an import that
// keeps its records safe must do.
void ecritAvecFsync(const QString& chemin, const QByteArray& octets) {
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    qsizetype ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n =
            ::write(fd, octets.constData() + ecrits, static_cast<size_t>(octets.size() - ecrits));
        if (n <= 0)
            break;
        ecrits += n;
    }
    ::fsync(fd);
    ::close(fd);
}

// Listing a disc in the import window next to find printing each file's size,
// date and path; "Importer" to the lists updated next to writing the same
// bytes with fsync.
void mesureImport(const QString& dossier) {
    const QString racine = genereDisque(dossier);
    const QString archive = archiveImport(dossier);
    const QString copie = QDir(dossier).filePath(QStringLiteral("import.arv"));
    const QString temoin = QDir(dossier).filePath(QStringLiteral("import-temoin.bin"));
    const int fois = 7;
    const QStringList find{QStringLiteral("find"), racine, QStringLiteral("-printf"),
                           QStringLiteral("%s %T@ %p\n")};
    lance(find);
    const double tempsFind = mediane(fois, {}, [&] { lance(find); });

    std::vector<double> listes;
    std::vector<double> imports;
    qsizetype lignes = 0;
    QByteArray ajoutes;
    for (int i = 0; i < fois; ++i) {
        Import import(archive, copie);
        QElapsedTimer chrono;
        chrono.start();
        import.liste(racine);
        listes.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
        lignes = import.fenetre->modele()->rowCount();
        const qint64 avant = QFileInfo(copie).size();
        chrono.restart();
        import.importe();
        imports.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
        if (ajoutes.isEmpty()) {
            QFile f(copie);
            if (f.open(QIODevice::ReadOnly) && f.seek(avant))
                ajoutes = f.readAll();
        }
    }
    QFile::remove(copie);
    QFile::remove(ModuleArchive::NomCopieTravail(copie));
    const double tempsFsync = mediane(
        fois, [&] { QFile::remove(temoin); }, [&] { ecritAvecFsync(temoin, ajoutes); });
    QFile::remove(temoin);

    // The write alone, from the lines the click writes, formed as it forms them.
    ExplorateurDisque explorateur(racine);
    explorateur.explore();
    const QList<PropositionImport::Ligne> lignesDisque =
        PropositionImport::lignes(explorateur, true, QString());
    const FormeImport forme(QStringLiteral("Archives"), QStringLiteral("Disque"),
                            QStringLiteral("DISQUE"));
    const QString ajout = QDir(dossier).filePath(QStringLiteral("import-seul.arv"));
    const double ecriture = mediane(
        fois, [&] { QFile::remove(ajout); },
        [&] {
            DatesLocales dates;
            ModuleArchive::AjouteEnregistrementsFormes(
                lignesDisque.size(),
                [&](int, qsizetype debut, qsizetype fin, QByteArray& sortie) {
                    for (qsizetype i = debut; i < fin; ++i)
                        forme.ajoute(lignesDisque[i], dates, sortie);
                },
                ajout);
        });
    QFile::remove(ajout);
    const QString pic = picMemoire({QStringLiteral("--memoire-import"), archive, racine});

    const double liste = mediane(listes);
    const double clic = mediane(imports);
    sortie << Qt::endl
           << QStringLiteral("### Import d'un disque de %L1 fichiers (%2 Mo d'enregistrements, "
                             "médiane de %3 passes)")
                  .arg(lignes)
                  .arg(QString::number(static_cast<double>(ajoutes.size()) / 1e6, 'f', 1))
                  .arg(fois)
           << Qt::endl
           << Qt::endl;
    sortie << "| opération | temps | rapport | cible |" << Qt::endl;
    sortie << "|---|---|---|---|" << Qt::endl;
    sortie << "| `find DIR -printf '%s %T@ %p\\n'` vers un fichier | " << secondes(tempsFind)
           << " | | |" << Qt::endl;
    sortie << "| écriture des mêmes octets, puis `fsync` | " << secondes(tempsFsync) << " | | |"
           << Qt::endl;
    sortie << "| liste de la fenêtre d'import, lignes construites | " << secondes(liste) << " | "
           << rapport(liste, tempsFind) << " × find | ≤ 1,5 |" << Qt::endl;
    sortie << "| « Importer », jusqu'aux listes à jour | " << secondes(clic) << " | "
           << rapport(clic, tempsFsync) << " × écriture avec fsync | ≤ 3 |" << Qt::endl;
    sortie << "| dont l'écriture des enregistrements dans l'archive | " << secondes(ecriture)
           << " | " << rapport(ecriture, tempsFsync) << " × écriture avec fsync | |" << Qt::endl;
    sortie << Qt::endl
           << "Pic de mémoire du processus qui liste ce disque dans la fenêtre d'import et "
              "l'importe : "
           << pic << " (cible ≤ 150 Mo)" << Qt::endl;
    sortie.flush();
}
// The display the windows are measured on, as a user meets them: the one
// set, or else an Xvfb of the bench's own; the offscreen platform only when
// asked for, or when there is neither.
class Ecran {
public:
    Ecran() {
        const QByteArray demande = qgetenv("QT_QPA_PLATFORM");
        if (!demande.isEmpty() && demande != "xcb") {
            m_description = QString::fromLocal8Bit(demande) + QStringLiteral(" (demandée)");
            return;
        }
        if (!qgetenv("DISPLAY").isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            m_description =
                QStringLiteral("xcb, écran ") + QString::fromLocal8Bit(qgetenv("DISPLAY"));
            return;
        }
        if (const auto numero = lanceXvfb()) {
            qputenv("DISPLAY", ":" + QByteArray::number(*numero));
            qputenv("QT_QPA_PLATFORM", "xcb");
            m_description = QStringLiteral("xcb, sur un Xvfb du banc");
            return;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_description = QStringLiteral("offscreen, faute d'écran et de Xvfb");
    }
    ~Ecran() {
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }
    Ecran(const Ecran&) = delete;
    Ecran& operator=(const Ecran&) = delete;
    const QString& description() const { return m_description; }

private:
    // Xvfb chooses a free display and writes its number once it accepts
    // clients.
    std::optional<int> lanceXvfb() {
        int tube[2];
        if (pipe(tube) != 0)
            return std::nullopt;
        const QByteArray fd = QByteArray::number(tube[1]);
        std::vector<const char*> arguments{"Xvfb",      "-displayfd",   fd.constData(),
                                           "-nolisten", "tcp",          "-screen",
                                           "0",         "1920x1080x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, tube[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int erreur = posix_spawnp(&m_xvfb, arguments[0], &actions, nullptr,
                                        const_cast<char* const*>(arguments.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(tube[1]);
        if (erreur != 0) {
            m_xvfb = 0;
            ::close(tube[0]);
            return std::nullopt;
        }
        QByteArray lu;
        char c = 0;
        while (::read(tube[0], &c, 1) == 1 && c != '\n')
            lu.append(c);
        ::close(tube[0]);
        bool nombre = false;
        const int numero = lu.toInt(&nombre);
        if (!nombre) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
            m_xvfb = 0;
            return std::nullopt;
        }
        return numero;
    }

    pid_t m_xvfb = 0;
    QString m_description;
};

QString charge() {
    QFile moyenne(QStringLiteral("/proc/loadavg"));
    if (!moyenne.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> champs = moyenne.readAll().split(' ');
    return champs.size() < 3 ? QString()
                             : QString::fromLatin1(champs[0] + ' ' + champs[1] + ' ' + champs[2]);
}
} // namespace

int main(int argc, char** argv) {
    // Before Qt starts: the memory measures run in children of this process,
    // and find the display set.
    const bool enfant = argc > 1 && QByteArray(argv[1]).startsWith("--memoire");
    std::optional<Ecran> ecran;
    if (!enfant)
        ecran.emplace();
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--memoire-import"))
        return mesureMemoireImport(arguments[2], arguments[3]);
    if (arguments.size() == 3 && arguments[1].startsWith(QLatin1String("--memoire")))
        return mesureMemoire(arguments[2], arguments[1]);

    QString dossier = QDir::current().filePath(QStringLiteral("donnees-bench"));
    QList<qint64> tailles{10000, 100000, 1000000};
    bool demarrageSeul = false;
    bool importSeul = false;
    bool import = true;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--sans-import"))
            import = false;
        else if (i + 1 >= arguments.size())
            break;
        else if (arguments[i] == QLatin1String("--dossier"))
            dossier = arguments[++i];
        else if (arguments[i] == QLatin1String("--demarrage"))
            demarrageSeul = arguments[++i] == QLatin1String("seul");
        else if (arguments[i] == QLatin1String("--import"))
            importSeul = arguments[++i] == QLatin1String("seul");
        else if (arguments[i] == QLatin1String("--tailles")) {
            tailles.clear();
            // An empty list measures the import alone.
            for (const QString& t : arguments[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                tailles << t.toLongLong();
        }
    }
    QDir().mkpath(dossier);
    sortie << "Archives générées dans " << dossier << " ; médiane de plusieurs passes, "
           << "fichier en cache ; fenêtres sur la plate-forme " << ecran->description() << "."
           << Qt::endl
           << "Charge de la machine (uptime) au début : " << charge() << Qt::endl;
    if (importSeul) {
        mesureImport(dossier);
    } else {
        for (qsizetype i = 0; i < tailles.size() && !demarrageSeul; ++i)
            mesure(dossier, tailles[i], i + 1 == tailles.size());
        if (import && !demarrageSeul)
            mesureImport(dossier);
        if (!demarrageSeul)
            BancLigneCommande::mesure(dossier, tailles);
        mesureDemarrage(dossier, tailles, ecran->description());
    }
    sortie << Qt::endl << "Charge de la machine (uptime) à la fin : " << charge() << Qt::endl;
    QFile::remove(QString::fromLocal8Bit(fichierSortie()));
    return 0;
}
