/*
 * Splits an archive into parts that several threads read side by side. debuts() guesses where each
 * part starts by scanning a 64 KB block after each even cut of the file. lit() runs one
 * LecteurArchive per part through Parallele::execute. For each part it records where its first
 * record starts and where the first record it leaves to the next part starts, and it accepts the
 * split only when these meet for every pair of neighbouring parts. litTroncons() hands out parts
 * through a shared atomic counter, so a faster thread ends up taking more of them.
 */
#include "archive/LectureEnParties.h"

#include "archive/Parallele.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "archive/BorneLecture.h"

#include <limits>
#include <unistd.h>

// Example: taille 1000 with parties 4 gives cuts at 250, 500 and 750. Each cut adds the offset
// just after the first LF in its block that sits between a quote (possibly followed by CR) and a
// quote. A cut with no such spot in its block, or whose spot is not past the last start kept, adds
// nothing, so fewer starts than parties may come back.
std::vector<qint64> LectureEnParties::debuts(int fd, qint64 taille, int parties) {
    // After a quote and a line end, at a quote: a comment's own line ends
    // hold no quote.
    std::vector<qint64> debuts{0};
    QByteArray bloc(1 << 16, Qt::Uninitialized);
    for (int k = 1; k < parties; ++k) {
        const qint64 depuis = taille * k / parties;
        const ssize_t lus = BorneLecture::lit(fd, bloc.data(), bloc.size(), depuis);
        const char* o = bloc.constData();
        for (ssize_t i = 1; i + 1 < lus; ++i) {
            if (o[i] != '\n' || o[i + 1] != '"')
                continue;
            // With i at 1 and a CR before it, precedent is -1, and the check below rejects it
            // instead of reading before the block.
            const ssize_t precedent = o[i - 1] == '\r' ? i - 2 : i - 1;
            if (precedent >= 0 && o[precedent] == '"') {
                // Keeps starts strictly increasing: two cuts that land on the same record start
                // give a single part.
                if (depuis + i + 1 > debuts.back())
                    debuts.push_back(depuis + i + 1);
                break;
            }
        }
    }
    return debuts;
}

int LectureEnParties::lit(int fd, const QString& archive, const std::vector<qint64>& debuts,
                          const Lecture& lit, qsizetype tampon) {
    constexpr qint64 Fin = std::numeric_limits<qint64>::max();
    struct Partie {
        qint64 premier = Fin;
        qint64 suivant = Fin;
        bool erreur = false;
    };
    std::vector<Partie> resultats(debuts.size());
    // A part reads the records that start before the next part's start, and
    // the one after, whose start must be where the next part began.
    Parallele::execute(static_cast<int>(debuts.size()), [&](int k) {
        const auto p = static_cast<size_t>(k);
        Partie& partie = resultats[p];
        // The last part has no next start and reads to the end of the file.
        const qint64 fin = p + 1 < debuts.size() ? debuts[p + 1] : Fin;
        try {
            LecteurArchive lecteur(fd, archive, debuts[p], tampon);
            while (!lecteur.finFichier()) {
                const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
                const qint64 debut = lecteur.debutEnregistrement();
                // litBrut has already read this record, but a record starting at or past the next
                // part's start is not passed to lit; its start is kept to check the join.
                if (debut >= fin) {
                    partie.suivant = debut;
                    break;
                }
                if (partie.premier == Fin)
                    partie.premier = debut;
                lit(k, champs, lecteur);
            }
        } catch (...) {
            partie.erreur = true;
        }
    });
    // A part whose record past its end does not start exactly where the next part's first record
    // began means a guessed start fell inside a record. The last part's suivant stays Fin and is
    // never compared.
    for (size_t k = 0; k < resultats.size(); ++k) {
        if (resultats[k].erreur ||
            (k + 1 < resultats.size() && resultats[k].suivant != resultats[k + 1].premier))
            return 0;
    }
    return static_cast<int>(debuts.size());
}

int LectureEnParties::filsPour(qint64 taille) {
    // 1 << 23 bytes is the 8 MB threshold. The max keeps the count at 1 or more whatever
    // idealThreadCount returns.
    return taille >= (qint64(1) << 23) ? std::max(1, QThread::idealThreadCount()) : 1;
}

void LectureEnParties::litTroncons(const std::vector<qint64>& debuts, qint64 finDernier, int fils,
                                   const Troncon& lit) {
    std::atomic<std::size_t> suivante{0};
    Parallele::execute(fils, [&](int) {
        QByteArray octets;
        // Post-increment gives each part index to exactly one thread, and a thread stops at its
        // first claim past the end. octets lives once per thread, so lit can reuse its allocation
        // from one part to the next.
        for (std::size_t p = suivante++; p < debuts.size(); p = suivante++)
            lit(p, debuts[p], p + 1 < debuts.size() ? debuts[p + 1] : finDernier, octets);
    });
}
