/*
 * Starts the archive's first reading and its working copy on two threads as soon as the object is
 * built, and lets the program take either one later, only while the file is unchanged. The reading
 * thread passes the copy thread the identity of the file it read whole, through a promise. The
 * copy thread waits on m_depart, which is set to true by commenceCopie or to false by the
 * destructor. Both threads write flags into a shared Etat, so prete() can ask without consuming a
 * future. Each future is taken once, through prend, and whatever goes untaken is settled in the
 * destructor.
 */
#include "archive/LectureAnticipee.h"

#include "archive/CopieTravail.h"
#include "archive/ModuleArchive.h"
#include "archive/Parallele.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace {
// Below this, starting threads costs more than reading in one go.
constexpr qint64 TailleMinimalePartie = qint64(4) << 20;
} // namespace

LectureAnticipee::LectureAnticipee(const QString& archive, LectureCascade::Ordre avant)
    : m_archive(QFileInfo(archive).absoluteFilePath()) {
    const QString chemin = m_archive;
    // The file that the reading went through to its end, unchanged meanwhile.
    std::promise<std::optional<IdentiteFichier>> lue;
    std::future<std::optional<IdentiteFichier>> lueAttendue = lue.get_future();
    m_lecture = std::async(std::launch::async, [chemin, avant = std::move(avant),
                                                lue = std::move(lue), etat = m_etat]() mutable {
        Resultat<LectureCascade> r;
        r.avant = IdentiteFichier::de(chemin);
        // Read in parts side by side where the machine and the file are large
        // enough; from the start when the parts do not join.
        const qint64 taille = r.avant ? r.avant->taille() : 0;
        // Parts are whole multiples of 4 MiB, capped by Parallele::parties(). For example, a 20
        // MiB file gives 5 parts, while a file under 8 MiB gives 1 and is read in one pass from
        // the start.
        const int parties = static_cast<int>(
            std::clamp<qint64>(taille / TailleMinimalePartie, 1, Parallele::parties()));
        if (parties > 1) {
            if (auto lecture = LectureCascade::enParties(chemin, avant, parties))
                r.valeur = std::make_unique<LectureCascade>(std::move(*lecture));
        }
        if (!r.valeur)
            r.valeur = std::make_unique<LectureCascade>(chemin, std::nullopt, avant);
        r.apres = IdentiteFichier::de(chemin);
        // Counts only as whole when the file's identity was known before the reading and is the
        // same after it.
        const bool entiere = r.valeur->entiere() && r.avant && r.avant == r.apres;
        etat->lueEntiere = entiere;
        // Set before returning, so the copy thread waiting at lueAttendue.get() wakes as soon as
        // the reading ends.
        lue.set_value(entiere ? r.avant : std::nullopt);
        return r;
    });
    m_copie = std::async(std::launch::async,
                         [chemin, depart = m_depart.get_future(),
                          lueAttendue = std::move(lueAttendue), etat = m_etat]() mutable {
                             Resultat<RemplacementFichier> r;
                             // A false start comes from the destructor when the copy was never
                             // begun: nothing is copied.
                             if (!depart.get())
                                 return r;
                             r.avant = IdentiteFichier::de(chemin);
                             try {
                                 r.valeur = CopieTravail::prepare(chemin);
                             } catch (...) {
                                 r.erreur = std::current_exception();
                             }
                             r.apres = IdentiteFichier::de(chemin);
                             // Put in place only from a file read whole: one that cannot be read
                             // keeps whatever copy it had.
                             std::optional<IdentiteFichier> fichierLu;
                             try {
                                 // If the reading thread ended without setting the promise, get()
                                 // raises here, and the copy is not put in place.
                                 fichierLu = lueAttendue.get();
                             } catch (...) {
                                 // The reading stopped short: the program reads again.
                             }
                             // The file must be unchanged during the copy, be the very file the
                             // reading went through, and still be that file now.
                             if (r.valeur && fichierLu && r.avant == r.apres &&
                                 r.avant == fichierLu && IdentiteFichier::de(chemin) == fichierLu) {
                                 try {
                                     r.valeur->valide();
                                     r.enPlace = true;
                                     etat->copieEnPlace = true;
                                 } catch (const ErreurRangix& erreur) {
                                     // A write done before a failed flush still counts as in
                                     // place, so abandonneCopie removes it if nobody takes it.
                                     r.enPlace = erreur.ecritureFaite();
                                     r.erreur = std::current_exception();
                                 } catch (...) {
                                     r.erreur = std::current_exception();
                                 }
                             }
                             return r;
                         });
}

void LectureAnticipee::commenceCopie() {
    if (m_parti)
        return;
    m_parti = true;
    m_depart.set_value(true);
}

LectureAnticipee::~LectureAnticipee() {
    // Without this, the copy thread would block for ever on depart.get(), and the wait below would
    // never end.
    if (!m_parti)
        m_depart.set_value(false);
    abandonneCopie();
    if (m_copie.valid())
        m_copie.wait();
    attend();
}

void LectureAnticipee::attend() const {
    if (m_lecture.valid())
        m_lecture.wait();
    // An unbegun copy thread stays blocked on m_depart, so waiting for it here would hang.
    if (m_parti && m_copie.valid())
        m_copie.wait();
}

namespace {
template <typename T> bool terminee(const std::future<T>& attente) {
    // A zero timeout polls the future without blocking and without consuming its result.
    return attente.valid() &&
           attente.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
} // namespace

bool LectureAnticipee::prete() const {
    // A copy already claimed by the program no longer counts as ready.
    return m_parti && !m_copieReclamee && terminee(m_lecture) && terminee(m_copie) &&
           m_etat->lueEntiere && m_etat->copieEnPlace;
}

template <typename T>
std::optional<LectureAnticipee::Resultat<T>>
LectureAnticipee::prend(std::future<Resultat<T>>& attente, const QString& archive) {
    if (!attente.valid())
        return std::nullopt;
    // get() consumes the future, so a second call finds it invalid and gives nullopt.
    Resultat<T> r = attente.get();
    // A result from another path or from a file that changed is dropped silently; its error is
    // raised only for the same file.
    if (QFileInfo(archive).absoluteFilePath() != m_archive || !r.avant || r.avant != r.apres ||
        r.avant != IdentiteFichier::de(m_archive))
        return std::nullopt;
    if (r.erreur)
        std::rethrow_exception(r.erreur);
    return r;
}

std::unique_ptr<LectureCascade> LectureAnticipee::lecture(const QString& archive) {
    auto lecture = prend(m_lecture, archive);
    return lecture && lecture->valeur->entiere() ? std::move(lecture->valeur) : nullptr;
}

bool LectureAnticipee::placeCopie(const QString& archive) {
    // Never begun: nothing to wait for.
    if (!m_parti || QFileInfo(archive).absoluteFilePath() != m_archive)
        return false;
    // Whatever the answer, the caller sees to the copy from now on.
    m_copieReclamee = true;
    auto copie = prend(m_copie, archive);
    if (!copie)
        return false;
    // The thread did not put the copy in place, so it is done now on the caller's thread, and any
    // failure raises from here.
    if (!copie->enPlace)
        copie->valeur->valide();
    return true;
}

void LectureAnticipee::abandonneCopie() {
    if (!m_parti || m_copieReclamee)
        return;
    m_copieReclamee = true;
    if (!m_copie.valid())
        return;
    const Resultat<RemplacementFichier> r = m_copie.get();
    // Only a copy the thread itself put in place is removed.
    if (r.enPlace)
        AppelsSysteme::supprime(
            QFile::encodeName(ModuleArchive::NomCopieTravail(m_archive)).constData());
}
