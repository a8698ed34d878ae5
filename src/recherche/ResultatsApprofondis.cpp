#include "recherche/ResultatsApprofondis.h"

#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "plateforme/ErreurRangix.h"
#include "recherche/ParcoursRecherche.h"
#include "recherche/PliageCasse.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
QString description(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const ErreurRangix*>(&erreur))
        return e->description();
    return QString::fromLocal8Bit(erreur.what());
}

// Room for a line read again: a record rarely takes more, and the reader
// grows it for one that does.
constexpr qsizetype TamponLigne = 1024;

// Whether a record may start at the offset: the file's start, the end of a
// byte-order mark, or just after a line end.
bool peutCommencerUnEnregistrement(int fd, qint64 position) {
    if (position == 0)
        return true;
    char avant[3];
    const qint64 n = qMin<qint64>(position, 3);
    const ssize_t lus = BorneLecture::lit(fd, avant + 3 - n, n, position - n);
    if (lus != n)
        return false;
    if (avant[2] == '\n' || avant[2] == '\r')
        return true;
    return position == 3 && std::memcmp(avant, "\xEF\xBB\xBF", 3) == 0;
}

} // namespace

ResultatsApprofondis::~ResultatsApprofondis() {
    if (m_fd >= 0)
        ::close(m_fd);
}

ResultatsApprofondis::ResultatsApprofondis(ResultatsApprofondis&& autre) noexcept
    : m_archive(std::move(autre.m_archive)), m_texte(std::move(autre.m_texte)),
      m_champs(autre.m_champs), m_motif(std::move(autre.m_motif)),
      m_fd(std::exchange(autre.m_fd, -1)), m_identite(autre.m_identite),
      m_positions(std::move(autre.m_positions)), m_erreur(std::move(autre.m_erreur)) {}

ResultatsApprofondis& ResultatsApprofondis::operator=(ResultatsApprofondis&& autre) noexcept {
    if (this != &autre) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_archive = std::move(autre.m_archive);
        m_texte = std::move(autre.m_texte);
        m_champs = autre.m_champs;
        m_motif = std::move(autre.m_motif);
        m_fd = std::exchange(autre.m_fd, -1);
        m_identite = autre.m_identite;
        m_positions = std::move(autre.m_positions);
        m_erreur = std::move(autre.m_erreur);
    }
    return *this;
}

ResultatsApprofondis ResultatsApprofondis::cherche(const QString& archive, const QString& texte,
                                                   unsigned champs) {
    ResultatsApprofondis resultats;
    resultats.m_archive = archive;
    resultats.m_texte = texte;
    resultats.m_champs = champs;
    resultats.m_motif = PliageCasse::motif(texte);
    const auto& motif = resultats.m_motif;
    if (!motif || champs == 0)
        return resultats;
    resultats.m_fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC);
    if (resultats.m_fd < 0) {
        resultats.m_erreur = ErreurRangix::depuisErrno(errno, archive).description();
        return resultats;
    }
    // Taken first: a write during the scan shows too.
    resultats.m_identite = IdentiteFichier::deDescripteur(resultats.m_fd);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(resultats.m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    const ParcoursRecherche parcours(*motif, champs);
    // A large file is read in parts side by side; each part's lines follow
    // the previous part's, in archive order. Each thread takes the next part
    // left until none is: one that starts late, or is held up, leaves more
    // to the others.
    struct stat etat {};
    const qint64 taille = ::fstat(resultats.m_fd, &etat) == 0 ? BorneLecture::taille(etat) : 0;
    // Every core: the parts are only put end to end after, with nothing to merge.
    const int fils = LectureEnParties::filsPour(taille);
    if (fils > 1) {
        // Each part's own, alone on its cache line: the parts write there side by side.
        struct alignas(64) Partie {
            ParcoursRecherche::Bornes bornes;
            std::vector<qint64> trouvees;
            bool erreur = false;
        };
        const std::vector<qint64> debuts = LectureEnParties::debuts(
            resultats.m_fd, taille, fils * LectureEnParties::TronconsParFil);
        std::vector<Partie> lues(debuts.size());
        LectureEnParties::litTroncons(
            debuts, ParcoursRecherche::Fin, fils,
            [&](std::size_t p, qint64 debut, qint64 fin, QByteArray& octets) {
                try {
                    lues[p].bornes =
                        parcours.parcourt(resultats.m_fd, archive, debut, fin, lues[p].trouvees,
                                          octets, LectureEnParties::TamponCourt);
                } catch (...) {
                    lues[p].erreur = true;
                }
            });
        // The parts serve only when each ends where the next begins.
        bool jointes = true;
        for (std::size_t p = 0; p < lues.size(); ++p) {
            jointes =
                jointes && !lues[p].erreur &&
                (p + 1 == lues.size() || lues[p].bornes.suivant == lues[p + 1].bornes.premier);
        }
        if (jointes) {
            std::size_t total = 0;
            for (const Partie& p : lues)
                total += p.trouvees.size();
            resultats.m_positions.reserve(total);
            for (Partie& p : lues) {
                resultats.m_positions.insert(resultats.m_positions.end(), p.trouvees.begin(),
                                             p.trouvees.end());
                std::vector<qint64>().swap(p.trouvees);
            }
            return resultats;
        }
    }
    try {
        QByteArray octets;
        parcours.parcourt(resultats.m_fd, archive, 0, ParcoursRecherche::Fin, resultats.m_positions,
                          octets, LectureEnParties::TamponCourt);
    } catch (const std::exception& erreur) {
        resultats.m_erreur = description(erreur);
    }
    return resultats;
}

