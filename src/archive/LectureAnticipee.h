#pragma once

#include "archive/LectureCascade.h"
#include "plateforme/IdentiteFichier.h"
#include "plateforme/RemplacementFichier.h"

#include <QString>
#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <optional>

// The archive's first reading and its working copy, begun on threads of their
// own as soon as the program knows which archive it opens, while Qt starts and
// the window is built. The copy goes to its place as soon as the reading has
// gone through the same file to its end, so that the disk's flush of the
// folder is not waited for once the window shows. The program takes them once
// the archive is its own, and only if the file is still the one they read;
// anything else is dropped (a copy put in place that nobody takes is removed),
// and the program reads or copies as it always does, which tells the user what
// goes wrong. A copy that failed on the same file raises its error.
class LectureAnticipee {
public:
    LectureAnticipee(const QString& archive, LectureCascade::Ordre avant);
    // Waits for the threads; a copy nobody took leaves no file behind.
    // To be let go before the locks.
    ~LectureAnticipee();
    LectureAnticipee(const LectureAnticipee&) = delete;
    LectureAnticipee& operator=(const LectureAnticipee&) = delete;

    // The working copy is begun only once the program has the archive to
    // itself: before, it would write beside another program's archive (and
    // its disk flush would hold up the taking of the locks).
    void commenceCopie();
    // Waits for the reading, and for the copy if begun.
    void attend() const;
    // Whether the reading has gone through the whole file and the working
    // copy is in place from that same file: taking them waits for nothing,
    // and has nothing to tell.
    bool prete() const;

    // The whole archive's reading, if it read the file that the path names now.
    std::unique_ptr<LectureCascade> lecture(const QString& archive);
    // Puts the working copy of the archive in place, durable, folder
    // included, unless the thread already has: true once done, when it was
    // made from the file that the path names now; false when it must be made
    // anew, which the caller then does. Raises the error that stopped it.
    bool placeCopie(const QString& archive);
    // The archive could not be read: a copy put in place for it is removed.
    void abandonneCopie();

private:
    template <typename T> struct Resultat {
        std::unique_ptr<T> valeur;
        std::exception_ptr erreur;
        std::optional<IdentiteFichier> avant;
        std::optional<IdentiteFichier> apres;
        // Put in place by the thread (even if the folder's flush then failed).
        bool enPlace = false;
    };
    template <typename T>
    std::optional<Resultat<T>> prend(std::future<Resultat<T>>& attente, const QString& archive);

    // What the threads tell as they end.
    struct Etat {
        std::atomic<bool> lueEntiere{false};
        std::atomic<bool> copieEnPlace{false};
    };

    QString m_archive;
    std::shared_ptr<Etat> m_etat = std::make_shared<Etat>();
    std::promise<bool> m_depart;
    bool m_parti = false;
    // The copy's place is the program's to deal with from then on.
    bool m_copieReclamee = false;
    std::future<Resultat<LectureCascade>> m_lecture;
    std::future<Resultat<RemplacementFichier>> m_copie;
};
