#pragma once

#include <QByteArray>
#include <QString>

#include <thread>

// A FIFO made in a test and read in a thread of its own, the way another
// program would read it: to its end, or only its first bytes before closing.
class LecteurTube {
public:
    // Makes the FIFO; reading starts at once and waits for a writer.
    explicit LecteurTube(const QString& chemin, qint64 limite = -1);
    ~LecteurTube();
    LecteurTube(const LecteurTube&) = delete;
    LecteurTube& operator=(const LecteurTube&) = delete;

    // What came through, once the writer closed (or the limit was read).
    QByteArray lus();

private:
    QString m_chemin;
    QByteArray m_lus;
    std::thread m_fil;
};
