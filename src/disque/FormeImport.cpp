/*
 * Writes import records and their size and date texts directly as archive bytes. Each helper
 * writes through a char pointer and returns the end pointer, so pieces chain by nesting, the
 * innermost being written first. Room is made for the longest possible result, and the array is
 * then cut back to what was written. The public ajoute overloads differ only in how the path is
 * written, and all go through the template.
 */
#include "disque/FormeImport.h"

#include "archive/CodageArchive.h"
#include "disque/DatesLocales.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {
// The longest comment: a size of 19 digits and its unit, the dash, and the
// longest day, month and year.
constexpr qsizetype CommentaireAuPlus = 96;

// 24 characters hold any qint64, sign included; no terminator is written.
char* ecritNombre(qint64 nombre, char* p) {
    return std::to_chars(p, p + 24, nombre).ptr;
}

char* ecritTexte(QByteArrayView texte, char* p) {
    return std::copy_n(texte.data(), texte.size(), p);
}

// 1 gives "1 octet", 500 gives "500 octets", and 1536 gives 1,5 Ko. 1048535 bytes is 1023.96 Ko,
// which rounds to 1024.0, so it is divided again and reads "1,0 Mo". Sizes beyond the last unit
// stay in To.
char* ecritTaille(qint64 octets, char* p) {
    if (octets < 1024)
        return ecritTexte(octets < 2 ? QByteArrayView(" octet") : QByteArrayView(" octets"),
                          ecritNombre(octets, p));
    static const std::array<const char*, 4> unites{" Ko", " Mo", " Go", " To"};
    double valeur = static_cast<double>(octets) / 1024.0;
    size_t unite = 0;
    // Rounded first, so that 1023,96 Ko reads 1,0 Mo and not 1024,0 Ko.
    while (std::round(valeur * 10.0) / 10.0 >= 1024.0 && unite + 1 < unites.size()) {
        valeur /= 1024.0;
        ++unite;
    }
    // QByteArray::number writes a '.' whatever the locale; it is turned into the comma the text
    // uses.
    QByteArray chiffres = QByteArray::number(valeur, 'f', 1);
    chiffres.replace('.', ',');
    return ecritTexte(unites[unite], ecritTexte(chiffres, p));
}

char* ecritDate(qint64 secondes, DatesLocales& dates, char* p) {
    // The months in the archive's code page.
    static const std::array<QByteArrayView, 12> mois{" janvier ",
                                                     " f\xE9vrier ",
                                                     " mars ",
                                                     " avril ",
                                                     " mai ",
                                                     " juin ",
                                                     " juillet ",
                                                     " ao\xFBt ",
                                                     " septembre ",
                                                     " octobre ",
                                                     " novembre ",
                                                     " d\xE9"
                                                     "cembre "};
    int annee = 0;
    int numero = 0;
    int jour = 0;
    // The month comes as 1 to 12 and indexes the table below after subtracting one.
    dates.jour(secondes, annee, numero, jour);
    p = jour == 1 ? ecritTexte("1er", p) : ecritNombre(jour, p);
    p = ecritTexte(mois[static_cast<size_t>(numero - 1)], p);
    return ecritNombre(annee, p);
}

char* ecritCommentaire(qint64 octets, qint64 secondes, DatesLocales& dates, char* p) {
    // " — " in the code page.
    return ecritDate(secondes, dates, ecritTexte(" \x97 ", ecritTaille(octets, p)));
}

QByteArray encode(const QString& texte) {
    return CodageArchive::encode(texte);
}
} // namespace

FormeImport::FormeImport(const QString& rubrique, const QString& categorie, const QString& nomCd)
    : m_tete('"' + encode(rubrique) + "\",\"" + encode(categorie) + "\",\""),
      m_fin("\",\"" + encode(nomCd) + "\"\r\n") {}

void FormeImport::taille(qint64 octets, QByteArray& sortie) {
    const qsizetype debut = sortie.size();
    sortie.resize(debut + CommentaireAuPlus);
    // The array keeps what it held before; only the room added past debut is cut to the written
    // length.
    sortie.resize(ecritTaille(octets, sortie.data() + debut) - sortie.constData());
}

void FormeImport::commentaire(qint64 octets, qint64 secondesDepuisEpoque, DatesLocales& dates,
                              QByteArray& sortie) {
    const qsizetype debut = sortie.size();
    sortie.resize(debut + CommentaireAuPlus);
    char* fin = ecritCommentaire(octets, secondesDepuisEpoque, dates, sortie.data() + debut);
    sortie.resize(fin - sortie.constData());
}

void FormeImport::ajoute(const PropositionImport::Ligne& ligne, DatesLocales& dates,
                         QByteArray& sortie) const {
    // The path written is the line's own nomFichier.
    ajoute(ligne, ligne.nomFichier, dates, sortie);
}

QByteArrayView FormeImport::ajoute(const PropositionImport::Ligne& ligne, QStringView nomFichier,
                                   DatesLocales& dates, QByteArray& sortie) const {
    // Room for the path is counted as one byte per UTF-16 unit of nomFichier.
    return ajoute(ligne, nomFichier.size(), dates, sortie,
                  [nomFichier](char* p) { return p + CodageArchive::encode(nomFichier, p); });
}

QByteArrayView FormeImport::ajoute(const PropositionImport::Ligne& ligne, QByteArrayView nomFichier,
                                   DatesLocales& dates, QByteArray& sortie) const {
    return ajoute(ligne, nomFichier.size(), dates, sortie,
                  [nomFichier](char* p) { return ecritTexte(nomFichier, p); });
}

template <typename EcritChemin>
QByteArrayView FormeImport::ajoute(const PropositionImport::Ligne& ligne, qsizetype cheminAuPlus,
                                   DatesLocales& dates, QByteArray& sortie,
                                   const EcritChemin& ecritChemin) const {
    // Written straight into room made once: a record is too short for each
    // of its pieces to grow the array.
    const qsizetype debut = sortie.size();
    // 6 counts the `","","` between the name and the path, and 3 the `","` before the comment. For
    // example, a head of 20, a name of 10, a path of 30 and an end of 15 give 20+10+6+30+3+96+15 =
    // 180 bytes at most.
    const qsizetype auPlus =
        m_tete.size() + ligne.nom.size() + 6 + cheminAuPlus + 3 + CommentaireAuPlus + m_fin.size();
    if (sortie.capacity() < debut + auPlus)
        sortie.reserve(std::max(sortie.capacity() * 2, debut + auPlus + 4096));
    sortie.resize(debut + auPlus);
    char* const nom = ecritTexte(m_tete, sortie.data() + debut);
    char* p = nom + CodageArchive::encode(QStringView(ligne.nom), nom);
    const qsizetype tailleNom = p - nom;
    // No program to open it with.
    p = ecritChemin(ecritTexte("\",\"\",\"", p));
    p = ecritTexte("\",\"", p);
    p = ecritCommentaire(ligne.taille, ligne.date, dates, p);
    p = ecritTexte(m_fin, p);
    sortie.resize(p - sortie.constData());
    // The view points into sortie, so any later change to sortie may leave it dangling.
    return QByteArrayView(sortie.constData() + debut + m_tete.size(), tailleNom);
}
