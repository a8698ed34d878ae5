#include "BancExportation.h"

#include "exportation/ExportCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {
// Both write here, a real file of the same disk: /dev/null would let either
// skip work.
const QString Sortie = QStringLiteral("/tmp/rangix-bench-exportation.out");

double duree(const std::function<void()>& action) {
    QElapsedTimer chrono;
    chrono.start();
    action();
    return static_cast<double>(chrono.nsecsElapsed()) / 1e9;
}

double meilleur(int fois, const std::function<void()>& action) {
    std::vector<double> temps;
    for (int i = 0; i < fois; ++i)
        temps.push_back(duree(action));
    return *std::min_element(temps.begin(), temps.end());
}

void iconv(const QString& archive) {
    const QByteArray entree = QFile::encodeName(archive);
    const char* arguments[] = {"iconv", "-f", "CP1252", "-t", "UTF-8", entree.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(Sortie).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "iconv", &actions, nullptr, const_cast<char**>(arguments), environ) ==
        0) {
        int etat = 0;
        waitpid(pid, &etat, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void exporte(const QString& archive, ExportCatalogue::Format format) {
    QFile fichier(Sortie);
    if (fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ExportCatalogue::exporte(archive, format, fichier, nullptr);
}

QString secondes(double s) {
    return QString::number(s, 'f', 4) + QStringLiteral(" s");
}

// Run by pic_exportation, a process that does nothing else.
QString picMemoire(const QString& archive, const QString& format) {
    QProcess enfant;
    enfant.start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pic_exportation")),
        {archive, format, Sortie});
    enfant.waitForFinished(-1);
    return QString::fromLocal8Bit(enfant.readAllStandardOutput()).trimmed();
}
} // namespace

void BancExportation::mesure(const QString& archive, int fois, QTextStream& sortie) {
    iconv(archive);
    const double reference = meilleur(fois, [&] { iconv(archive); });
    const double csv = meilleur(fois, [&] { exporte(archive, ExportCatalogue::Format::Csv); });
    const qint64 tailleCsv = QFileInfo(Sortie).size();
    const double json = meilleur(fois, [&] { exporte(archive, ExportCatalogue::Format::Json); });
    const double html = meilleur(fois, [&] { exporte(archive, ExportCatalogue::Format::Html); });
    const qint64 tailleHtml = QFileInfo(Sortie).size();

    sortie << Qt::endl << "| exportation | temps | rapport | cible | pic de mémoire |" << Qt::endl;
    sortie << "|---|---|---|---|---|" << Qt::endl;
    sortie << "| `iconv -f CP1252 -t UTF-8` | " << secondes(reference) << " | | | |" << Qt::endl;
    sortie << "| exporter csv (" << QString::number(tailleCsv / 1e6, 'f', 1) << " Mo) | "
           << secondes(csv) << " | " << QString::number(csv / reference, 'f', 2)
           << " × iconv | ≤ 2 | " << picMemoire(archive, QStringLiteral("csv"))
           << " (cible ≤ 64 Mio) |" << Qt::endl;
    sortie << "| exporter json | " << secondes(json) << " | "
           << QString::number(json / reference, 'f', 2) << " × iconv | | "
           << picMemoire(archive, QStringLiteral("json")) << " (cible ≤ 64 Mio) |" << Qt::endl;
    sortie << "| exporter html (" << QString::number(tailleHtml / 1e6, 'f', 1) << " Mo) | "
           << secondes(html) << " | " << QString::number(html / reference, 'f', 2)
           << " × iconv | | " << picMemoire(archive, QStringLiteral("html")) << " |" << Qt::endl;
    QFile::remove(Sortie);
    sortie.flush();
}
