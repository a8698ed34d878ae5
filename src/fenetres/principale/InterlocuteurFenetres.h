#pragma once

#include "archive/SessionArchive.h"

// The session's words to the user, in message boxes.
class InterlocuteurFenetres : public SessionArchive::Interlocuteur {
public:
    void pasUnFichier(const QString& chemin) override;
    void archiveDejaOuverte(const QString& archive) override;
    bool lirePendantEcriture(const QString& archive,
                             const VerrouArchive::Detenteur& detenteur) override;
    void copieDejaUtilisee(const QString& copie) override;
    ReponseVerrou verrouAilleurs(const QString& archive,
                                 const VerrouArchive::Detenteur& detenteur) override;
    void archiveRemiseEnEtat(const QString& archive, int retires) override;
    void archiveNonValide(const QString& archive) override;
    bool reparationVoulue(const QString& archive, const ExamenArchive::Resultat& examen,
                          const QString& endommagee) override;
    void archiveReparee(const QString& archive, const ReparationArchive::Bilan& bilan) override;
    void chargementImpossible() override;
    QString interdiction(SessionArchive::Interdiction sorte, const QString& archive,
                         const QString& detail) override;
    void ouverteEnLectureSeule(const QString& raison) override;
    void refus(const QString& raison) override;
    void erreur(const ErreurRangix& erreur) override;
    void copieDeTravailChoisie(const QString& chemin) override;
    void ecritureImpossible(const QString& chemin, const QString& raison) override;
    void copieIntrouvable(const QString& copie) override;
};
