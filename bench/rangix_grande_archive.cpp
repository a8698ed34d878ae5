// Every command that reads or writes the archive, on an archive past 4 GiB,
// each timed and its result checked: the start-up reading, the count, adding
// a content past the 4 GiB mark, an import of 10,000 contents, finding them
// (by name, by the quick search and by the deep search),
// deleting them (a rewrite of the whole file), and the archive checked to be
// byte for byte what it was.

#include "GenerateurArchive.h"
#include "archive/CompteurArchive.h"
#include "archive/Enregistrement.h"
#include "archive/ModuleArchive.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "plateforme/DossierApplication.h"
#include "recherche/ResultatsApprofondis.h"
#include "recherche/ResultatsRecherche.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {
QTextStream sortie(stdout);

constexpr qint64 Gio = qint64(1) << 30;

double chronometre(const std::function<void()>& action) {
    QElapsedTimer chrono;
    chrono.start();
    action();
    return static_cast<double>(chrono.nsecsElapsed()) / 1e9;
}

[[noreturn]] void echoue(const QString& quoi) {
    sortie << "ÉCHEC : " << quoi << Qt::endl;
    std::exit(1);
}

// One generated archive of a million contents written again and again, which
// reads as an archive whose rubriques come back: the commands do not mind.
void fabrique(const QString& chemin, qint64 tailleVoulue, const QString& dossier) {
    const QString graine = QDir(dossier).filePath(QStringLiteral("graine-1000000.arv"));
    if (!QFileInfo::exists(graine))
        GenerateurArchive::genere(graine, 1234, 1000000);
    QFile source(graine);
    QFile cible(chemin);
    if (!source.open(QIODevice::ReadOnly) || !cible.open(QIODevice::WriteOnly))
        echoue(QStringLiteral("impossible d'écrire ") + chemin);
    const QByteArray octets = source.readAll();
    while (cible.size() < tailleVoulue) {
        if (cible.write(octets) != octets.size())
            echoue(QStringLiteral("écriture de ") + chemin + QStringLiteral(" : ") +
                   cible.errorString());
    }
    // Durable before the timing starts: the first synced write would pay for it.
    if (!cible.flush() || ::fsync(cible.handle()) != 0)
        echoue(QStringLiteral("synchronisation de ") + chemin);
}

QByteArray empreinte(const QString& chemin) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        echoue(QStringLiteral("lecture de ") + chemin);
    QCryptographicHash hachage(QCryptographicHash::Sha1);
    hachage.addData(&fichier);
    return hachage.result().toHex();
}

double grep(const QString& chemin) {
    return chronometre([&] {
        QProcess processus;
        processus.start(QStringLiteral("grep"),
                        {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F"),
                         GenerateurArchive::motAbsent(), chemin});
        processus.waitForFinished(-1);
        processus.readAll();
    });
}

QString secondes(double s) {
    return QString::number(s, 'f', 2) + QStringLiteral(" s");
}

void rangee(const QString& operation, double temps, double reference, const QString& verifie) {
    sortie << "| " << operation << " | " << secondes(temps) << " | "
           << QString::number(temps / reference, 'f', 2) << " × grep | " << verifie << " |"
           << Qt::endl;
}

