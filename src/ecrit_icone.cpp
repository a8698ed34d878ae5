// Writes the program's icon as an SVG file, for the icon theme.
#include "bureau/IconeRangix.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage : ecrit_icone FICHIER.svg\n", stderr);
        return 2;
    }
    QFile fichier(QString::fromLocal8Bit(argv[1]));
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        fichier.write(IconeRangix::svg().toUtf8()) < 0 || !fichier.flush())
        return 1;
    return 0;
}
