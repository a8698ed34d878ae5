#include "BancLigneCommande.h"

#include "GenerateurArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
struct Passe {
    double secondes = 0;
    // The child's own peak, in kB.
    long memoire = 0;
    QByteArray sortie;
};

// Runs the command with its output into a pipe that is read to its end, as
// a script reading the answer would; mesure_enfant times it and reads its peak.
Passe passe(const QStringList& commande) {
    const QString mesures = QDir::temp().filePath(QStringLiteral("rangix-bench-mesure.txt"));
    QStringList complete{QCoreApplication::applicationDirPath() + QStringLiteral("/mesure_enfant"),
                         mesures};
    complete << commande;
    std::vector<QByteArray> octets;
    for (const QString& morceau : complete)
        octets.push_back(morceau.toLocal8Bit());
    std::vector<char*> arguments;
    for (QByteArray& o : octets)
        arguments.push_back(o.data());
    arguments.push_back(nullptr);
    int tube[2];
    Passe resultat;
    if (::pipe(tube) != 0)
        return resultat;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool lance =
        posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    char tampon[65536];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        resultat.sortie.append(tampon, n);
    ::close(tube[0]);
    if (!lance)
        return resultat;
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    QFile fichier(mesures);
    if (fichier.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> valeurs = fichier.readAll().trimmed().split(' ');
        resultat.secondes = valeurs.value(0).toDouble() / 1e9;
        resultat.memoire = valeurs.value(1).toLong();
    }
    return resultat;
}

// The median time of several runs, and the largest peak. The commands run in
// turn, one run of each a round, so that a change in the machine's load falls
// on all of them alike.
std::vector<Passe> medianes(int fois, const std::vector<QStringList>& commandes) {
    std::vector<std::vector<Passe>> passes(commandes.size());
    for (int i = 0; i < fois; ++i) {
        for (std::size_t c = 0; c < commandes.size(); ++c)
            passes[c].push_back(passe(commandes[c]));
    }
    std::vector<Passe> resultats;
    for (std::vector<Passe>& p : passes) {
        Passe m = p.front();
        std::vector<double> secondes;
        for (const Passe& une : p) {
            m.memoire = std::max(m.memoire, une.memoire);
            secondes.push_back(une.secondes);
        }
        std::sort(secondes.begin(), secondes.end());
        m.secondes = secondes[secondes.size() / 2];
        resultats.push_back(m);
    }
    return resultats;
}

QString temps(double s) {
    return QString::number(s, 'f', 4) + QStringLiteral(" s");
}

QString rapport(double valeur, double reference) {
    return QString::number(valeur / reference, 'f', 2);
}

QString memoire(long ko) {
    return QString::number(static_cast<double>(ko) / 1024.0, 'f', 1) + QStringLiteral(" Mio");
}
} // namespace

void BancLigneCommande::mesure(const QString& dossier, const QList<qint64>& tailles) {
    QTextStream sortie(stdout);
    const QString programme =
        QCoreApplication::applicationDirPath() + QStringLiteral("/rangix-cli");
    sortie << Qt::endl
           << "### rangix-cli, lancement compris, sortie dans un tube (médianes, commandes en "
              "alternance)"
           << Qt::endl;
    for (const qint64 nombre : tailles) {
        const QString fichier =
            QDir(dossier).filePath(QStringLiteral("archive-%1.arv").arg(nombre));
        if (!QFileInfo::exists(fichier))
            GenerateurArchive::genere(fichier, 1234, nombre);
        const int fois = nombre >= 1000000 ? 9 : 11;
        // The last content's number: a few records hold it.
        const QString rare = QString::number(nombre - 1);
        const QString absent = GenerateurArchive::motAbsent();
        const QString present = GenerateurArchive::motPresent();
        const auto grep = [&](const QString& mot) {
            return QStringList{QStringLiteral("grep"),
                               QStringLiteral("-c"),
                               QStringLiteral("-i"),
                               QStringLiteral("-F"),
                               mot,
                               fichier};
        };
        const auto cli = [&](QStringList arguments) {
            arguments.prepend(programme);
            arguments << QStringLiteral("--archive") << fichier;
            return arguments;
        };
        const std::vector<Passe> p = medianes(
            fois, {grep(rare), cli({QStringLiteral("chercher"), rare}), grep(absent),
                   cli({QStringLiteral("compter")}), cli({QStringLiteral("chercher"), present}),
                   cli({QStringLiteral("verifier")}),
                   cli({QStringLiteral("debut"), QStringLiteral("--contenu"), present}),
                   cli({QStringLiteral("lister")})});
        const Passe& grepRare = p[0];
        const Passe& chercher = p[1];
        const Passe& grepAbsent = p[2];
        const Passe& compter = p[3];
        const Passe& beaucoup = p[4];
        const Passe& verifier = p[5];
        const Passe& debut = p[6];
        const Passe& lister = p[7];

        sortie << Qt::endl
               << QStringLiteral("#### %L1 contenus (%2 Mo)")
                      .arg(nombre)
                      .arg(QString::number(QFileInfo(fichier).size() / 1e6, 'f', 1))
               << Qt::endl
               << Qt::endl;
        sortie << "| commande | temps | rapport | cible | pic mémoire |" << Qt::endl;
        sortie << "|---|---|---|---|---|" << Qt::endl;
        sortie << "| `grep -c -i -F " << rare << "` (" << grepRare.sortie.trimmed() << ") | "
               << temps(grepRare.secondes) << " | | | " << memoire(grepRare.memoire) << " |"
               << Qt::endl;
        sortie << "| `rangix-cli chercher " << rare << "` (" << chercher.sortie.count('\n')
               << " lignes) | " << temps(chercher.secondes) << " | "
               << rapport(chercher.secondes, grepRare.secondes) << " × grep | ≤ 0,5 | "
               << memoire(chercher.memoire) << " |" << Qt::endl;
        sortie << "| `grep -c -i -F " << absent << "` (" << grepAbsent.sortie.trimmed() << ") | "
               << temps(grepAbsent.secondes) << " | | | " << memoire(grepAbsent.memoire) << " |"
               << Qt::endl;
        sortie << "| `rangix-cli compter` | " << temps(compter.secondes) << " | "
               << rapport(compter.secondes, grepAbsent.secondes) << " × grep | ≤ 0,5 | "
               << memoire(compter.memoire) << " |" << Qt::endl;
        sortie << "| `rangix-cli chercher " << present << "` (" << beaucoup.sortie.count('\n')
               << " lignes) | " << temps(beaucoup.secondes) << " | "
               << rapport(beaucoup.secondes, grepRare.secondes) << " × grep | | "
               << memoire(beaucoup.memoire) << " (cible ≤ 64 Mio) |" << Qt::endl;
        sortie << "| `rangix-cli verifier` | " << temps(verifier.secondes) << " | "
               << rapport(verifier.secondes, grepAbsent.secondes) << " × grep | | "
               << memoire(verifier.memoire) << " (cible ≤ 64 Mio) |" << Qt::endl;
        sortie << "| `rangix-cli debut --contenu " << present << "` (" << debut.sortie.count('\n')
               << " lignes, triées) | " << temps(debut.secondes) << " | "
               << rapport(debut.secondes, grepAbsent.secondes) << " × grep | | "
               << memoire(debut.memoire) << " |" << Qt::endl;
        sortie << "| `rangix-cli lister` | " << temps(lister.secondes) << " | "
               << rapport(lister.secondes, grepAbsent.secondes) << " × grep | | "
               << memoire(lister.memoire) << " |" << Qt::endl;
        sortie.flush();
    }
}
