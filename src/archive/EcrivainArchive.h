#pragma once

#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"

#include <QByteArray>
#include <QString>
#include <memory>

class JournalAjout;
class RemplacementFichier;

// Writes records in the archive's text form, whole or not at all: until
// ferme() has succeeded, the file keeps its content from before.
class EcrivainArchive {
public:
    // Ajout: after the file's last record (a file that does not exist is
    // created), which first ends in exactly one CR LF. DepuisVide: a new
    // content that takes the file's place in one step.
    enum class Mode { Ajout, DepuisVide };

    EcrivainArchive(const QString& chemin, Mode mode);
    // Without ferme(): an append is cut back, a new content dropped.
    ~EcrivainArchive();
    EcrivainArchive(const EcrivainArchive&) = delete;
    EcrivainArchive& operator=(const EcrivainArchive&) = delete;

    // As formate() forms it.
    void ecrit(const Enregistrement& enregistrement);
    // A record as read, written anew from its fields' bytes so that it reads
    // back the same.
    void ecrit(const LecteurArchive::ChampsBruts& champs);
    // Bytes already in the record form.
    void ecritTel(QByteArrayView octets);
    // Makes it all durable, or puts the file back as it was and raises the error.
    void ferme();

    // One record: seven quoted fields joined by commas, then CR LF. A field
    // that holds a double quote (one read bare, given back as it was) is
    // written bare; one that would not read back the same raises an error.
    static void formate(const Enregistrement& enregistrement, QByteArray& sortie);

private:
    void ouvrePourAjout();
    void vide();
    void envoie(const char* donnees, qsizetype taille);
    void termineAjout();
    // True when the file is back as it was.
    bool annuleAjout() noexcept;
    [[noreturn]] void echec(int erreur) const;

    QString m_chemin;
    Mode m_mode;
    QByteArray m_tampon;
    bool m_fini = false;
    std::unique_ptr<RemplacementFichier> m_remplacement;
    // Until the append is durable, what undoes it after a crash.
    std::unique_ptr<JournalAjout> m_journal;

    // Append: where the file stood before, to put it back.
    int m_fd = -1;
    bool m_cree = false;
    qint64 m_tailleAvant = 0;
    // Writing starts at m_debut; the bytes it covers are kept in m_queue.
    qint64 m_debut = 0;
    QByteArray m_queue;
    qint64 m_position = 0;
    // Where the writing out of what is written has not been started yet.
    qint64 m_nonLance = 0;
    bool m_touche = false;
};
