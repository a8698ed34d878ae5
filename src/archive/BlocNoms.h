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
    qsizetype nombre() const { return static_cast<qsizetype>(m_entrees.size()); }
    bool estVide() const { return m_entrees.empty(); }
    QByteArrayView octets(qsizetype indice) const {
        const auto i = static_cast<size_t>(indice);
        const quint64 entree = m_entrees[i];
        const Morceau& morceau = m_morceaux[entree >> 32];
        const qsizetype debut = static_cast<qsizetype>(entree & 0xFFFFFFFFu);
        const bool suivantIci =
            i + 1 < m_entrees.size() && (m_entrees[i + 1] >> 32) == (entree >> 32);
        const qsizetype fin =
            suivantIci ? static_cast<qsizetype>(m_entrees[i + 1] & 0xFFFFFFFFu) : morceau.taille;
        return QByteArrayView(morceau.texte.get() + debut, fin - debut);
    }
    QString texte(qsizetype indice) const;

    // A character the code page lacks is kept as the archive would write it.
    void ajoute(QStringView nom);
    // Adds a name given as the archive's bytes.
    void ajouteOctets(QByteArrayView octets);
    // Adds another block's names after these, taking its text as it stands.
    void ajoute(BlocNoms&& autres);
    void vide();
    QStringList liste() const;

private:
    // Room for a name of that many bytes at the end of the last piece.
    char* place(qsizetype taille);

    // Raw bytes rather than a QByteArray: growing a QByteArray for each of
    // hundreds of thousands of names costs more than copying them.
    using Texte = std::unique_ptr<char[]>;
    struct Morceau {
        Texte texte;
        qsizetype taille = 0;
        qsizetype capacite = 0;
    };
    std::vector<Morceau> m_morceaux;
    // Each name's piece in the high half, its start in the low half.
    std::vector<quint64> m_entrees;
};
