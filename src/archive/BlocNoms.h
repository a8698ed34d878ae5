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
class BlocNoms {
public:
    qsizetype nombre() const { return static_cast<qsizetype>(m_entrees.size()); }
    bool estVide() const { return m_entrees.empty(); }
    QStringView nom(qsizetype indice) const {
        const auto i = static_cast<size_t>(indice);
        const quint64 entree = m_entrees[i];
        const Morceau& morceau = m_morceaux[entree >> 32];
        const qsizetype debut = static_cast<qsizetype>(entree & 0xFFFFFFFFu);
        const bool suivantIci =
            i + 1 < m_entrees.size() && (m_entrees[i + 1] >> 32) == (entree >> 32);
        const qsizetype fin =
            suivantIci ? static_cast<qsizetype>(m_entrees[i + 1] & 0xFFFFFFFFu) : morceau.taille;
        return QStringView(morceau.texte.get() + debut, fin - debut);
    }

    void ajoute(QStringView nom);
    // Adds a name given as the archive's bytes.
    void ajouteOctets(QByteArrayView octets);
    // Adds another block's names after these, taking its text as it stands.
    void ajoute(BlocNoms&& autres);
    void vide();
    QStringList liste() const;

private:
    // Room for a name of that many characters at the end of the last piece.
    char16_t* place(qsizetype taille);

    // Raw characters rather than a QString: growing a QString for each of
    // hundreds of thousands of names costs more than decoding them.
    struct Liberation {
        void operator()(char16_t* texte) const;
    };
    using Texte = std::unique_ptr<char16_t, Liberation>;
    struct Morceau {
        Texte texte;
        qsizetype taille = 0;
        qsizetype capacite = 0;
    };
    std::vector<Morceau> m_morceaux;
    // Each name's piece in the high half, its start in the low half.
    std::vector<quint64> m_entrees;
};
