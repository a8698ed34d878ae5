#include "archive/AvantLecture.h"

#include "archive/BorneLecture.h"
#include "archive/JournalAjout.h"
#include "archive/VerrouArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>

#include <sys/stat.h>

namespace {
// The archive's state now; nothing when it is no file to read, which the
// readers then say.
std::optional<struct stat> etatArchive(const QString& archive) {
    struct stat etat {};
    if (::stat(QFile::encodeName(archive).constData(), &etat) != 0 || !S_ISREG(etat.st_mode))
        return std::nullopt;
    return etat;
}
} // namespace

AvantLecture::Issue AvantLecture::prepare(const QString& archive, bool borneALaTaille) {
    Issue issue;
    BorneLecture::leve();
    // Its size is taken before the journal is looked for: an append that
    // starts in between has made its journal by then.
    const std::optional<struct stat> etat = etatArchive(archive);
    if (!etat)
        return issue;
    JournalAjout::EnCours journal;
    try {
        journal = JournalAjout::enCours(archive);
    } catch (const ErreurRangix& e) {
        // A journal that cannot be read tells nothing of where an append began: said, and the
        // archive read as it is. journal is not looked at again: the compiler may have had the
        // call write into it before it threw (seen with GCC 12 at -O2).
        issue.echec = e.description();
        return issue;
    }
    if (!journal.present) {
        if (borneALaTaille)
            BorneLecture::fixe(*etat, etat->st_size);
        return issue;
    }
    if (issue.echec.isEmpty()) {
        VerrouArchive::Prise prise = VerrouArchive::essaieEcriture(archive);
        switch (prise.etat) {
        case VerrouArchive::Etat::Pris:
            try {
                issue.retires = JournalAjout::repare(archive);
                prise.verrou.reset();
                if (const std::optional<struct stat> repare = etatArchive(archive);
                    repare && borneALaTaille)
                    BorneLecture::fixe(*repare, repare->st_size);
                return issue;
            } catch (const ErreurRangix& e) {
                issue.echec = e.description();
            }
            break;
        case VerrouArchive::Etat::Tenu:
        case VerrouArchive::Etat::TenuAilleurs:
            issue.ecritureEnCours = true;
            break;
        case VerrouArchive::Etat::Impossible:
            issue.echec = ErreurRangix::depuisErrno(prise.erreur, prise.fichier).description();
            break;
        }
    }
    // The bytes before the append's start are the archive as it stood.
    BorneLecture::fixe(*etat, journal.debut ? qMin<qint64>(etat->st_size, *journal.debut)
                                            : static_cast<qint64>(etat->st_size));
    return issue;
}