bool ResultatsApprofondis::relit(
    qsizetype indice, const std::function<void(const LecteurArchive::ChampsBruts&)>& prend) const {
    if (m_fd < 0 || indice < 0 || indice >= nombre())
        return false;
    // A file changed in place since the search may end short or hold anything
    // at that offset: the reader then fails, or reads another record, shown
    // only if it holds the text too. The middle of a record may read as one.
    const qint64 position = m_positions[static_cast<std::size_t>(indice)];
    if (perimes() && !peutCommencerUnEnregistrement(m_fd, position))
        return false;
    try {
        LecteurArchive lecteur(m_fd, m_archive, position, TamponLigne);
        if (lecteur.finFichier())
            return false;
        const LecteurArchive::ChampsBruts& bruts = lecteur.litBrut();
        if (!ParcoursRecherche::tient(bruts, m_champs, *m_motif))
            return false;
        prend(bruts);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::array<QString, 3>> ResultatsApprofondis::lit(qsizetype indice) const {
    std::array<QString, 3> noms;
    if (!relit(indice, [&](const LecteurArchive::ChampsBruts& bruts) {
            for (std::size_t i = 0; i < noms.size(); ++i)
                noms[i] = CodageArchive::decode(bruts[i]);
        }))
        return std::nullopt;
    return noms;
}

void ResultatsApprofondis::parcourt(
    const std::function<void(const LecteurArchive::ChampsBruts&)>& prend) const {
    if (m_fd < 0)
        return;
    // Past this gap, the next line is read on its own rather than read up to.
    constexpr qint64 Ecart = 1 << 16;
    std::optional<LecteurArchive> lecteur;
    const bool change = perimes();
    for (qsizetype i = 0; i < nombre(); ++i) {
        const qint64 position = m_positions[static_cast<std::size_t>(i)];
        if (change) {
            relit(i, prend);
            continue;
        }
        try {
            if (!lecteur || position < lecteur->position() ||
                position - lecteur->position() > Ecart)
                lecteur.emplace(m_fd, m_archive, position, Ecart);
            while (!lecteur->finFichier()) {
                const LecteurArchive::ChampsBruts& bruts = lecteur->litBrut();
                const qint64 debut = lecteur->debutEnregistrement();
                if (debut < position)
                    continue;
                if (debut == position && ParcoursRecherche::tient(bruts, m_champs, *m_motif))
                    prend(bruts);
                break;
            }
        } catch (const std::exception&) {
            lecteur.reset();
        }
    }
}

std::array<QString, 3> ResultatsApprofondis::noms(qsizetype indice) const {
    return lit(indice).value_or(std::array<QString, 3>{});
}

QString ResultatsApprofondis::ligne(qsizetype indice) const {
    const auto n = lit(indice);
    if (!n)
        return {};
    const QChar g = QLatin1Char('"');
    return g + (*n)[0] + g + g + (*n)[1] + g + g + (*n)[2] + g;
}

QString ResultatsApprofondis::ligneAffichee(qsizetype indice) const {
    const auto n = lit(indice);
    return n ? debutDeLigne(*n) : QString();
}

bool ResultatsApprofondis::perimes() const {
    return m_fd >= 0 && IdentiteFichier::deDescripteur(m_fd) != m_identite;
}

void ResultatsApprofondis::retire(qsizetype indice) {
    m_positions.erase(m_positions.begin() + indice);
}