Enregistrement contenu(const QString& categorie, int numero) {
    Enregistrement e;
    e.Rubrique = QStringLiteral("Au-delà de 4 Gio");
    e.Categorie = categorie;
    e.Contenu = QStringLiteral("Contenu n°%1 œuvre").arg(numero, 5, 10, QLatin1Char('0'));
    e.OuvrirAvec = QStringLiteral("notepad.exe");
    e.NomFichier = QStringLiteral("D:\\grand\\%1.txt").arg(numero);
    e.Commentaire = QStringLiteral("écrit après l'octet 4 294 967 296");
    e.NomCd = QStringLiteral("GRAND");
    return e;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QString dossier = QDir::current().filePath(QStringLiteral("donnees-bench"));
    double gio = 4.5;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dossier"))
            dossier = arguments[++i];
        else if (arguments[i] == QLatin1String("--gio"))
            gio = arguments[++i].toDouble();
    }
    QDir().mkpath(dossier);
    DossierApplication::fixeDossierApplication(dossier);
    const QString archive = QDir(dossier).filePath(QStringLiteral("grande.arv"));
    const double fabrication =
        chronometre([&] { fabrique(archive, static_cast<qint64>(gio * double(Gio)), dossier); });
    const qint64 taille = QFileInfo(archive).size();
    const QByteArray avant = empreinte(archive);
    sortie << "Archive de " << QString::number(double(taille) / double(Gio), 'f', 2) << " Gio ("
           << taille << " octets), écrite en " << secondes(fabrication) << "." << Qt::endl
           << Qt::endl
           << "| opération | temps | rapport | vérifié |" << Qt::endl
           << "|---|---|---|---|" << Qt::endl;
    const double reference = grep(archive);
    sortie << "| `grep -c -i -F` | " << secondes(reference) << " | | |" << Qt::endl;

    FeuillePrincipale feuille;
    feuille.fixeCheminArchive(archive);
    ModuleArchive::Chargement lecture{};
    const double demarrage = chronometre([&] { lecture = ModuleArchive::ChargeArchive(feuille); });
    if (lecture != ModuleArchive::Chargement::Lue ||
        feuille.nombre(ListesCatalogue::Rubriques) == 0)
        echoue(QStringLiteral("lecture de démarrage"));
    rangee(QStringLiteral("lecture du démarrage (ChargeArchive)"), demarrage, reference,
           QStringLiteral("%1 rubriques").arg(feuille.nombre(ListesCatalogue::Rubriques)));

    CompteurArchive compte;
    const double comptage = chronometre([&] { compte = CompteurArchive::compte(archive); });
    rangee(QStringLiteral("Compter"), comptage, reference,
           QStringLiteral("%1 contenus").arg(compte.contenus));

    const double ajout = chronometre(
        [&] { ModuleArchive::AjouteEnregistrement(contenu(QStringLiteral("Seul"), 0), archive); });
    if (QFileInfo(archive).size() <= taille)
        echoue(QStringLiteral("l'ajout n'a rien écrit"));
    std::optional<Enregistrement> trouve;
    const double recherche = chronometre([&] {
        trouve = ModuleArchive::ChercheContenu(archive, contenu({}, 0).Rubrique,
                                               QStringLiteral("Seul"), contenu({}, 0).Contenu);
    });
    if (!trouve || trouve->Commentaire != contenu({}, 0).Commentaire)
        echoue(QStringLiteral("le contenu ajouté après 4 Gio n'est pas relu"));
    rangee(QStringLiteral("ajouter un contenu après 4 Gio"), ajout, reference,
           QStringLiteral("fichier allongé"));
    rangee(QStringLiteral("le retrouver (« Afficher »)"), recherche, reference,
           QStringLiteral("relu champ pour champ"));

    QList<Enregistrement> lot;
    for (int i = 1; i <= 10000; ++i)
        lot << contenu(QStringLiteral("Import"), i);
    const double import = chronometre([&] { ModuleArchive::AjouteEnregistrements(lot, archive); });
    const CompteurArchive apresImport = CompteurArchive::compte(archive);
    if (apresImport.contenus != compte.contenus + 10001)
        echoue(QStringLiteral("l'import compte %1 contenus").arg(apresImport.contenus));
    rangee(QStringLiteral("importer 10 000 contenus"), import, reference,
           QStringLiteral("compte + 10 001"));

    // Both searches reach the records written past 4 GiB, and only them.
    std::optional<ResultatsRecherche> rapide;
    const std::atomic<bool> jamais{false};
    const double tempsRapide = chronometre([&] {
        rapide = ResultatsRecherche::filtre(
            archive,
            {QStringLiteral("au-delà"), QStringLiteral("IMP"), QStringLiteral("contenu n°0999")},
            jamais);
    });
    if (!rapide || rapide->erreur() || rapide->nombre() != 10 ||
        rapide->noms(9)[2] != contenu({}, 9999).Contenu)
        echoue(QStringLiteral("la recherche rapide ne retrouve pas les contenus importés"));
    rangee(QStringLiteral("recherche rapide « au-delà », « IMP », « contenu n°0999 »"), tempsRapide,
           reference, QStringLiteral("10 lignes, la dernière relue"));
    ResultatsApprofondis approfondie;
    const double tempsApprofondi = chronometre([&] {
        approfondie = ResultatsApprofondis::cherche(archive, QStringLiteral("N°05000 ŒUVRE"),
                                                    ResultatsApprofondis::ChampContenu |
                                                        ResultatsApprofondis::ChampCommentaire);
    });
    if (approfondie.erreur() || approfondie.nombre() != 1 ||
        approfondie.noms(0)[2] != contenu({}, 5000).Contenu)
        echoue(QStringLiteral("la recherche approfondie ne retrouve pas le contenu importé"));
    rangee(QStringLiteral("recherche approfondie « N°05000 ŒUVRE »"), tempsApprofondi, reference,
           QStringLiteral("1 ligne, relue"));

    const double effacement = chronometre([&] {
        ModuleArchive::EffaceContenu(archive, contenu({}, 0).Rubrique, QStringLiteral("Seul"),
                                     contenu({}, 0).Contenu);
    });
    rangee(QStringLiteral("effacer ce contenu (réécriture)"), effacement, reference,
           QStringLiteral("taille %1").arg(QFileInfo(archive).size()));
    const double rubrique =
        chronometre([&] { ModuleArchive::EffaceRubrique(archive, contenu({}, 0).Rubrique); });
    const bool identique = QFileInfo(archive).size() == taille && empreinte(archive) == avant;
    rangee(QStringLiteral("effacer la rubrique importée (réécriture)"), rubrique, reference,
           identique ? QStringLiteral("archive identique octet pour octet")
                     : QStringLiteral("ARCHIVE CHANGÉE"));
    return identique ? 0 : 1;
}
