#pragma once

#include <QString>
#include <memory>

class QLockFile;

// A lock file beside a file of the catalogue (".<name>.verrou" for the run,
// ".<name>.ecriture" for one write), shared by every program that works on it.
// A lock left by a program that died is taken over.
class VerrouArchive {
public:
    // Held while the program works on the file: taken without waiting; empty
    // when another program holds it. A folder where no lock can be made
    // (read-only) gives an empty lock that is held.
    static std::unique_ptr<VerrouArchive> pendantLaSeance(const QString& fichier);
    // Held around one write: waits for another writer to finish, and raises
    // an error when it does not.
    static std::unique_ptr<VerrouArchive> pendantLEcriture(const QString& fichier);

    ~VerrouArchive();
    VerrouArchive(const VerrouArchive&) = delete;
    VerrouArchive& operator=(const VerrouArchive&) = delete;

    // The lock file of a file of the catalogue, its links followed.
    static QString nomVerrou(const QString& fichier, const QString& suffixe);

private:
    explicit VerrouArchive(std::unique_ptr<QLockFile> verrou);

    std::unique_ptr<QLockFile> m_verrou;
};
