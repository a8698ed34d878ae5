/*
 * Rewrites a damaged archive as ExamenArchive walks it: each lone line end becomes CR LF, and each
 * damaged stretch is left out up to the next line that starts a whole record. Copie writes the
 * kept byte ranges into a RemplacementFichier. montre and Perte::description tell the user what
 * was left out, and Bilan sums up the repair. The damaged file is kept under a free name before
 * the new one takes its place.
 */
#include "archive/ReparationArchive.h"

#include "archive/CodageArchive.h"
#include "archive/LignesArchive.h"
#include "archive/ModuleArchive.h"
#include "archive/PassageEnregistrements.h"
#include "archive/VerrouArchive.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/RemplacementFichier.h"
#include "plateforme/ServicesFichiers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// How much of a stretch left out is shown: its first lines, each cut short.
constexpr int LignesMontrees = 3;
constexpr qsizetype LongueurMontree = 80;
// 3 lines of 82 bytes, times 4: at most 984 bytes are read per stretch.
constexpr qsizetype OctetsLus = LignesMontrees * (LongueurMontree + 2) * 4;

QString pluriel(qint64 nombre, const QString& singulier, const QString& plurielle) {
    // Any count below two takes the singular, so both 0 and 1 read as singular.
    return QStringLiteral("%1 %2").arg(nombre).arg(nombre < 2 ? singulier : plurielle);
}

// Writes the new archive: the file's bytes copied range by range.
class Copie {
public:
    Copie(int source, const QString& chemin, RemplacementFichier& cible)
        : m_source(source), m_chemin(chemin), m_cible(cible), m_tampon(1 << 20, Qt::Uninitialized) {
    }

    void copie(qint64 debut, qint64 fin) {
        while (debut < fin) {
            const ssize_t lus = PassageEnregistrements::lit(
                m_source, m_tampon.data(), qMin<qint64>(m_tampon.size(), fin - debut), debut);
            if (lus < 0)
                throw ErreurRangix::depuisErrno(errno, m_chemin);
            // The file ends before the range does; this is raised as an input error rather than
            // treated as a short copy.
            if (lus == 0)
                throw ErreurRangix::depuisErrno(EIO, m_chemin);
            m_cible.ecrit(m_tampon.constData(), lus);
            debut += lus;
        }
    }
    void finDeLigne() { m_cible.ecrit("\r\n", 2); }

private:
    int m_source;
    QString m_chemin;
    RemplacementFichier& m_cible;
    QByteArray m_tampon;
};

// The first lines of a stretch, as the user reads them.
void montre(int fd, const QString& chemin, ReparationArchive::Perte& perte) {
    // Never more than the stretch itself, so a 10-byte stretch reads 10 bytes.
    QByteArray octets(qMin<qint64>(OctetsLus, perte.fin - perte.debut), Qt::Uninitialized);
    const ssize_t lus = PassageEnregistrements::lit(fd, octets.data(), octets.size(), perte.debut);
    if (lus < 0)
        throw ErreurRangix::depuisErrno(errno, chemin);
    octets.truncate(lus);
    // CR LF, a lone CR and a lone LF all end a line alike.
    octets.replace("\r\n", "\n");
    octets.replace('\r', '\n');
    QList<QByteArray> lignes = octets.split('\n');
    // A line end closes the stretch: it starts no line of its own.
    if (lignes.size() > 1 && lignes.constLast().isEmpty() && lus == perte.fin - perte.debut)
        lignes.removeLast();
    const qint64 total = perte.derniereLigne - perte.premiereLigne + 1;
    for (qsizetype i = 0; i < lignes.size() && i < LignesMontrees; ++i) {
        QString texte = CodageArchive::decode(lignes.at(i));
        // Cut to 80 characters, with an ellipsis marking the cut.
        if (texte.size() > LongueurMontree)
            texte = texte.left(LongueurMontree) + QStringLiteral("…");
        perte.lignes << texte;
    }
    perte.autresLignes = qMax<qint64>(0, total - perte.lignes.size());
}

// The damaged file kept under its new name, the very bytes of the
// archive: a second name for the same file where the file system allows.
void gardeEndommagee(const QString& archive, const QString& endommagee) {
    const QByteArray source = QFile::encodeName(archive);
    const QByteArray cible = QFile::encodeName(endommagee);
    // A hard link to the file itself, following a symbolic link given as archive; linkat fails
    // when endommagee already exists.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, cible.constData(), AT_SYMLINK_FOLLOW) == 0)
        return;
    const int erreur = errno;
    // Only errors saying that a link cannot be made here fall back to a copy; any other error,
    // such as the name being taken, is raised.
    if (erreur != EXDEV && erreur != EPERM && erreur != EOPNOTSUPP && erreur != EMLINK &&
        erreur != ENOSYS)
        throw ErreurRangix::depuisErrno(erreur, endommagee);
    // No second name here: a copy, under a name nobody has taken since.
    auto copie = ServicesFichiers::prepareCopie(archive, endommagee);
    if (ServicesFichiers::existe(endommagee))
        throw ErreurRangix::depuisErrno(EEXIST, endommagee);
    copie->valide();
}
} // namespace

