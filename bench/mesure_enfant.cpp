// Runs a command, as a small process of its own, and writes to the file named
// first how long it took (ns) and its peak memory (kB). A child started by a
// large program inherits that program's peak until it replaces itself: this
// one starts it from a few hundred kilobytes, so the peak read is its own.
//   mesure_enfant FICHIER COMMANDE [ARGUMENTS...]
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    timespec debut{};
    ::clock_gettime(CLOCK_MONOTONIC, &debut);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
        return 2;
    int etat = 0;
    rusage usage{};
    if (::wait4(pid, &etat, 0, &usage) != pid)
        return 2;
    timespec fin{};
    ::clock_gettime(CLOCK_MONOTONIC, &fin);
    const long long ns = (fin.tv_sec - debut.tv_sec) * 1000000000LL + (fin.tv_nsec - debut.tv_nsec);
    std::FILE* sortie = std::fopen(argv[1], "w");
    if (!sortie)
        return 2;
    std::fprintf(sortie, "%lld %ld\n", ns, usage.ru_maxrss);
    std::fclose(sortie);
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 2;
}
