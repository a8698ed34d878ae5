// Measures how fast Rangix reads and rewrites large archives, next to grep and
// cp on the same file, and how much memory loading the largest one takes.

#include "BancLigneCommande.h"
#include "BancExportation.h"
#include "GenerateurArchive.h"
#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ModuleArchive.h"
#include "disque/ExplorateurDisque.h"
#include "disque/TexteImport.h"
#include "fenetres/principale/FeuillePrincipale.h"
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
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The shortest of several runs: on a shared machine, noise only ever adds time.
double meilleur(int fois, const std::function<void()>& preparation,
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
    return *std::min_element(temps.begin(), temps.end());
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
    posix_spawn_file_actions_addopen(&actions, 1, "/tmp/rangix-bench-sortie.txt",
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
    QFile sortieEnfant(QStringLiteral("/tmp/rangix-bench-sortie.txt"));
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

QString picMemoire(const QString& fichier, const QString& quoi) {
    QProcess enfant;
    enfant.start(QCoreApplication::applicationFilePath(), {quoi, fichier});
    enfant.waitForFinished(-1);
    return QString::fromLocal8Bit(enfant.readAllStandardOutput()).trimmed();
}

// The search windows on the archive that the main window has loaded: rows of
// the table, as ratios to grep.
void mesureRecherche(FeuillePrincipale& feuille, double grep, int fois) {
    int lignes = 0;
    const auto rangee = [&](const QString& operation, double temps, const QString& cible) {
        sortie << "| " << operation << " (" << QStringLiteral("%L1").arg(lignes) << " lignes) | "
               << secondes(temps) << " | " << rapport(temps, grep) << " × grep | " << cible << " |"
               << Qt::endl;
    };
    const std::atomic<bool> jamais{false};
    const double filtre = meilleur(fois, {}, [&] {
        const auto r = ResultatsRecherche::filtre(feuille.cheminArchive(), {}, jamais);
        lignes = static_cast<int>(r->nombre());
    });
    rangee(QStringLiteral("filtre seul, boîtes vides, sans fenêtre"), filtre, QString());

    FeuilleRecherche* rapide = nullptr;
    const double ouverture = meilleur(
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
        return meilleur(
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
    rangee(QStringLiteral("frappe qui rend toute l'archive"), tout, QStringLiteral("≤ 3"));
    const double jeux = frappe(QStringLiteral("Je"), QStringLiteral("J"));
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("frappe « J » dans la rubrique"), jeux, QStringLiteral("≤ 1,2"));
    const double relue = frappe(QStringLiteral("Je"), QStringLiteral("J"), true);
    lignes = rapide->modele().rowCount();
    rangee(QStringLiteral("frappe « J » après un changement du fichier"), relue, QString());
    delete rapide;

    auto* approfondie = new RechercheComplette(feuille);
    const auto cherche = [&](const QString& texte) {
        approfondie->TexteARechercher->setText(texte);
        const double t = meilleur(fois, {}, [&] { approfondie->BouttonRecherCher->click(); });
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
    const QString mot = GenerateurArchive::motPresent();

    lance({QStringLiteral("cat"), fichier});
    const double grep = meilleur(fois, {}, [&] {
        lance({QStringLiteral("grep"), QStringLiteral("-c"), QStringLiteral("-i"),
               QStringLiteral("-F"), mot, fichier});
    });
    const double cp = meilleur(fois, {}, [&] { lance({QStringLiteral("cp"), fichier, copie}); });

    const double lecture = meilleur(fois, {}, [&] {
        LecteurArchive lecteur(fichier);
        Enregistrement e;
        while (!lecteur.finFichier())
            lecteur.lit(e);
    });

    FeuillePrincipale feuille;
    DossierApplication::fixeDossierApplication(dossier);
    feuille.fixeCheminArchive(fichier);
    const double charge = meilleur(fois, {}, [&] { ModuleArchive::ChargeArchive(feuille); });
    const double choix =
        meilleur(fois, {}, [&] { feuille.choisit(ListesCatalogue::Rubriques, 1); });
    const QString rubrique = feuille.rubriqueCourante();
    const QString categorie = feuille.categorieCourante();
    const QString contenu = feuille.texte(ListesCatalogue::Contenus, 0);

    const double compter = meilleur(fois, {}, [&] { CompteurArchive::compte(fichier); });

    const auto prepare = [&] {
        QFile::remove(travail);
        QFile::copy(fichier, travail);
        lance({QStringLiteral("cat"), travail});
    };
    const double effacement = meilleur(fois, prepare, [&] {
        ModuleArchive::EffaceContenu(travail, rubrique, categorie, contenu);
    });
    const double ajout = meilleur(fois, {}, [&] {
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
        sortie << Qt::endl
               << "Pic de mémoire du processus qui charge cette archive dans la fenêtre "
                  "principale : "
               << picMemoire(fichier, QStringLiteral("--memoire")) << " (cible ≤ 120 Mio)"
               << Qt::endl;
        sortie << Qt::endl
               << "Pic de mémoire avec la recherche rapide ouverte sur toute l'archive : "
               << picMemoire(fichier, QStringLiteral("--memoire-recherche")) << " (cible ≤ 150 Mio)"
               << Qt::endl;
        sortie << Qt::endl
               << "Pic de mémoire après une recherche approfondie de « "
               << GenerateurArchive::motPresent()
               << " » : " << picMemoire(fichier, QStringLiteral("--memoire-approfondie"))
               << " (cible ≤ 40 Mio plus 8 octets par ligne trouvée)" << Qt::endl;
    }
    sortie.flush();
}

// The real program started as a user starts it, each time in a process of its
// own under the offscreen platform, from exec until its window is painted with
// the lists filled and nothing is left to do; next to grep on the same file.
void mesureDemarrage(const QString& dossier, const QList<qint64>& tailles) {
    const QString programme =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rangix"));
    struct Cas {
        QString titre;
        qint64 nombre;
        GenerateurArchive::Repartition repartition;
        QString cibleTemps;
        QString cibleMemoire;
    };
    // The empty archive shows what starting Qt and showing the window cost.
    QList<Cas> cas{{QStringLiteral("archive vide"), 0, GenerateurArchive::Repartition::Dispersee,
                    QString(), QString()}};
    for (qint64 nombre : tailles) {
        if (nombre >= 100000)
            cas.append({QStringLiteral("%L1 contenus").arg(nombre), nombre,
                        GenerateurArchive::Repartition::Dispersee,
                        nombre >= 1000000 ? QStringLiteral("≤ 2,5") : QString(),
                        nombre >= 1000000 ? QStringLiteral("≤ 120") : QString()});
    }
    cas.append({QStringLiteral("300 000 contenus dans la première catégorie"), 300000,
                GenerateurArchive::Repartition::PremiereCategorie, QStringLiteral("≤ 3"),
                QStringLiteral("≤ 60")});

    sortie << Qt::endl
           << "### Démarrage du programme (processus à part, plate-forme offscreen)" << Qt::endl
           << Qt::endl
           << "| archive | `grep -c -i -F` | fenêtre affichée | fenêtre prête | rapport | cible | "
              "fin du processus | pic de mémoire | cible (Mio) |"
           << Qt::endl
           << "|---|---|---|---|---|---|---|---|---|" << Qt::endl;
    for (const Cas& c : cas) {
        const bool uneCategorie =
            c.repartition == GenerateurArchive::Repartition::PremiereCategorie;
        const QString fichier = QDir(dossier).filePath(
            (uneCategorie ? QStringLiteral("categorie-%1.arv") : QStringLiteral("archive-%1.arv"))
                .arg(c.nombre));
        if (c.nombre == 0) {
            QFile vide(fichier);
            vide.open(QIODevice::WriteOnly | QIODevice::Truncate);
        } else if (!QFileInfo::exists(fichier)) {
            GenerateurArchive::genere(fichier, 1234, c.nombre, c.repartition);
        }
        // Start-ups are short and the machine shared: more runs than elsewhere.
        const int fois = c.nombre >= 1000000 ? 9 : 15;
        const QStringList grep{QStringLiteral("grep"),
                               QStringLiteral("-c"),
                               QStringLiteral("-i"),
                               QStringLiteral("-F"),
                               GenerateurArchive::motPresent(),
                               fichier};
        lance({QStringLiteral("cat"), fichier});
        const double tempsGrep = meilleur(fois, {}, [&] { lance(grep); });
        qint64 picKo = 0;
        // Each start finds no working copy, as after a normal end. The time
        // runs to the moment the program says its window is ready; the end
        // of the process, which nobody waits for, is given apart.
        const QString copie = ModuleArchive::NomCopieTravail(fichier);
        double demarrage = 1e9;
        double affichage = 1e9;
        const double processus = meilleur(
            fois, [&] { QFile::remove(copie); },
            [&] {
                const qint64 debut = maintenantNs();
                lance({programme, QStringLiteral("--mesure-demarrage"), fichier});
                picKo = std::max(picKo, valeurAnnoncee("VmHWM:"));
                demarrage =
                    std::min(demarrage, static_cast<double>(valeurAnnoncee("Pret:") - debut) / 1e9);
                affichage = std::min(
                    affichage, static_cast<double>(valeurAnnoncee("Affichee:") - debut) / 1e9);
            });
        QFile::remove(copie);
        const QString rapportGrep =
            c.nombre == 0 ? QString() : rapport(demarrage, tempsGrep) + QStringLiteral(" × grep");
        sortie << "| " << c.titre << " ("
               << QString::number(QFileInfo(fichier).size() / 1e6, 'f', 1) << " Mo) | "
               << secondes(tempsGrep) << " | " << secondes(affichage) << " | "
               << secondes(demarrage) << " | " << rapportGrep << " | " << c.cibleTemps << " | "
               << secondes(processus) << " | "
               << QString::number(static_cast<double>(picKo) / 1024.0, 'f', 1) << " Mio | "
               << c.cibleMemoire << " |" << Qt::endl;
    }
    sortie.flush();
}

// A disc of 50 000 files: 50 folders of 10 sub-folders of 100 files, with
// accents and spaces in the names.
QString genereDisque(const QString& dossier) {
    const QString racine = QDir(dossier).filePath(QStringLiteral("disque-50000"));
    const QString temoin = racine + QStringLiteral(".complet");
    if (QFileInfo::exists(temoin))
        return racine;
    QDir(racine).removeRecursively();
    for (int d = 0; d < 50; ++d) {
        for (int s = 0; s < 10; ++s) {
            const QString sous = QDir(racine).filePath(
                QStringLiteral("Dossier %1 été/Sous-dossier %2").arg(d).arg(s));
            QDir().mkpath(sous);
            for (int f = 0; f < 100; ++f) {
                QFile fichier(QDir(sous).filePath(QStringLiteral("Fichier n° %1.txt").arg(f)));
                if (fichier.open(QIODevice::WriteOnly))
                    fichier.write(QByteArray((d * 7 + s * 3 + f) % 200 + 1, 'x'));
            }
        }
    }
    QFile(temoin).open(QIODevice::WriteOnly);
    return racine;
}

// Listing a disc next to find, and appending its records next to cp.
void mesureImport(const QString& dossier) {
    const QString racine = genereDisque(dossier);
    const int fois = 9;
    lance({QStringLiteral("find"), racine, QStringLiteral("-type"), QStringLiteral("f")});
    const double find = meilleur(fois, {}, [&] {
        lance({QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("find '%1' -type f | wc -l").arg(racine)});
    });
    qsizetype nombre = 0;
    const double liste = meilleur(fois, {}, [&] {
        ExplorateurDisque explorateur(racine);
        explorateur.explore();
        nombre = explorateur.fichiers().size();
    });

    ExplorateurDisque explorateur(racine);
    explorateur.explore();
    QList<Enregistrement> enregistrements;
    for (const ExplorateurDisque::Element& e : explorateur.fichiers()) {
        const QString nom = e.chemin.mid(e.chemin.lastIndexOf(QLatin1Char('/')) + 1);
        enregistrements.append(
            {QStringLiteral("Archives"), QStringLiteral("Disque"), TexteImport::sansExtension(nom),
             QString(), TexteImport::nomFichier(e.chemin),
             TexteImport::commentaire(e.taille, e.date), QStringLiteral("DISQUE")});
    }
    const QString ajout = QDir(dossier).filePath(QStringLiteral("import.arv"));
    const QString copie = QDir(dossier).filePath(QStringLiteral("import-copie.arv"));
    const double ecriture = meilleur(
        fois, [&] { QFile::remove(ajout); },
        [&] { ModuleArchive::AjouteEnregistrements(enregistrements, ajout); });
    const double cp = meilleur(
        fois, [&] { QFile::remove(copie); },
        [&] {
            lance({QStringLiteral("cp"), ajout, copie});
        });
    const double taille = static_cast<double>(QFileInfo(ajout).size());
    QFile::remove(ajout);
    QFile::remove(copie);

    sortie << Qt::endl
           << QStringLiteral("### Import d'un disque de %L1 fichiers (%2 Mo d'enregistrements)")
                  .arg(nombre)
                  .arg(QString::number(taille / 1e6, 'f', 1))
           << Qt::endl
           << Qt::endl;
    sortie << "| opération | temps | rapport | cible |" << Qt::endl;
    sortie << "|---|---|---|---|" << Qt::endl;
    sortie << "| `find DIR -type f \\| wc -l` | " << secondes(find) << " | | |" << Qt::endl;
    sortie << "| `cp` des enregistrements | " << secondes(cp) << " | | |" << Qt::endl;
    sortie << "| lecture du disque | " << secondes(liste) << " | " << rapport(liste, find)
           << " × find | ≤ 2 |" << Qt::endl;
    sortie << "| ajout de tous les enregistrements | " << secondes(ecriture) << " | "
           << rapport(ecriture, cp) << " × cp | ≤ 1,2 |" << Qt::endl;
    sortie.flush();
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1].startsWith(QLatin1String("--memoire")))
        return mesureMemoire(arguments[2], arguments[1]);

    QString dossier = QDir::current().filePath(QStringLiteral("donnees-bench"));
    QList<qint64> tailles{10000, 100000, 1000000};
    bool demarrageSeul = false;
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
        else if (arguments[i] == QLatin1String("--tailles")) {
            tailles.clear();
            // An empty list measures the import alone.
            for (const QString& t : arguments[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                tailles << t.toLongLong();
        }
    }
    QDir().mkpath(dossier);
    sortie << "Archives générées dans " << dossier << " ; meilleur temps de plusieurs passes, "
           << "fichier en cache." << Qt::endl;
    for (qsizetype i = 0; i < tailles.size() && !demarrageSeul; ++i)
        mesure(dossier, tailles[i], i + 1 == tailles.size());
    if (import && !demarrageSeul)
        mesureImport(dossier);
    if (!demarrageSeul)
        BancLigneCommande::mesure(dossier, tailles);
    mesureDemarrage(dossier, tailles);
    return 0;
}
