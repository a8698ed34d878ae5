#pragma once

#include <QByteArray>
#include <QString>

// The line that holds a byte of a file, counted from the start as the
// reader sees lines: each ends with CR LF, LF or CR, and holds its end. Offsets are asked in
// increasing order, so that each byte is read once.
class LignesArchive {
public:
    // The descriptor stays the caller's; it is read at given offsets.
    LignesArchive(int fd, const QString& chemin);

    // From 1.
    qint64 ligne(qint64 octet);

private:
    int m_fd;
    QString m_chemin;
    QByteArray m_tampon;
    qint64 m_position = 0;
    qint64 m_finsDeLigne = 0;
};
