#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type of the program, for the system's failures and the
// archive's format alike: a number the callers can test and a description in
// French that they can show.
class ErreurRangix : public std::exception {
public:
    enum Numero {
        AppelIncorrect = 5,
        FichierIntrouvable = 53,
        ErreurEntreeSortie = 57,
        DisquePlein = 61,
        FinDeFichier = 62,
        PermissionRefusee = 70,
        DisqueNonPret = 71,
        AccesImpossible = 75,
        CheminIntrouvable = 76,
        ValeurNonValide = 380,
        FormatNonValide = 321,
        Annulation = 32755,
    };

    ErreurRangix(int numero, const QString& description);

    // Builds the error that a failed system call left in errno, naming the file.
    static ErreurRangix depuisErrno(int erreurSysteme, const QString& chemin);

    // The change is in place and reads back whole, but the disk did not
    // confirm that it would survive a power cut: the caller goes on as after a
    // success, once the user has been told.
    // A FIFO, a device or a folder where a file of the catalogue is expected:
    // reading or writing it could block or never end.
    static ErreurRangix pasUnFichier(const QString& chemin);
    static ErreurRangix nonDurable(int erreurSysteme, const QString& chemin);
    bool ecritureFaite() const { return m_ecritureFaite; }

    int numero() const { return m_numero; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_numero;
    bool m_ecritureFaite = false;
    QString m_description;
    QByteArray m_what;
};
