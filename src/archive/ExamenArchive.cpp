/*
 * Checks an archive against the written record form in two gears. avance hands the buffered bytes
 * and the record count to PassageEnregistrements::compteTous, and falls back to analyse only where
 * that pass stops without finishing. analyse parses one record byte by byte through a separate 64
 * KiB window, and reports a whole record, the file's end or an Ecart. avance then either resumes
 * the buffer past it or stops there, with m_position and m_enregistrements moved together. examine
 * wraps one pass and turns the departure's byte offset into a line number.
 */
#include "archive/ExamenArchive.h"

#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "archive/Enregistrement.h"
#include "archive/LignesArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Passage = PassageEnregistrements;

// The buffer records are passed in (a quarter of a MiB reads less often than
// less, and stays in the cache better than more), and how far one record may
// grow it: a longer one is read on its own, through the window.
constexpr qsizetype Tampon = 1 << 18;
// Once the buffer holds Plafond bytes (4 MiB) with none of them passed, reading stops and the
// record is handed to analyse; Fenetre sizes analyse's own window.
constexpr qsizetype Plafond = 1 << 22;
constexpr qsizetype Fenetre = 1 << 16;
constexpr int NombreChamps = Enregistrement::NombreChamps;

// The bytes the reader skips after the last record; 0x1A closes many files written under DOS.
bool estEspaceFinal(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1a';
}

// Fields are numbered from 1; the number is clamped only for the name lookup, so 0 prints as "le
// champ 0 (rubrique)" and 8 as "le champ 8 (CD)".
QString nomChamp(int champ) {
    static const char* const noms[NombreChamps] = {
        "rubrique", "catégorie", "contenu", "ouvrir avec", "fichier", "commentaire", "CD"};
    return QStringLiteral("le champ %1 (%2)")
        .arg(champ)
        .arg(QString::fromUtf8(noms[qBound(1, champ, NombreChamps) - 1]));
}

// A byte as the user can read it in a sentence.
QString octetLisible(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ')
        return QStringLiteral("une espace");
    if (c == '\t')
        return QStringLiteral("une tabulation");
    if (u < 0x20 || u == 0x7F)
        return QStringLiteral("l'octet 0x%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    // Any other byte goes through the archive's codec as a one-byte text, between French quotes.
    return QStringLiteral("« ") + CodageArchive::decode(QByteArrayView(&c, 1)) +
           QStringLiteral(" »");
}
} // namespace

// Each kind reads its own members: champ, and trouve only for VirguleAttendue, FinDeLigneSeule and
// FinDeLigneAttendue.
QString ExamenArchive::Ecart::description() const {
    switch (sorte) {
    case Sorte::LigneVide:
        return QStringLiteral("une ligne vide sépare deux enregistrements");
    case Sorte::PasUnEnregistrement:
        return QStringLiteral("cette ligne n'est pas un enregistrement, elle ne commence pas par "
                              "un guillemet");
    case Sorte::ChampSansGuillemets:
        return nomChamp(champ) + QStringLiteral(" ne commence pas par un guillemet");
    case Sorte::FinDeLigneTropTot:
        return QStringLiteral("la ligne finit après %1 champs, il en faut %2")
            .arg(champ)
            .arg(NombreChamps);
    case Sorte::VirguleAttendue:
        return QStringLiteral("après %1 vient %2 au lieu d'une virgule")
            .arg(nomChamp(champ), octetLisible(trouve));
    case Sorte::TropDeChamps:
        return QStringLiteral("l'enregistrement a plus de %1 champs").arg(NombreChamps);
    // Only CR or LF is stored here, so any trouve other than LF means a lone CR.
    case Sorte::FinDeLigneSeule:
        return trouve == '\n'
                   ? QStringLiteral("l'enregistrement finit par un saut de ligne (LF) sans "
                                    "retour chariot (CR) avant")
                   : QStringLiteral("l'enregistrement finit par un retour chariot (CR) sans "
                                    "saut de ligne (LF) après");
    case Sorte::FinDeLigneAttendue:
        return QStringLiteral("après %1 vient %2 au lieu de la fin de ligne")
            .arg(nomChamp(champ), octetLisible(trouve));
    case Sorte::GuillemetFermantManquant:
        return QStringLiteral("le guillemet qui ouvre %1 n'est jamais fermé").arg(nomChamp(champ));
    // CoupeParLaFin leaves the switch to share the last return.
    case Sorte::CoupeParLaFin:
        break;
    }
    // champ counts the fields read whole, and French takes the singular for 0 and 1: champ 1 gives
    // "après 1 champ sur 7", champ 3 "après 3 champs sur 7".
    return QStringLiteral("le fichier finit au milieu d'un enregistrement, après %1 %2 sur %3")
        .arg(champ)
        .arg(champ < 2 ? QStringLiteral("champ") : QStringLiteral("champs"))
        .arg(NombreChamps);
}

