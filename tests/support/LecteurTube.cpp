#include "LecteurTube.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LecteurTube::LecteurTube(const QString& chemin, qint64 limite) : m_chemin(chemin) {
    if (::mkfifo(QFile::encodeName(chemin).constData(), 0600) != 0)
        return;
    m_fil = std::thread([this, chemin, limite] {
        QFile tube(chemin);
        if (!tube.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return;
        m_lus = limite < 0 ? tube.readAll() : tube.read(limite);
    });
}

LecteurTube::~LecteurTube() {
    if (!m_fil.joinable())
        return;
    // A test that stopped before writing: a writer that comes and goes lets
    // the reader end.
    const int fd = ::open(QFile::encodeName(m_chemin).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    m_fil.join();
}

QByteArray LecteurTube::lus() {
    if (m_fil.joinable())
        m_fil.join();
    return m_lus;
}
