#pragma once

#include "archive/ModuleArchive.h"
#include "archive/ReparationArchive.h"
#include "archive/VerrouArchive.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ErreurRangix;
class LectureAnticipee;
class ListesCatalogue;

// The archive in use for a run: its locks, its working copy, the start-up,
// and the file commands (open, save, save as, leave). It needs no window:
// what it must ask or tell the user goes through its Interlocuteur, one call
// for each moment, and the windows word it.
class SessionArchive {
public:
    // Why nothing may be written into the archive in use.
    enum class Interdiction {
        // It could not be read whole.
        NonLue,
        // The default archive fallen back on is another program's.
        OuverteAilleurs,
        // Open read-only; the detail says why.
        LectureSeule,
    };

    class Interlocuteur {
    public:
        enum class ReponseVerrou { Reprendre, LectureSeule, Annuler };

        virtual ~Interlocuteur();
        virtual void pasUnFichier(const QString& chemin) = 0;
        virtual void archiveDejaOuverte(const QString& archive) = 0;
        // Another program than a window writes in it: true opens it read-only.
        virtual bool lirePendantEcriture(const QString& archive,
                                         const VerrouArchive::Detenteur& detenteur) = 0;
        virtual void copieDejaUtilisee(const QString& copie) = 0;
        // Its lock was written on another machine, whose program may run.
        virtual ReponseVerrou verrouAilleurs(const QString& archive,
                                             const VerrouArchive::Detenteur& detenteur) = 0;
        // An append cut short by a crash was undone.
        virtual void archiveRemiseEnEtat(const QString& archive, int retires) = 0;
        // The archive named could not be read: the user is told which.
        virtual void archiveNonValide(const QString& archive) = 0;
        // The archive that could not be read leaves the program's form where
        // the examination says: true when the user wants it repaired, the
        // damaged file then kept as endommagee.
        virtual bool reparationVoulue(const QString& archive, const ExamenArchive::Resultat& examen,
                                      const QString& endommagee) = 0;
        virtual void archiveReparee(const QString& archive,
                                    const ReparationArchive::Bilan& bilan) = 0;
        virtual void chargementImpossible() = 0;
        // The text that refuses each write, and is said once when the
        // archive opens read-only.
        virtual QString interdiction(Interdiction sorte, const QString& archive,
                                     const QString& detail) = 0;
        virtual void ouverteEnLectureSeule(const QString& raison) = 0;
        virtual void refus(const QString& raison) = 0;
        virtual void erreur(const ErreurRangix& erreur) = 0;
        virtual void copieDeTravailChoisie(const QString& chemin) = 0;
        virtual void ecritureImpossible(const QString& chemin, const QString& raison) = 0;
        virtual void copieIntrouvable(const QString& copie) = 0;
    };

    // The locks that keep other programs off an archive and its working copy.
    struct Verrous {
        std::unique_ptr<VerrouArchive> archive;
        std::unique_ptr<VerrouArchive> copie;
        // Why the archive is open read-only; empty when it may be written.
        QString lectureSeule;
        // The system's error when no lock could be made.
        int erreurVerrou = 0;
        // Read-only because another program writes in it now.
        bool ecritureAilleurs = false;
    };

    // The start-up's first half, before any window: the archive the
    // arguments name, taken (locked, created if absent, what a crash left
    // put right), its reading and working copy begun on threads of their own.
    struct Depart {
        QStringList arguments;
        Verrous verrous;
        std::unique_ptr<LectureAnticipee> anticipee;
        // The archive is taken: its locks are held, or why it opens
        // read-only is known.
        bool pris = false;
        // Records an append cut short had left, taken away while nobody could
        // be told yet.
        std::optional<int> retires;
        Depart();
        Depart(Depart&&) noexcept;
        Depart& operator=(Depart&&) noexcept;
        ~Depart();
    };
    // None, once said why, when it cannot be opened at all.
    static std::optional<Depart> commence(const QStringList& arguments,
                                          Interlocuteur& interlocuteur, bool anticipe = true);
    // The same start begun before Qt starts, so that the reading, the locks
    // and the working copy's write to the disk go on while Qt starts: an
    // archive that exists is taken unless that needs the user (it is held
    // elsewhere, it is no file...), and then nothing of it is. It asks and
    // says nothing; poursuitDepart() goes on from there, and asks or says it.
    static Depart prepareDepart(const QStringList& arguments);
    static std::optional<Depart> poursuitDepart(Depart&& depart, Interlocuteur& interlocuteur);

    SessionArchive(ListesCatalogue& listes, Interlocuteur& interlocuteur);
    ~SessionArchive();
    SessionArchive(const SessionArchive&) = delete;
    SessionArchive& operator=(const SessionArchive&) = delete;

    // The start-up's second half: the archive becomes this session's, then
    // the lists fill and its working copy is made, from what was read ahead.
    void prend(Depart&& depart);
    void remplit();
    // Whether remplit() finds all it needs read ahead already, and nothing to
    // tell: it then waits for nothing.
    bool departPret() const;
    // The whole start-up, without reading ahead. False when nothing opened.
    bool demarre(const QStringList& arguments);

    bool lectureSeule() const { return !m_verrous.lectureSeule.isEmpty(); }
    // Says why nothing may be written, if so: every command that writes asks.
    bool refuseEcriture();

    // "Enregistrer": the point of return moves to now.
    void enregistre();
    // Before "Ouvrir" shows its dialog, Yes keeps the run's changes whatever
    // comes next. False when that failed and the command stops.
    bool garde();
    // "Enregistrer sous ...": the archive copied to the chosen file, which
    // becomes the one in use. Raises what fails.
    void enregistreSous(const QString& choisi);
    // "Ouvrir": changes to the chosen archive once it has been read whole and
    // copied; abandonne throws the run's changes away first. Raises what fails.
    void ouvre(const QString& choisi, bool abandonne);
    // Leaving, after the question: the archive put back (abandonne) or kept,
    // then the working copy removed and the locks let go.
    void quitte(bool abandonne);
    // Copies the working copy back over the archive: true when done.
    bool restaure();

    // The archive the arguments name, as an absolute path.
    static QString archiveDemandee(const QStringList& arguments);

private:
    static std::optional<Verrous> verrouille(const QString& archive, Interlocuteur& interlocuteur);
    void charge(bool copiePrise, LectureAnticipee* anticipee = nullptr);
    // Offers to repair an archive that could not be read, whose run locks
    // are held: true once it is.
    bool repare(const QString& archive);
    QString raisonInterdiction() const;
    void prendCopie(LectureAnticipee* anticipee = nullptr);
    void effaceCopie(const QString& archive);
    struct Choix {
        bool meme = false;
        std::optional<Verrous> verrous;
    };
    std::optional<Choix> verifieChoix(const QString& chemin);

    ListesCatalogue& m_listes;
    Interlocuteur& m_interlocuteur;
    Verrous m_verrous;
    std::unique_ptr<LectureAnticipee> m_anticipee;
    // The working copy of the current archive was taken during this run.
    bool m_copiePrise = false;
};
