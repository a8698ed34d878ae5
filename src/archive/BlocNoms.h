#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// Names kept end to end in a few large pieces of text, each known by its piece
// and where it starts there: a list of hundreds of thousands of names costs a
// few allocations, not one per name, and a piece once written never moves.
// The names are kept as the archive's bytes (one per character), decoded
// when asked: half the memory of decoded text, whose first touch is most of
// what filling a long list costs.
class BlocNoms {
public:
    qsizetype nombre() const { return m_nombre; }
    bool estVide() const { return m_nombre == 0; }
    QByteArrayView octets(qsizetype indice) const {
        const Segment& segment = m_segments[m_segments.size() == 1 ? 0 : segmentDe(indice)];
        const auto i = static_cast<size_t>(indice - segment.debut);
        const quint64 entree = segment.entrees[i];
        const Morceau& morceau = m_morceaux[segment.premierMorceau + (entree >> 32)];
        const qsizetype debut = static_cast<qsizetype>(entree & 0xFFFFFFFFu);
        const bool suivantIci =
            i + 1 < segment.entrees.size() && (segment.entrees[i + 1] >> 32) == (entree >> 32);
        const qsizetype fin = suivantIci
                                  ? static_cast<qsizetype>(segment.entrees[i + 1] & 0xFFFFFFFFu)
                                  : morceau.taille;
        return QByteArrayView(morceau.texte.get() + debut, fin - debut);
    }
    QString texte(qsizetype indice) const;

    // A character the code page lacks is kept as the archive would write it.
    void ajoute(QStringView nom);
    // Adds a name given as the archive's bytes.
    void ajouteOctets(QByteArrayView octets);
    // Adds another block's names after these, taking its text and its list of
    // names as they stand: nothing is copied.
    void ajoute(BlocNoms&& autres);
    void vide();
    QStringList liste() const;
    // Room in the list of names for that many, taken at once and kept when
    // the block is emptied: a list that grows copies itself each time it
    // doubles, and memory written for the first time is much of what a long
    // list costs. Room never written costs address space only.
    void prevoit(qsizetype nombre);

    // The names' numbers in the lists' order (OrdreNoms), when whoever filled
    // the block weighed them as they came; any change to the names forgets it.
    void fixeOrdre(std::vector<quint32>&& ordre);
    bool ordreConnu() const { return m_ordreConnu; }
    std::vector<quint32> prendOrdre();

private:
    // Room for a name of that many bytes at the end of the last piece.
    char* place(qsizetype taille);
    void oublieOrdre();

    // Raw bytes rather than a QByteArray: growing a QByteArray for each of
    // hundreds of thousands of names costs more than copying them.
    using Texte = std::unique_ptr<char[]>;
    struct Morceau {
        Texte texte;
        qsizetype taille = 0;
        qsizetype capacite = 0;
    };
    // The names of one block taken whole: each name's piece, counted from the
    // block's first, in the high half, its start in the low half.
    struct Segment {
        qsizetype debut = 0;
        size_t premierMorceau = 0;
        std::vector<quint64> entrees;
    };
    size_t segmentDe(qsizetype indice) const;

    std::vector<Morceau> m_morceaux;
    std::vector<Segment> m_segments;
    qsizetype m_nombre = 0;
    qsizetype m_prevus = 0;
    std::vector<quint32> m_ordre;
    bool m_ordreConnu = false;
};
