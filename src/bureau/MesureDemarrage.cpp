#include "bureau/MesureDemarrage.h"

#include "bureau/ApresAffichage.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <ctime>

namespace {
// The moment the window was ready, on the clock every process shares, and
// the peak memory, told by the program itself: the process still has to
// end, which the user does not wait for, and a parent that spawns it through
// vfork would see its own peak in the child's resource use.
long long maintenant() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long affichage = 0;

void annonce() {
    std::printf("Pret: %lld\n", maintenant());
    if (affichage)
        std::printf("Affichee: %lld\n", affichage);
    QFile etat(QStringLiteral("/proc/self/status"));
    if (etat.open(QIODevice::ReadOnly)) {
        for (const QByteArray& ligne : etat.readAll().split('\n')) {
            if (ligne.startsWith("VmHWM:")) {
                std::fputs(ligne.constData(), stdout);
                std::fputc('\n', stdout);
            }
        }
    }
    std::fflush(stdout);
}
} // namespace

const QString MesureDemarrage::Option = QStringLiteral("--mesure-demarrage");

bool MesureDemarrage::retire(QStringList& arguments) {
    if (arguments.isEmpty() || arguments.constFirst() != Option)
        return false;
    arguments.removeFirst();
    return true;
}

void MesureDemarrage::noteAffichage() {
    affichage = maintenant();
}

void MesureDemarrage::arme(QWidget* fenetre) {
    ApresAffichage::appelle(fenetre, [] { arrete(); });
}

void MesureDemarrage::arrete() {
    annonce();
    // Exit rather than quit: quitting would close the window, which asks the
    // leaving question.
    QCoreApplication::exit(0);
}
