#include "ArborescenceTest.h"

#include "disque/ExplorateurDisque.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArborescenceTest::ArborescenceTest() = default;

ArborescenceTest::~ArborescenceTest() {
    ExplorateurDisque::fixeOuvertureDossier({});
    // The temporary folder can only be removed once it can be listed again.
    for (const QString& dossier : m_illisibles)
        ::chmod(QFile::encodeName(chemin(dossier)).constData(), 0755);
}

qint64 ArborescenceTest::midi(QDate date) {
    return QDateTime(date, QTime(12, 0)).toSecsSinceEpoch();
}

void ArborescenceTest::fichier(const QString& relatif, qint64 taille, QDate jour) const {
    const QString complet = chemin(relatif);
    QDir().mkpath(QFileInfo(complet).absolutePath());
    QFile f(complet);
    if (f.open(QIODevice::WriteOnly)) {
        f.resize(taille);
        f.close();
    }
    date(relatif, jour);
}

void ArborescenceTest::date(const QString& relatif, QDate jour) const {
    const timespec temps[2] = {{midi(jour), 0}, {midi(jour), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(chemin(relatif)).constData(), temps, 0);
}

void ArborescenceTest::rendIllisible(const QString& relatif) {
    ::chmod(QFile::encodeName(chemin(relatif)).constData(), 0);
    m_illisibles << relatif;
    if (::geteuid() != 0)
        return;
    m_refuses.insert(QFile::encodeName(QFileInfo(relatif).fileName()));
    ExplorateurDisque::fixeOuvertureDossier([refuses = m_refuses](int parent, const char* nom) {
        if (refuses.contains(QByteArray(nom))) {
            errno = EACCES;
            return -1;
        }
        return ::openat(parent, nom, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    });
}
