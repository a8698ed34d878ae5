#pragma once

#include "archive/LectureCascade.h"
#include "plateforme/IdentiteFichier.h"
#include "plateforme/RemplacementFichier.h"

#include <QString>
#include <exception>
#include <future>
#include <memory>
#include <optional>

// The archive's first reading and its working copy, begun on threads of their
// own as soon as the program knows which archive it opens, while Qt starts and
// the window is built. The program takes them once the archive is its own,
// and only if the file is still the one they read; anything else is dropped,
// and the program reads or copies as it always does, which tells the user
// what goes wrong. A copy that failed on the same file raises its error.
class LectureAnticipee {
public:
    LectureAnticipee(const QString& archive, LectureCascade::Ordre avant);
    // Waits for the threads; a copy nobody took leaves no file behind.
    ~LectureAnticipee();
    LectureAnticipee(const LectureAnticipee&) = delete;
    LectureAnticipee& operator=(const LectureAnticipee&) = delete;

    // The working copy is begun only once the program has the archive to
    // itself: before, it would write beside another program's archive (and
    // its disk flush would hold up the taking of the locks).
    void commenceCopie();
    // Waits for the reading, and for the copy if begun.
    void attend() const;

    // The whole archive's reading, if it read the file that the path names now.
    std::unique_ptr<LectureCascade> lecture(const QString& archive);
    // The working copy of the archive, made from the file that the path names
    // now, durable and waiting to be put in place; raises the error that
    // stopped it.
    std::unique_ptr<RemplacementFichier> copie(const QString& archive);

private:
    template <typename T> struct Resultat {
        std::unique_ptr<T> valeur;
        std::exception_ptr erreur;
        std::optional<IdentiteFichier> avant;
        std::optional<IdentiteFichier> apres;
    };
    template <typename T>
    std::unique_ptr<T> prend(std::future<Resultat<T>>& attente, const QString& archive);

    QString m_archive;
    std::promise<bool> m_depart;
    bool m_parti = false;
    std::future<Resultat<LectureCascade>> m_lecture;
    std::future<Resultat<RemplacementFichier>> m_copie;
};
