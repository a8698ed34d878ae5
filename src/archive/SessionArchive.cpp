#include "archive/SessionArchive.h"

#include "archive/AvantLecture.h"
#include "archive/BorneLecture.h"
#include "archive/CompteurArchive.h"
#include "archive/CopieTravail.h"
#include "archive/LectureAnticipee.h"
#include "archive/ListesCatalogue.h"
#include "archive/OrdreNoms.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"
#include "plateforme/ServicesFichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <unistd.h>

SessionArchive::Interlocuteur::~Interlocuteur() = default;

SessionArchive::Depart::Depart() = default;
SessionArchive::Depart::Depart(Depart&&) noexcept = default;
SessionArchive::Depart& SessionArchive::Depart::operator=(Depart&&) noexcept = default;
SessionArchive::Depart::~Depart() = default;

namespace {
// A file a command created and could not finish is not left behind.
void retireFichier(const QString& chemin) {
    AppelsSysteme::supprime(QFile::encodeName(chemin).constData());
}
} // namespace

SessionArchive::SessionArchive(ListesCatalogue& listes, Interlocuteur& interlocuteur)
    : m_listes(listes), m_interlocuteur(interlocuteur) {}

SessionArchive::~SessionArchive() {
    if (!ModuleArchive::RaisonInterdiction(m_listes.cheminArchive()).isEmpty())
        ModuleArchive::InterditEcriture(QString());
}

std::optional<SessionArchive::Verrous> SessionArchive::verrouille(const QString& archive,
                                                                  Interlocuteur& interlocuteur) {
    if (ServicesFichiers::autreQuUnFichier(archive)) {
        interlocuteur.pasUnFichier(archive);
        return std::nullopt;
    }
    // Another archive now: a bound set for the one before is no longer known to be its.
    BorneLecture::leve();
    Verrous verrous;
    const auto lectureSeule = [&](int erreur, const QString& fichier) {
        verrous.erreurVerrou = erreur;
        verrous.lectureSeule =
            erreur == EROFS ? QStringLiteral("elle est sur un support en lecture seule")
                            : QStringLiteral("aucun verrou ne peut y être pris (%1)")
                                  .arg(ErreurRangix::depuisErrno(erreur, fichier).description());
    };
    VerrouArchive::Prise prise = VerrouArchive::pendantLaSeance(archive);
    bool reprise = false;
    if (prise.etat == VerrouArchive::Etat::TenuAilleurs) {
        switch (interlocuteur.verrouAilleurs(archive, prise.detenteur)) {
        case Interlocuteur::ReponseVerrou::Annuler:
            return std::nullopt;
        case Interlocuteur::ReponseVerrou::Reprendre:
            prise = VerrouArchive::pendantLaSeance(archive, true);
            reprise = true;
            break;
        case Interlocuteur::ReponseVerrou::LectureSeule:
            verrous.lectureSeule = QStringLiteral("elle est ouverte sur la machine « %1 »")
                                       .arg(prise.detenteur.machine);
            break;
        }
    }
    if (prise.etat == VerrouArchive::Etat::Tenu && !VerrouArchive::fenetre(prise.detenteur)) {
        // Another program writes for a while: what it has committed may be read meanwhile.
        if (!interlocuteur.lirePendantEcriture(archive, prise.detenteur))
            return std::nullopt;
        verrous.lectureSeule = QStringLiteral("elle est en cours d'écriture par %1 (processus %2)")
                                   .arg(prise.detenteur.programme)
                                   .arg(prise.detenteur.processus);
        verrous.ecritureAilleurs = true;
        const AvantLecture::Issue issue = AvantLecture::prepare(archive, false);
        if (issue.retires && *issue.retires > 0)
            interlocuteur.archiveRemiseEnEtat(archive, *issue.retires);
        return verrous;
    }
    if (prise.etat == VerrouArchive::Etat::Tenu) {
        interlocuteur.archiveDejaOuverte(archive);
        return std::nullopt;
    }
    if (prise.etat == VerrouArchive::Etat::Impossible)
        lectureSeule(prise.erreur, prise.fichier);
    verrous.archive = std::move(prise.verrou);
    if (!verrous.archive) {
        // Read-only: nothing of this program's is written beside it.
        return verrous;
    }

    QString copie;
    try {
        copie = ModuleArchive::NomCopieTravail(archive);
    } catch (const ErreurRangix&) {
        // No working copy can be named: none will be made.
    }
    if (!copie.isEmpty()) {
        VerrouArchive::Prise priseCopie = VerrouArchive::pendantLaSeance(copie, reprise);
        if (priseCopie.etat == VerrouArchive::Etat::Tenu ||
            priseCopie.etat == VerrouArchive::Etat::TenuAilleurs) {
            interlocuteur.copieDejaUtilisee(copie);
            return std::nullopt;
        }
        if (priseCopie.etat == VerrouArchive::Etat::Impossible) {
            lectureSeule(priseCopie.erreur, priseCopie.fichier);
            return verrous;
        }
        verrous.copie = std::move(priseCopie.verrou);
    }

    // A file on read-only media, or one its owner made read-only.
    const QByteArray nom = QFile::encodeName(archive);
    if (::access(nom.constData(), F_OK) == 0 && ::access(nom.constData(), W_OK) != 0) {
        verrous.lectureSeule = errno == EROFS
                                   ? QStringLiteral("elle est sur un support en lecture seule")
                                   : QStringLiteral("le fichier n'est pas accessible en écriture");
        return verrous;
    }
    try {
        // The archive is this program's now: what a crash left is put right.
        std::optional<int> retires;
        const auto ecriture = ModuleArchive::VerrouEcriture(archive, &retires);
        if (retires && *retires > 0)
            interlocuteur.archiveRemiseEnEtat(archive, *retires);
        RemplacementFichier::retireRestes(archive);
        if (!copie.isEmpty())
            RemplacementFichier::retireRestes(copie);
    } catch (const ErreurRangix& erreur) {
        verrous.lectureSeule =
            QStringLiteral("une écriture interrompue n'a pas pu y être défaite (%1)")
                .arg(erreur.description());
    }
    return verrous;
}

