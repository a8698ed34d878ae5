#pragma once

#include "archive/PassageEnregistrements.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Goes through an archive in one pass, in a buffer of bounded size, and finds
// the first place where it leaves the form the program writes: seven quoted
// fields joined by commas, CR LF after the last. What the reader takes for
// the file's end (no line end after the last record, white space or Ctrl-Z
// after it) and a byte-order mark are not departures: the program's own
// archives pass whole.
class ExamenArchive {
public:
    enum class Sorte {
        LigneVide,
        PasUnEnregistrement,
        ChampSansGuillemets,
        FinDeLigneTropTot,
        VirguleAttendue,
        TropDeChamps,
        // A whole record, ended by LF or CR alone.
        FinDeLigneSeule,
        FinDeLigneAttendue,
        GuillemetFermantManquant,
        CoupeParLaFin,
    };

    struct Ecart {
        Sorte sorte = Sorte::PasUnEnregistrement;
        // Where the form is left.
        qint64 octet = 0;
        // The start of the record it breaks.
        qint64 debutEnregistrement = 0;
        // The field concerned, from 1; CoupeParLaFin: the fields read whole.
        int champ = 0;
        // The byte that stands where another was due.
        char trouve = 0;
        // FinDeLigneSeule: just past that line end.
        qint64 finEnregistrement = 0;

        // What is wrong there, in French, as a clause.
        QString description() const;
    };

    // The whole file at once.
    struct Resultat {
        // The whole records before the departure, or all of them.
        qint64 enregistrements = 0;
        std::optional<Ecart> ecart;
        // The departure's line, from 1.
        qint64 ligne = 0;

        // "à la ligne 5, octet 412, après 4 enregistrements entiers".
        QString lieu() const;
    };
    static Resultat examine(const QString& chemin);

    explicit ExamenArchive(const QString& chemin);
    ~ExamenArchive();
    ExamenArchive(const ExamenArchive&) = delete;
    ExamenArchive& operator=(const ExamenArchive&) = delete;

    // Passes records from position() on: true once the file ends, false at a
    // departure, which ecart() tells.
    bool avance();
    const Ecart& ecart() const { return m_ecart; }
    // The whole records passed so far.
    qint64 enregistrements() const { return m_enregistrements; }
    // Where the next record starts: the end of the last whole one.
    qint64 position() const { return m_position; }
    // Once the file has ended: its last record has no line end.
    bool sansFinDeLigne() const { return m_sansFinDeLigne; }
    // After a record ended by a lone LF or CR: counts it, and goes on past it.
    void accepte();
    // Goes on from octet, a record's start, as if the file began there.
    void repart(qint64 octet);
    // Whether a whole record, its line end aside, starts at octet.
    bool commenceEnregistrement(qint64 octet);
    // The start of the line after the one that holds octet; the file's size
    // when there is none.
    qint64 ligneSuivante(qint64 octet);

    int descripteur() const { return m_fd; }
    qint64 taille() const { return m_taille; }

private:
    // What stands at a record's start.
    enum class Genre { Enregistrement, Fin, Ecart };
    struct Issue {
        Genre genre = Genre::Fin;
        // Enregistrement: its end; Fin: the end of a last record, if any.
        qint64 fin = -1;
        Ecart ecart;
    };
    Issue analyse(qint64 debut);
    void place(qint64 octet);
    // The byte at octet read through a window of its own, or -1 past the end.
    int octet(qint64 position);
    // The next quote from octet on, or -1.
    qint64 guillemet(qint64 depuis);
    // Whether only white space, as the reader skips it at the end, is left.
    bool resteBlanc(qint64 depuis);
    bool charge(qint64 position);

    QString m_chemin;
    int m_fd = -1;
    qint64 m_taille = 0;
    QByteArray m_octets;
    std::optional<PassageEnregistrements::Tampon> m_tampon;
    QByteArray m_fenetre;
    qint64 m_debutFenetre = 0;
    qsizetype m_nFenetre = 0;
    qint64 m_enregistrements = 0;
    qint64 m_position = 0;
    bool m_sansFinDeLigne = false;
    Ecart m_ecart;
};
