#include "fenetres/principale/InterlocuteurFenetres.h"

#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "plateforme/ErreurRangix.h"

namespace {
void arret(const QString& titre, const QString& texte) {
    Plateforme::MsgBox(texte, Dialogues::StyleArret, titre);
}
} // namespace

void InterlocuteurFenetres::pasUnFichier(const QString& chemin) {
    arret(QStringLiteral("Erreur"), ErreurRangix::pasUnFichier(chemin).description());
}

void InterlocuteurFenetres::archiveDejaOuverte(const QString& archive) {
    arret(QStringLiteral("Erreur"),
          QStringLiteral("L'archive %1 est déjà ouverte dans un autre Rangix.").arg(archive));
}

bool InterlocuteurFenetres::lirePendantEcriture(const QString& archive,
                                                const VerrouArchive::Detenteur& detenteur) {
    return Plateforme::MsgBox(
               QStringLiteral("L'archive %1 est en cours d'écriture par %2 (processus %3).\r\n\r\n"
                              "Oui l'ouvre en lecture seule, telle qu'elle était avant cette "
                              "écriture. Non ne l'ouvre pas.")
                   .arg(archive, detenteur.programme, QString::number(detenteur.processus)),
               Dialogues::StyleOuiNonInformation,
               QStringLiteral("Archive en cours d'écriture")) == Dialogues::ReponseOui;
}

void InterlocuteurFenetres::copieDejaUtilisee(const QString& copie) {
    arret(
        QStringLiteral("Erreur"),
        QStringLiteral("La copie de travail %1 est déjà utilisée par un autre Rangix.").arg(copie));
}

SessionArchive::Interlocuteur::ReponseVerrou
InterlocuteurFenetres::verrouAilleurs(const QString& archive,
                                      const VerrouArchive::Detenteur& detenteur) {
    const int reponse = Plateforme::MsgBox(
        QStringLiteral("L'archive %1 est ouverte dans Rangix sur la machine « %2 » "
                       "(processus %3) depuis le %4.\r\n\r\nSi ce Rangix ne tourne plus, "
                       "Oui l'ouvre ici en reprenant son verrou. Non l'ouvre en lecture "
                       "seule. Annuler ne l'ouvre pas.")
            .arg(archive, detenteur.machine, QString::number(detenteur.processus),
                 detenteur.depuis.toString(QStringLiteral("dd/MM/yyyy à HH:mm"))),
        Dialogues::StyleOuiNonAnnuler, QStringLiteral("Archive déjà ouverte"));
    if (reponse == Dialogues::ReponseOui)
        return ReponseVerrou::Reprendre;
    if (reponse == Dialogues::ReponseNon)
        return ReponseVerrou::LectureSeule;
    return ReponseVerrou::Annuler;
}

void InterlocuteurFenetres::archiveRemiseEnEtat(const QString& archive, int retires) {
    Plateforme::MsgBox(
        QStringLiteral("Une écriture dans l'archive %1 a été interrompue (programme arrêté ou "
                       "coupure de courant). L'archive a été remise comme avant cette écriture : "
                       "%2.")
            .arg(archive, retires == 1
                              ? QStringLiteral("1 enregistrement a été retiré")
                              : QStringLiteral("%1 enregistrements ont été retirés").arg(retires)),
        Dialogues::StyleOk, QStringLiteral("Archive remise en état"));
}

void InterlocuteurFenetres::archiveNonValide(const QString& archive) {
    arret(QStringLiteral("Erreur"), QStringLiteral("Erreur fichier non valide ") + archive);
}

bool InterlocuteurFenetres::reparationVoulue(const QString& archive,
                                             const ExamenArchive::Resultat& examen,
                                             const QString& endommagee) {
    return Plateforme::MsgBox(
               QStringLiteral("L'archive %1 cesse d'être dans la forme qu'écrit Rangix %2 : "
                              "%3.\r\n\r\nRangix peut en faire une nouvelle archive avec tous "
                              "les enregistrements entiers, avant et après cet endroit, et garder "
                              "l'archive endommagée telle quelle sous %4.\r\n\r\nRéparer "
                              "l'archive ?")
                   .arg(archive, examen.lieu(), examen.ecart->description(), endommagee),
               Dialogues::StyleOuiNonInformation,
               QStringLiteral("Archive endommagée")) == Dialogues::ReponseOui;
}

