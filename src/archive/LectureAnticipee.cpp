#include "archive/LectureAnticipee.h"

#include "archive/CopieTravail.h"
#include "archive/Parallele.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Below this, starting threads costs more than reading in one go.
constexpr qint64 TailleMinimalePartie = qint64(4) << 20;
} // namespace

LectureAnticipee::LectureAnticipee(const QString& archive, LectureCascade::Ordre avant)
    : m_archive(QFileInfo(archive).absoluteFilePath()) {
    const QString chemin = m_archive;
    m_lecture = std::async(std::launch::async, [chemin, avant = std::move(avant)] {
        Resultat<LectureCascade> r;
        r.avant = IdentiteFichier::de(chemin);
        // Read in parts side by side where the machine and the file are large
        // enough; from the start when the parts do not join.
        const qint64 taille = r.avant ? r.avant->taille() : 0;
        const int parties = static_cast<int>(
            std::clamp<qint64>(taille / TailleMinimalePartie, 1, Parallele::parties()));
        if (parties > 1) {
            if (auto lecture = LectureCascade::enParties(chemin, avant, parties))
                r.valeur = std::make_unique<LectureCascade>(std::move(*lecture));
        }
        if (!r.valeur)
            r.valeur = std::make_unique<LectureCascade>(chemin, std::nullopt, avant);
        r.apres = IdentiteFichier::de(chemin);
        return r;
    });
    m_copie = std::async(std::launch::async, [chemin, depart = m_depart.get_future()]() mutable {
        Resultat<RemplacementFichier> r;
        if (!depart.get())
            return r;
        r.avant = IdentiteFichier::de(chemin);
        try {
            r.valeur = CopieTravail::prepare(chemin);
        } catch (...) {
            r.erreur = std::current_exception();
        }
        r.apres = IdentiteFichier::de(chemin);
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
    if (!m_parti)
        m_depart.set_value(false);
    if (m_copie.valid())
        m_copie.wait();
    attend();
}

void LectureAnticipee::attend() const {
    if (m_lecture.valid())
        m_lecture.wait();
    if (m_parti && m_copie.valid())
        m_copie.wait();
}

template <typename T>
std::unique_ptr<T> LectureAnticipee::prend(std::future<Resultat<T>>& attente,
                                           const QString& archive) {
    if (!attente.valid())
        return nullptr;
    Resultat<T> r = attente.get();
    if (QFileInfo(archive).absoluteFilePath() != m_archive || !r.avant || r.avant != r.apres ||
        r.avant != IdentiteFichier::de(m_archive))
        return nullptr;
    if (r.erreur)
        std::rethrow_exception(r.erreur);
    return std::move(r.valeur);
}

std::unique_ptr<LectureCascade> LectureAnticipee::lecture(const QString& archive) {
    auto lecture = prend(m_lecture, archive);
    return lecture && lecture->entiere() ? std::move(lecture) : nullptr;
}

std::unique_ptr<RemplacementFichier> LectureAnticipee::copie(const QString& archive) {
    // Never begun: nothing to wait for.
    return m_parti ? prend(m_copie, archive) : nullptr;
}