QString ExamenArchive::Resultat::lieu() const {
    // Without a departure the offset shown is 0.
    const qint64 octet = ecart ? ecart->octet : 0;
    return QStringLiteral("à la ligne %1, octet %2, %3")
        .arg(ligne)
        .arg(octet)
        .arg(enregistrements == 0 ? QStringLiteral("avant tout enregistrement entier")
             : enregistrements == 1
                 ? QStringLiteral("après 1 enregistrement entier")
                 : QStringLiteral("après %1 enregistrements entiers").arg(enregistrements));
}

// On a departure the line is counted on the same open descriptor from the Ecart's byte offset; a
// whole file leaves ecart empty and ligne at 0.
ExamenArchive::Resultat ExamenArchive::examine(const QString& chemin) {
    ExamenArchive examen(chemin);
    Resultat resultat;
    const bool entiere = examen.avance();
    resultat.enregistrements = examen.enregistrements();
    if (!entiere) {
        resultat.ecart = examen.ecart();
        resultat.ligne = LignesArchive(examen.descripteur(), chemin).ligne(examen.ecart().octet);
    }
    return resultat;
}

ExamenArchive::ExamenArchive(const QString& chemin)
    : m_chemin(chemin), m_fenetre(Fenetre, Qt::Uninitialized) {
    // A FIFO would block the open, a device never end: neither is read.
    m_fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        throw ErreurRangix::depuisErrno(errno, chemin);
    struct stat etat {};
    // A constructor that throws runs no destructor, so the descriptor is closed by hand before
    // throwing.
    if (::fstat(m_fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw ErreurRangix::pasUnFichier(chemin);
    }
    m_taille = BorneLecture::taille(etat);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // The first buffer starts at offset 0.
    repart(0);
}

ExamenArchive::~ExamenArchive() {
    // The buffer was built on m_fd, so it is destroyed before the descriptor is closed.
    m_tampon.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

// Builds a fresh buffer from octet, passing m_octets and the Tampon size; m_position follows the
// new buffer's base, and the no-line-end flag is cleared.
void ExamenArchive::repart(qint64 octet) {
    m_tampon.emplace(m_fd, m_octets, octet, Tampon);
    m_position = m_tampon->base;
    m_sansFinDeLigne = false;
}

// Goes on from octet: in the buffer when it holds it, else from a new read.
void ExamenArchive::place(qint64 octet) {
    Passage::Tampon& t = *m_tampon;
    m_position = octet;
    // The buffer's end counts as inside it: octet == base + n sets r to n, with nothing unread
    // left in the buffer.
    if (octet >= t.base && octet <= t.base + t.n)
        t.r = octet - t.base;
    else
        repart(octet);
}

// Each turn lets compteTous pass the buffered records from r, stores where it stopped in r and
// m_position, and asks the buffer through apres what comes next.
bool ExamenArchive::avance() {
    for (;;) {
        Passage::Tampon& t = *m_tampon;
        const Passage::Arret arret = Passage::compteTous(t.donnees(), t.n, t.r, m_enregistrements);
        t.r = arret.r;
        m_position = t.base + t.r;
        const Passage::Tampon::Suite suite = t.apres(arret.fin);
        if (suite == Passage::Tampon::Suite::Termine)
            return true;
        // More is read only while that can make room: bytes already passed (r > 0) or a buffer
        // still under Plafond. A buffer filled from r = 0 by one unfinished record goes to analyse
        // instead.
        if (suite == Passage::Tampon::Suite::Lire && (t.r > 0 || t.n < Plafond)) {
            t.avance(m_fd, m_chemin);
            continue;
        }
        // Another form, the file's last bytes, or a record too long for the
        // buffer: one record on its own.
        const Issue issue = analyse(m_position);
        switch (issue.genre) {
        case Genre::Enregistrement:
            ++m_enregistrements;
            // place keeps the buffer when the record ended inside it.
            place(issue.fin);
            continue;
        case Genre::Fin:
            // fin >= 0 marks a last record without CR LF, counted here; fin < 0 means nothing or
            // only white space followed, and the count stays.
            if (issue.fin >= 0) {
                ++m_enregistrements;
                m_position = issue.fin;
                m_sansFinDeLigne = true;
            }
            return true;
        // position() stays at the start of the record the departure breaks, so a caller can
        // accepte() a lone-line-end record or repart() elsewhere.
        case Genre::Ecart:
            m_ecart = issue.ecart;
            return false;
        }
    }
}

// Resumes just past the line end that analyse stored in finEnregistrement; for every other kind of
// departure that member is 0.
void ExamenArchive::accepte() {
    ++m_enregistrements;
    place(m_ecart.finEnregistrement);
}

// Probes without moving: analyse reads only the window and touches neither the buffer, the count
// nor m_position.
bool ExamenArchive::commenceEnregistrement(qint64 octet) {
    const Issue issue = analyse(octet);
    return issue.genre == Genre::Enregistrement || (issue.genre == Genre::Fin && issue.fin >= 0) ||
           (issue.genre == Genre::Ecart && issue.ecart.sorte == Sorte::FinDeLigneSeule);
}

// A CR LF pair counts as one line end: for "ab\r\ncd" from 0 it returns 4. At the end of data it
// returns at least m_taille.
qint64 ExamenArchive::ligneSuivante(qint64 depuis) {
    for (qint64 p = depuis;; ++p) {
        const int c = octet(p);
        if (c < 0)
            return qMax(p, m_taille);
        if (c == '\n')
            return p + 1;
        if (c == '\r')
            return octet(p + 1) == '\n' ? p + 2 : p + 1;
    }
}

// The record that starts at debut, byte by byte: where it ends as the
// program writes it, or the first byte it could not have written.
ExamenArchive::Issue ExamenArchive::analyse(qint64 debut) {
    Issue issue;
    // Fills issue and returns it, so each branch ends in one return; finEnregistrement is left at
    // 0.
    const auto ecart = [&](Sorte sorte, qint64 ou, int champ, int trouve = 0) {
        issue.genre = Genre::Ecart;
        issue.ecart = {sorte, ou, debut, champ, static_cast<char>(trouve), 0};
        return issue;
    };
    qint64 p = debut;
    // Each turn starts at a field's opening quote: for "ab","c… starting at 100, q is 103, and the
    // comma at 104 sends p to 105.
    for (int i = 0; i < NombreChamps; ++i) {
        const int c = octet(p);
        if (c != '"') {
            if (i == 0) {
                // Before the first field, nothing left or only trailing white space is the file's
                // end with no record: issue keeps Fin with fin -1.
                if (c < 0 || resteBlanc(p))
                    return issue;
                return ecart(c == '\r' || c == '\n' ? Sorte::LigneVide : Sorte::PasUnEnregistrement,
                             p, 1, c);
            }
            // From the second field on, the end of data cuts the record: champ counts the i fields
            // already whole, and the offset given is the record's start.
            if (c < 0)
                return ecart(Sorte::CoupeParLaFin, debut, i);
            // A comma at the end of the line.
            if (c == '\r' || c == '\n')
                return ecart(Sorte::FinDeLigneTropTot, p, i, c);
            return ecart(Sorte::ChampSansGuillemets, p, i + 1, c);
        }
        // The first quote after the opening one closes the field.
        const qint64 q = guillemet(p + 1);
        if (q < 0)
            return ecart(Sorte::GuillemetFermantManquant, p, i + 1);
        const int s = octet(q + 1);
        // Fields 1 to 6 need a comma right after their closing quote; a line end there means the
        // record stopped short.
        if (i + 1 < NombreChamps) {
            if (s == ',') {
                p = q + 2;
                continue;
            }
            if (s < 0)
                return ecart(Sorte::CoupeParLaFin, debut, i + 1);
            return ecart(s == '\r' || s == '\n' ? Sorte::FinDeLigneTropTot : Sorte::VirguleAttendue,
                         q + 1, i + 1, s);
        }
        // Only CR LF after the seventh field makes a whole record, ending just past the LF.
        if (s == '\r' && octet(q + 2) == '\n') {
            issue.genre = Genre::Enregistrement;
            issue.fin = q + 3;
            return issue;
        }
        // The end of data, or only white space up to it, makes a last record: fin is just past its
        // closing quote. A final lone LF followed by the end lands here, before the
        // FinDeLigneSeule test.
        if (s < 0 || resteBlanc(q + 1)) {
            // The last record, as the reader takes it.
            issue.fin = q + 1;
            return issue;
        }
        if (s == ',')
            return ecart(Sorte::TropDeChamps, q + 1, NombreChamps, s);
        // A lone CR or LF with more data after it is a departure whose record is whole, so
        // finEnregistrement points just past that single byte.
        if (s == '\r' || s == '\n') {
            ecart(Sorte::FinDeLigneSeule, q + 1, NombreChamps, s);
            issue.ecart.finEnregistrement = q + 2;
            return issue;
        }
        return ecart(Sorte::FinDeLigneAttendue, q + 1, NombreChamps, s);
    }
    return issue;
}

bool ExamenArchive::charge(qint64 position) {
    // The window always starts at the byte asked for; a read of 0 bytes means the end of the file.
    m_debutFenetre = position;
    const ssize_t lus = Passage::lit(m_fd, m_fenetre.data(), m_fenetre.size(), position);
    if (lus < 0)
        throw ErreurRangix::depuisErrno(errno, m_chemin);
    m_nFenetre = lus;
    return lus > 0;
}

// A byte outside the window reloads it from that byte, so a forward scan reloads once per Fenetre
// bytes. The result is 0 to 255, or -1 past the end.
int ExamenArchive::octet(qint64 position) {
    if (position < m_debutFenetre || position >= m_debutFenetre + m_nFenetre) {
        if (!charge(position))
            return -1;
    }
    return static_cast<unsigned char>(m_fenetre.at(position - m_debutFenetre));
}

qint64 ExamenArchive::guillemet(qint64 depuis) {
    // octet(p) makes sure the window holds p; memchr then scans the rest of the window at once,
    // and p jumps past it to load the next one.
    for (qint64 p = depuis;;) {
        if (octet(p) < 0)
            return -1;
        const char* debut = m_fenetre.constData() + (p - m_debutFenetre);
        const qsizetype reste = m_nFenetre - (p - m_debutFenetre);
        if (const void* g = std::memchr(debut, '"', static_cast<size_t>(reste)))
            return p + (static_cast<const char*>(g) - debut);
        p += reste;
    }
}

// True at the end of data, so an empty rest counts as white space.
bool ExamenArchive::resteBlanc(qint64 depuis) {
    for (qint64 p = depuis;; ++p) {
        const int c = octet(p);
        if (c < 0)
            return true;
        if (!estEspaceFinal(c))
            return false;
    }
}
