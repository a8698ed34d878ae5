#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// A lock file beside a file of the catalogue (".<name>.verrou" for the run,
// ".<name>.ecriture" for one write), shared by every program that works on it.
// The holder keeps a system lock on the open lock file for as long as it
// holds it: when that lock can be had, whoever wrote the file has died.
class VerrouArchive {
public:
    // Who holds a lock, as its file tells.
    struct Detenteur {
        qint64 processus = 0;
        // The program as it names itself: "Rangix" for the window, "rangix-cli"...
        QString programme;
        QString machine;
        QDateTime depuis;
        // On this machine: the holder is known alive (or dead) for sure.
        bool ici = true;
    };

    enum class Etat {
        Pris,
        // A living program holds it.
        Tenu,
        // Written on another machine, whose program may still be running.
        TenuAilleurs,
        // No lock can be made there (read-only folder, failing disk...).
        Impossible,
    };

    struct Prise {
        Etat etat = Etat::Impossible;
        std::unique_ptr<VerrouArchive> verrou;
        Detenteur detenteur;
        QString fichier;
        // Impossible: the system's error.
        int erreur = 0;
    };

    // Held while the program works on the file: taken without waiting. A lock
    // left by a program that died on this machine is taken over; one left on
    // another machine is not, unless reprend is true (the user says its
    // program is gone).
    static Prise pendantLaSeance(const QString& fichier, bool reprend = false);
    // Held around one write: waits for another writer to finish, and raises
    // an error when it cannot be had or the wait is given up.
    static std::unique_ptr<VerrouArchive> pendantLEcriture(const QString& fichier);
    // The same lock, only if nobody holds it now: never waits.
    static Prise essaieEcriture(const QString& fichier);

    // The name the locks taken from now on give their holder; the
    // application's name until then.
    static void nommeProgramme(const QString& programme);

    // How a wait on another program's write shows: called on the main thread
    // with a message and a try that is true once the lock is had; false when
    // the user gives up. Without it, the wait is a plain one of some seconds.
    using Attente = std::function<bool(const QString& message, const std::function<bool()>& essai)>;
    static void fixeAttente(Attente attente);

    ~VerrouArchive();
    VerrouArchive(const VerrouArchive&) = delete;
    VerrouArchive& operator=(const VerrouArchive&) = delete;

    // The lock file of a file of the catalogue, its links followed.
    static QString nomVerrou(const QString& fichier, const QString& suffixe);
    // Whether the holder may be Rangix's window, which holds an archive for a
    // whole run, rather than rangix-cli, which writes for a while and ends.
    static bool fenetre(const Detenteur& detenteur);
    // The machine's name as lock files carry it.
    static QString machine();

private:
    VerrouArchive(const QString& nom, int fd);
    static Prise essaie(const QString& nom, bool reprend, bool ecriture);

    QString m_nom;
    int m_fd = -1;
};