QString SessionArchive::archiveDemandee(const QStringList& arguments) {
    const QString texte = arguments.join(QLatin1Char(' '));
    return texte.isEmpty() ? QDir(DossierApplication::dossierApplication())
                                 .filePath(ModuleArchive::ArchiveParDefaut)
                           : QDir::current().absoluteFilePath(texte);
}

namespace {
// The reading begins at once; the working copy once the archive is ours.
std::unique_ptr<LectureAnticipee> lectureAnticipee(const QString& chemin) {
    return std::make_unique<LectureAnticipee>(
        chemin, [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
}

// Where taking the archive would have to ask or tell the user before any
// window can: what was taken so far is let go, and the start is made again
// once the windows can speak.
struct QuestionAttendue {};

// Says nothing before Qt starts, and keeps the one thing to be said later:
// an append undone.
class InterlocuteurMuet : public SessionArchive::Interlocuteur {
public:
    std::optional<int> retires;

    void pasUnFichier(const QString&) override { throw QuestionAttendue(); }
    void archiveDejaOuverte(const QString&) override { throw QuestionAttendue(); }
    bool lirePendantEcriture(const QString&, const VerrouArchive::Detenteur&) override {
        throw QuestionAttendue();
    }
    void copieDejaUtilisee(const QString&) override { throw QuestionAttendue(); }
    ReponseVerrou verrouAilleurs(const QString&, const VerrouArchive::Detenteur&) override {
        throw QuestionAttendue();
    }
    void archiveRemiseEnEtat(const QString&, int nombre) override { retires = nombre; }
    void archiveNonValide(const QString&) override { throw QuestionAttendue(); }
    bool reparationVoulue(const QString&, const ExamenArchive::Resultat&, const QString&) override {
        throw QuestionAttendue();
    }
    void archiveReparee(const QString&, const ReparationArchive::Bilan&) override {
        throw QuestionAttendue();
    }
    void chargementImpossible() override { throw QuestionAttendue(); }
    QString interdiction(SessionArchive::Interdiction, const QString&, const QString&) override {
        throw QuestionAttendue();
    }
    void ouverteEnLectureSeule(const QString&) override { throw QuestionAttendue(); }
    void refus(const QString&) override { throw QuestionAttendue(); }
    void erreur(const ErreurRangix&) override { throw QuestionAttendue(); }
    void copieDeTravailChoisie(const QString&) override { throw QuestionAttendue(); }
    void ecritureImpossible(const QString&, const QString&) override { throw QuestionAttendue(); }
    void copieIntrouvable(const QString&) override { throw QuestionAttendue(); }
};
} // namespace

std::optional<SessionArchive::Depart> SessionArchive::commence(const QStringList& arguments,
                                                               Interlocuteur& interlocuteur,
                                                               bool anticipe) {
    Depart depart;
    depart.arguments = arguments;
    // The default archive belongs to the application folder from the start.
    if (anticipe)
        depart.anticipee = lectureAnticipee(archiveDemandee(arguments));
    return poursuitDepart(std::move(depart), interlocuteur);
}

SessionArchive::Depart SessionArchive::prepareDepart(const QStringList& arguments) {
    // Qt takes the first thread that asks for its own data for the main one:
    // this one, before the reading starts threads.
    QThread::currentThread();
    Depart depart;
    depart.arguments = arguments;
    if (arguments.isEmpty() && !DossierApplication::dossierApplicationConnu())
        return depart;
    const QString chemin = archiveDemandee(arguments);
    depart.anticipee = lectureAnticipee(chemin);
    // An archive yet to be made is made once a failure can be said.
    if (!ServicesFichiers::existe(chemin))
        return depart;
    InterlocuteurMuet muet;
    try {
        auto verrous = verrouille(chemin, muet);
        if (!verrous)
            return depart;
        depart.verrous = std::move(*verrous);
    } catch (const QuestionAttendue&) {
        return depart;
    }
    depart.pris = true;
    depart.retires = muet.retires;
    // Read-only, the archive gets no working copy.
    if (depart.verrous.lectureSeule.isEmpty())
        depart.anticipee->commenceCopie();
    return depart;
}

std::optional<SessionArchive::Depart> SessionArchive::poursuitDepart(Depart&& depart,
                                                                     Interlocuteur& interlocuteur) {
    const QString chemin = archiveDemandee(depart.arguments);
    if (depart.pris) {
        if (depart.retires)
            interlocuteur.archiveRemiseEnEtat(chemin, *depart.retires);
        depart.retires.reset();
        return std::move(depart);
    }
    auto verrous = verrouille(chemin, interlocuteur);
    if (!verrous)
        return std::nullopt;
    depart.verrous = std::move(*verrous);
    depart.pris = true;
    // Read ahead before the bound was known, it may hold what the writer has not committed.
    if (depart.verrous.ecritureAilleurs)
        depart.anticipee.reset();
    if (!depart.verrous.lectureSeule.isEmpty())
        return std::move(depart);
    try {
        if (!ServicesFichiers::existe(chemin))
            ServicesFichiers::creeSiAbsent(chemin);
    } catch (const ErreurRangix&) {
        // The reading tells of an archive it cannot read.
    }
    // Read-only, the archive gets no working copy.
    if (depart.anticipee)
        depart.anticipee->commenceCopie();
    return std::move(depart);
}

void SessionArchive::prend(Depart&& depart) {
    const QString texte = depart.arguments.join(QLatin1Char(' '));
    if (!texte.isEmpty())
        m_listes.fixeCheminArchive(QDir::current().absoluteFilePath(texte));
    m_verrous = std::move(depart.verrous);
    m_anticipee = std::move(depart.anticipee);
}

void SessionArchive::remplit() {
    DossierApplication::revientAuDossierApplication();
    charge(false, m_anticipee.get());
    m_anticipee.reset();
}

bool SessionArchive::departPret() const {
    return m_anticipee && !lectureSeule() && m_anticipee->prete();
}

bool SessionArchive::demarre(const QStringList& arguments) {
    auto depart = commence(arguments, m_interlocuteur, false);
    if (!depart)
        return false;
    prend(std::move(*depart));
    remplit();
    return true;
}

QString SessionArchive::raisonInterdiction() const {
    return ModuleArchive::RaisonInterdiction(m_listes.cheminArchive());
}

void SessionArchive::charge(bool copiePrise, LectureAnticipee* anticipee) {
    const QString avant = m_listes.cheminArchive();
    const QString demandee = QDir(DossierApplication::dossierApplication()).absoluteFilePath(avant);
    m_copiePrise = false;
    ModuleArchive::InterditEcriture(QString());
    const ModuleArchive::Chargement chargement =
        ModuleArchive::ChargeArchive(m_listes, anticipee ? anticipee->lecture(demandee) : nullptr);
    // Its copy goes while its locks are still held.
    if (anticipee && chargement != ModuleArchive::Chargement::Lue)
        anticipee->abandonneCopie();
    if (chargement != ModuleArchive::Chargement::Lue) {
        m_interlocuteur.archiveNonValide(demandee);
        // Its locks are still held: repaired, it is read again.
        if (m_verrous.archive && !lectureSeule() && repare(demandee)) {
            m_listes.fixeCheminArchive(avant);
            charge(false);
            return;
        }
    }
    if (chargement == ModuleArchive::Chargement::Echec)
        m_interlocuteur.chargementImpossible();
    const bool lue = chargement != ModuleArchive::Chargement::Echec;
    const QString archive = m_listes.cheminArchive();
    QString raison;
    if (archive != avant) {
        // Fallen back on the default archive: it is the one in use now.
        auto verrous = verrouille(QFileInfo(archive).absoluteFilePath(), m_interlocuteur);
        if (verrous) {
            m_verrous = std::move(*verrous);
        } else {
            m_verrous = {};
            raison = m_interlocuteur.interdiction(Interdiction::OuverteAilleurs, archive, {});
        }
    }
    if (!lue)
        raison = m_interlocuteur.interdiction(Interdiction::NonLue, archive, {});
    else if (lectureSeule())
        raison = m_interlocuteur.interdiction(Interdiction::LectureSeule, archive,
                                              m_verrous.lectureSeule);
    if (!raison.isEmpty()) {
        ModuleArchive::InterditEcriture(archive, raison);
        // Said once on opening, and again by each command that would write.
        if (lue && lectureSeule())
            m_interlocuteur.ouverteEnLectureSeule(raison);
        return;
    }
    if (copiePrise && archive == avant) {
        m_copiePrise = true;
        return;
    }
    prendCopie(anticipee);
}

bool SessionArchive::repare(const QString& archive) {
    ExamenArchive::Resultat examen;
    try {
        examen = ExamenArchive::examine(archive);
    } catch (const ErreurRangix&) {
        // Missing or unreadable: nothing a repair could mend.
        return false;
    }
    if (!examen.ecart || !m_interlocuteur.reparationVoulue(
                             archive, examen, ReparationArchive::nomEndommagee(archive)))
        return false;
    try {
        const ReparationArchive::Bilan bilan = ReparationArchive::repare(archive);
        m_interlocuteur.archiveReparee(archive, bilan);
        return bilan.reparee;
    } catch (const ErreurRangix& erreur) {
        m_interlocuteur.erreur(erreur);
        return erreur.ecritureFaite();
    }
}

void SessionArchive::prendCopie(LectureAnticipee* anticipee) {
    try {
        const QString archive = m_listes.cheminArchive();
        if (!anticipee ||
            !anticipee->placeCopie(
                QDir(DossierApplication::dossierApplication()).absoluteFilePath(archive)))
            CopieTravail::fait(archive);
        m_copiePrise = true;
    } catch (const ErreurRangix& erreur) {
        m_interlocuteur.erreur(erreur);
        m_copiePrise = erreur.ecritureFaite();
    }
}

bool SessionArchive::refuseEcriture() {
    const QString raison = raisonInterdiction();
    if (raison.isEmpty())
        return false;
    m_interlocuteur.refus(raison);
    return true;
}

std::optional<SessionArchive::Choix> SessionArchive::verifieChoix(const QString& chemin) {
    bool copie = false;
    try {
        copie = ServicesFichiers::memeFichier(
            chemin, ModuleArchive::NomCopieTravail(m_listes.cheminArchive()));
    } catch (const ErreurRangix&) {
        // The archive in use has no working copy to name.
    }
    if (copie) {
        m_interlocuteur.copieDeTravailChoisie(chemin);
        return std::nullopt;
    }
    Choix choix;
    choix.meme = ServicesFichiers::memeFichier(chemin, m_listes.cheminArchive());
    if (!choix.meme) {
        choix.verrous = verrouille(chemin, m_interlocuteur);
        if (!choix.verrous)
            return std::nullopt;
    }
    return choix;
}

bool SessionArchive::restaure() {
    const QString copie = ModuleArchive::NomCopieTravail(m_listes.cheminArchive());
    // A copy left by another run is not this run's point of return.
    if (!m_copiePrise) {
        m_interlocuteur.copieIntrouvable(copie);
        return false;
    }
    try {
        CopieTravail::restaure(m_listes.cheminArchive());
    } catch (const ErreurRangix& erreur) {
        if (erreur.numero() == ErreurRangix::FichierIntrouvable)
            m_interlocuteur.copieIntrouvable(copie);
        else
            m_interlocuteur.erreur(erreur);
        return erreur.ecritureFaite();
    }
    return true;
}

void SessionArchive::effaceCopie(const QString& archive) {
    try {
        CopieTravail::efface(archive);
    } catch (const ErreurRangix& erreur) {
        m_interlocuteur.erreur(erreur);
    }
}

void SessionArchive::enregistre() {
    if (!refuseEcriture())
        prendCopie();
}

bool SessionArchive::garde() {
    if (!m_copiePrise || !raisonInterdiction().isEmpty())
        return true;
    try {
        CopieTravail::fait(m_listes.cheminArchive());
    } catch (const ErreurRangix& erreur) {
        m_interlocuteur.erreur(erreur);
        return erreur.ecritureFaite();
    }
    return true;
}

namespace {
// A write done whose durability is in doubt is told, and the command goes on
// as after a success; any other failure passes on.
template <class Ecriture>
void ecrit(SessionArchive::Interlocuteur& interlocuteur, Ecriture&& ecriture) {
    try {
        ecriture();
    } catch (const ErreurRangix& erreur) {
        if (!erreur.ecritureFaite())
            throw;
        interlocuteur.erreur(erreur);
    }
}
} // namespace

void SessionArchive::enregistreSous(const QString& choisi) {
    const QString ancien = m_listes.cheminArchive();
    bool cree = false;
    try {
        auto choix = verifieChoix(choisi);
        if (!choix)
            return;
        const bool meme = choix->meme;
        std::optional<Verrous>& verrous = choix->verrous;
        if (verrous && !verrous->lectureSeule.isEmpty()) {
            // A folder that does not exist is said as the copy would say it.
            if (verrous->erreurVerrou == ENOENT || verrous->erreurVerrou == ENOTDIR)
                throw ErreurRangix::depuisErrno(ENOTDIR, choisi);
            m_interlocuteur.ecritureImpossible(choisi, verrous->lectureSeule);
            return;
        }
        if (!meme) {
            cree = !ServicesFichiers::existe(choisi);
            ecrit(m_interlocuteur, [&] { ServicesFichiers::copie(ancien, choisi); });
        }
        // The former point of return goes only once the new one exists.
        ecrit(m_interlocuteur, [&] { CopieTravail::fait(choisi); });
        cree = false;
        const bool ancienneCopie =
            m_copiePrise && !meme &&
            ModuleArchive::NomCopieTravail(ancien) != ModuleArchive::NomCopieTravail(choisi);
        m_listes.fixeCheminArchive(choisi);
        if (verrous)
            m_verrous = std::move(*verrous);
        m_copiePrise = true;
        if (ancienneCopie)
            effaceCopie(ancien);
    } catch (const ErreurRangix&) {
        if (cree)
            retireFichier(choisi);
        throw;
    }
}

void SessionArchive::ouvre(const QString& choisi, bool abandonne) {
    const QString ancien = m_listes.cheminArchive();
    auto choix = verifieChoix(choisi);
    if (!choix)
        return;
    const bool meme = choix->meme;
    std::optional<Verrous>& verrous = choix->verrous;

    // The new archive is read whole and gets its working copy before
    // anything changes: a failure leaves the current one in use.
    const bool cree = !ServicesFichiers::existe(choisi);
    bool pret = false;
    try {
        if (cree)
            ServicesFichiers::creeSiAbsent(choisi);
        bool valide = true;
        try {
            CompteurArchive::compte(choisi);
        } catch (const ErreurRangix&) {
            valide = false;
            m_interlocuteur.archiveNonValide(choisi);
        }
        // Repaired under the locks that opening it would take.
        const Verrous* pris = meme ? &m_verrous : verrous ? &*verrous : nullptr;
        if (!valide && pris && pris->archive && pris->lectureSeule.isEmpty() && repare(choisi))
            valide = true;
        // Without a point of return taken this run, No can only say so.
        const bool restaurable = m_copiePrise;
        if (valide && (!abandonne || meme || restaure() || !restaurable)) {
            // Read-only, it gets no working copy: nothing will change.
            if (!meme && !(verrous && !verrous->lectureSeule.isEmpty()))
                ecrit(m_interlocuteur, [&] { CopieTravail::fait(choisi); });
            pret = true;
        }
    } catch (const ErreurRangix&) {
        if (cree)
            retireFichier(choisi);
        throw;
    }
    if (!pret) {
        if (cree)
            retireFichier(choisi);
        return;
    }
    if (m_copiePrise && !meme &&
        ModuleArchive::NomCopieTravail(ancien) != ModuleArchive::NomCopieTravail(choisi))
        effaceCopie(ancien);
    // Opening the archive in use again, No throws the run's changes away.
    if (meme && abandonne)
        restaure();
    m_listes.fixeCheminArchive(choisi);
    if (verrous)
        m_verrous = std::move(*verrous);
    charge(!meme);
}

void SessionArchive::quitte(bool abandonne) {
    if (!lectureSeule()) {
        try {
            // The point of return is kept until the archive has been put back.
            const bool garde = abandonne && !restaure();
            if (m_copiePrise && !garde)
                effaceCopie(m_listes.cheminArchive());
        } catch (const ErreurRangix& erreur) {
            m_interlocuteur.erreur(erreur);
        }
    }
    m_copiePrise = false;
    m_verrous = {};
}