QString ReparationArchive::Perte::description() const {
    // fin is exclusive: debut 500 and fin 501 make one byte, shown as octet 500.
    QString lieu = premiereLigne == derniereLigne
                       ? QStringLiteral("ligne %1").arg(premiereLigne)
                       : QStringLiteral("lignes %1 à %2").arg(premiereLigne).arg(derniereLigne);
    lieu += fin - debut == 1 ? QStringLiteral(", octet %1").arg(debut)
                             : QStringLiteral(", octets %1 à %2").arg(debut).arg(fin - 1);
    QStringList textes;
    for (const QString& ligne : lignes)
        textes << (ligne.isEmpty() ? QStringLiteral("« »")
                                   : QStringLiteral("« ") + ligne + QStringLiteral(" »"));
    QString texte = textes.join(QLatin1Char(' '));
    if (autresLignes > 0)
        texte += QStringLiteral(" et ") + pluriel(autresLignes, QStringLiteral("ligne de plus"),
                                                  QStringLiteral("lignes de plus"));
    return lieu + QStringLiteral(" : ") + texte;
}

QString ReparationArchive::Bilan::resume() const {
    QString texte = pluriel(gardes, QStringLiteral("enregistrement gardé"),
                            QStringLiteral("enregistrements gardés"));
    texte += nombrePertes == 0 ? QStringLiteral(", rien laissé de côté")
                               : QStringLiteral(", ") +
                                     pluriel(nombrePertes, QStringLiteral("passage laissé de côté"),
                                             QStringLiteral("passages laissés de côté"));
    if (finsDeLigne > 0)
        texte += QStringLiteral(", ") + pluriel(finsDeLigne,
                                                QStringLiteral("fin de ligne remise en CR LF"),
                                                QStringLiteral("fins de ligne remises en CR LF"));
    return texte;
}

QString ReparationArchive::nomEndommagee(const QString& archive) {
    const QString nom = archive + QStringLiteral(".endommagee");
    QString essai = nom;
    // Tries archive.endommagee, then .endommagee-2, -3 and so on, until neither check finds the
    // name.
    for (int i = 2; ServicesFichiers::existe(essai) || QFile::exists(essai); ++i)
        essai = nom + QStringLiteral("-%1").arg(i);
    return essai;
}

ReparationArchive::Bilan ReparationArchive::repare(const QString& archive) {
    // The lock is held for the whole repair, until the return or a throw.
    const auto verrou = ModuleArchive::VerrouEcriture(archive);
    Bilan bilan;
    ExamenArchive examen(archive);
    // Past the byte-order mark, if any: the new archive goes without one.
    qint64 garde = examen.position();
    // No gap at all: nothing is written and the archive stays as it is.
    if (examen.avance()) {
        bilan.gardes = examen.enregistrements();
        bilan.examen.enregistrements = bilan.gardes;
        return bilan;
    }
    const int fd = examen.descripteur();
    bilan.examen.enregistrements = examen.enregistrements();
    bilan.examen.ecart = examen.ecart();
    bilan.examen.ligne = LignesArchive(fd, archive).ligne(examen.ecart().octet);
    // The stretches left out come in the file's order.
    LignesArchive lignes(fd, archive);

    RemplacementFichier nouvelle(archive);
    Copie copie(fd, archive, nouvelle);
    // The first turn handles the gap where the avance above stopped; each later turn takes the gap
    // of the next avance, until avance returns true at the end.
    for (bool fin = false; !fin; fin = examen.avance()) {
        const ExamenArchive::Ecart ecart = examen.ecart();
        if (ecart.sorte == ExamenArchive::Sorte::FinDeLigneSeule) {
            // Keeps the bytes up to the bad line end, writes CR LF in its place, and resumes after
            // it.
            copie.copie(garde, ecart.octet);
            copie.finDeLigne();
            ++bilan.finsDeLigne;
            garde = ecart.finEnregistrement;
            examen.accepte();
            continue;
        }
        copie.copie(garde, ecart.debutEnregistrement);
        // Read on from the next line that starts a whole record.
        qint64 reprise = examen.ligneSuivante(ecart.debutEnregistrement);
        while (reprise < examen.taille() && !examen.commenceEnregistrement(reprise))
            reprise = examen.ligneSuivante(reprise);
        Perte perte;
        perte.debut = ecart.debutEnregistrement;
        // The stretch ends where reading resumes, or at the file's end.
        perte.fin = qMin(reprise, examen.taille());
        // Every stretch is counted, but only the first PertesDetaillees get line numbers and text.
        if (++bilan.nombrePertes <= PertesDetaillees) {
            perte.premiereLigne = lignes.ligne(perte.debut);
            perte.derniereLigne = lignes.ligne(perte.fin - 1);
            montre(fd, archive, perte);
            bilan.pertes << perte;
        }
        garde = perte.fin;
        // The examination resumes at the same byte as the copy.
        examen.repart(perte.fin);
    }
    copie.copie(garde, examen.position());
    // The last record gets the CR LF it lacked.
    if (examen.sansFinDeLigne())
        copie.finDeLigne();
    bilan.gardes = examen.enregistrements();

    bilan.endommagee = nomEndommagee(archive);
    // The damaged bytes get their new name before the archive is replaced, so they stay reachable
    // whatever the replacement does.
    gardeEndommagee(archive, bilan.endommagee);
    try {
        nouvelle.valide();
    } catch (const ErreurRangix& erreur) {
        // Not in place: the archive is as it was, its second name goes.
        if (!erreur.ecritureFaite())
            ::unlink(QFile::encodeName(bilan.endommagee).constData());
        throw;
    }
    bilan.reparee = true;
    return bilan;
}