void InterlocuteurFenetres::archiveReparee(const QString& archive,
                                           const ReparationArchive::Bilan& bilan) {
    if (!bilan.reparee) {
        Plateforme::MsgBox(
            QStringLiteral("L'archive %1 est dans la forme qu'écrit Rangix : rien à réparer.")
                .arg(archive),
            Dialogues::StyleOk, QStringLiteral("Archive réparée"));
        return;
    }
    // A box of some lines: the first stretches left out, the rest counted.
    constexpr qsizetype Montrees = 5;
    QString pertes;
    for (qsizetype i = 0; i < bilan.pertes.size() && i < Montrees; ++i)
        pertes += QStringLiteral("\r\n- ") + bilan.pertes.at(i).description();
    if (const qint64 autres = bilan.nombrePertes - qMin(bilan.pertes.size(), Montrees); autres > 0)
        pertes += QStringLiteral("\r\n- et %1 %2, à lire dans l'archive endommagée")
                      .arg(autres)
                      .arg(autres < 2 ? QStringLiteral("autre passage")
                                      : QStringLiteral("autres passages"));
    if (!pertes.isEmpty())
        pertes = QStringLiteral("\r\n\r\nLaissé de côté :") + pertes;
    Plateforme::MsgBox(QStringLiteral("L'archive %1 est réparée : %2.%3\r\n\r\nL'archive "
                                      "endommagée est gardée telle quelle sous %4.")
                           .arg(archive, bilan.resume(), pertes, bilan.endommagee),
                       Dialogues::StyleOk, QStringLiteral("Archive réparée"));
}

void InterlocuteurFenetres::chargementImpossible() {
    arret(QStringLiteral("Erreur"), QStringLiteral("Erreur fatale "));
}

QString InterlocuteurFenetres::interdiction(SessionArchive::Interdiction sorte,
                                            const QString& archive, const QString& detail) {
    switch (sorte) {
    case SessionArchive::Interdiction::NonLue:
        return QStringLiteral("L'archive %1 n'a pas pu être lue en entier : rien n'y sera écrit "
                              "tant qu'une archive valide n'aura pas été ouverte.")
            .arg(archive);
    case SessionArchive::Interdiction::OuverteAilleurs:
        return QStringLiteral("L'archive %1 est ouverte dans un autre Rangix : rien n'y sera "
                              "écrit d'ici.")
            .arg(archive);
    case SessionArchive::Interdiction::LectureSeule:
        break;
    }
    return QStringLiteral("L'archive %1 est ouverte en lecture seule : %2. Rien n'y sera écrit.")
        .arg(archive, detail);
}

void InterlocuteurFenetres::ouverteEnLectureSeule(const QString& raison) {
    arret(QStringLiteral("Lecture seule"), raison);
}

void InterlocuteurFenetres::refus(const QString& raison) {
    arret(QStringLiteral("Erreur !"), raison);
}

void InterlocuteurFenetres::erreur(const ErreurRangix& erreur) {
    arret(QStringLiteral("Erreur !"), erreur.description());
}

void InterlocuteurFenetres::copieDeTravailChoisie(const QString& chemin) {
    arret(QStringLiteral("Erreur !"),
          QStringLiteral("%1 est la copie de travail de l'archive ouverte : choisissez un "
                         "autre nom.")
              .arg(chemin));
}

void InterlocuteurFenetres::ecritureImpossible(const QString& chemin, const QString& raison) {
    arret(QStringLiteral("Erreur !"),
          QStringLiteral("Rangix ne peut pas écrire dans %1 : %2.").arg(chemin, raison));
}

void InterlocuteurFenetres::copieIntrouvable(const QString& copie) {
    Plateforme::MsgBox(QStringLiteral("Erreure d'execution , le fichier ") + copie +
                           QStringLiteral(" est introuvable"),
                       Dialogues::StyleArret, QStringLiteral("Erreure"));
}
