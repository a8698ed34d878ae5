// Exports an archive and prints the process's peak memory: alone in its
// process, the figure is the export's own.

#include "exportation/ExportCatalogue.h"

#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const auto format = ExportCatalogue::format(QString::fromLocal8Bit(argv[2]));
    QFile sortie(QString::fromLocal8Bit(argv[3]));
    if (!format || !sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    if (!ExportCatalogue::exporte(QString::fromLocal8Bit(argv[1]), *format, sortie, nullptr))
        return 1;
    sortie.close();
    QFile etat(QStringLiteral("/proc/self/status"));
    if (etat.open(QIODevice::ReadOnly)) {
        for (const QByteArray& ligne : etat.readAll().split('\n')) {
            if (ligne.startsWith("VmHWM:"))
                QTextStream(stdout) << ligne.mid(6).trimmed() << Qt::endl;
        }
    }
    return 0;
}
