#pragma once

#include <QtGlobal>
#include <sys/types.h>

// The system calls through which the program writes its files. They are kept
// in one place so that a test can make any one of them fail, as a full or
// failing disk would.
class AppelsSysteme {
public:
    static int ouvre(const char* chemin, int drapeaux, mode_t mode = 0);
    static ssize_t lit(int fd, void* tampon, size_t taille);
    static ssize_t ecrit(int fd, const void* donnees, size_t taille);
    static ssize_t ecritA(int fd, const void* donnees, size_t taille, off_t position);
    // Every byte from position on, through short writes: 0, or the errno of
    // the write that failed.
    static int ecritToutA(int fd, const char* donnees, qsizetype taille, off_t position);
    // copy_file_range from the files' current positions.
    static ssize_t copieEntre(int source, int cible, size_t taille);
    static int synchronise(int fd);
    static int tronque(int fd, off_t taille);
    static int changeMode(int fd, mode_t mode);
    static int renomme(const char* ancien, const char* nouveau);
    static int supprime(const char* chemin);
    static int ferme(int fd);
    // A file's content made durable, then the file closed (fd becomes -1,
    // whatever happens). 0, or -1 with errno.
    static int synchroniseEtFerme(int& fd);
    // A folder's entries made durable. 0, or -1 with errno.
    static int synchroniseDossier(const char* dossier);

    // Fault injection, for tests: the etape-th call from now fails with
    // erreur. A full disk (ENOSPC) first writes half of what it is given, as a
    // real one does, and fails the next write.
    static void arme(int etape, int erreur);
    // A crash, for tests: the process is killed just before the etape-th
    // call from now, leaving the files as that moment finds them.
    static void armeArret(int etape);
    static void desarme();
    // Whether the armed call has been reached.
    static bool panneSurvenue();
};
