#include "archive/Parallele.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {
// A pool of its own: a part never queues behind some other long task. Never
// destroyed, so that the program's end does not wait on its idle threads.
QThreadPool& reserve() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

// What the threads share. A thread of the pool that starts after every part
// is taken finds nothing to do: the state outlives the call for its sake.
struct Partage {
    Partage(int n, const std::function<void(int)>& t) : parties(n), travail(&t), restantes(n) {}

    // Takes parts until none is left.
    void travaille() {
        for (int partie = suivante++; partie < parties; partie = suivante++) {
            std::exception_ptr erreurPartie;
            try {
                (*travail)(partie);
            } catch (...) {
                erreurPartie = std::current_exception();
            }
            std::lock_guard verrou(acces);
            if (erreurPartie && !erreur)
                erreur = erreurPartie;
            if (--restantes == 0)
                fin.notify_all();
        }
    }

    const int parties;
    // Only read for a part taken, which the caller waits for.
    const std::function<void(int)>* travail;
    std::atomic<int> suivante{0};
    std::mutex acces;
    std::condition_variable fin;
    int restantes;
    std::exception_ptr erreur;
};
} // namespace

int Parallele::parties() {
    return std::clamp(QThread::idealThreadCount(), 1, PartiesAuPlus);
}

void Parallele::execute(int parties, const std::function<void(int)>& travail) {
    if (parties <= 1) {
        if (parties == 1)
            travail(0);
        return;
    }
    auto partage = std::make_shared<Partage>(parties, travail);
    for (int i = 1; i < parties; ++i)
        reserve().start([partage] { partage->travaille(); });
    partage->travaille();
    std::unique_lock verrou(partage->acces);
    partage->fin.wait(verrou, [&] { return partage->restantes == 0; });
    if (partage->erreur)
        std::rethrow_exception(partage->erreur);
}
