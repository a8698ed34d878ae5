#pragma once

#include "archive/Croissant.h"
#include "plateforme/ZoneMemoire.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <vector>

// Names kept end to end in a few large pieces of text, each known by where it
// starts in its piece: a list of hundreds of thousands of names costs a few
// allocations, not one per name, and a piece once written never moves.
// The names are kept as the archive's bytes (one per character), decoded
// when asked: half the memory of decoded text, whose first touch is most of
// what filling a long list costs.
class BlocNoms {
public:
    qsizetype nombre() const { return m_nombre; }
    bool estVide() const { return m_nombre == 0; }
    QByteArrayView octets(qsizetype indice) const {
        const Morceau& morceau = m_morceaux[m_morceaux.size() == 1 ? 0 : morceauDe(indice)];
        const auto i = static_cast<size_t>(indice - morceau.premier);
        const quint32* debuts = morceau.debuts.data();
        const quint32 fin = i + 1 < morceau.debuts.size() ? debuts[i + 1] : morceau.taille;
        return QByteArrayView(morceau.texte() + debuts[i], qsizetype(fin - debuts[i]));
    }
    QString texte(qsizetype indice) const;

    // A character the code page lacks is kept as the archive would write it.
    void ajoute(QStringView nom);
    // Adds a name given as the archive's bytes.
    void ajouteOctets(QByteArrayView octets);
    // Adds another block's names after these, taking its pieces as they
    // stand: nothing is copied.
    void ajoute(BlocNoms&& autres);
    void vide();
    QStringList liste() const;
    // Room for that many names of that many bytes in all, taken once the
    // names prove many and kept when the block is emptied: a list that grows
    // copies itself each time it doubles, and memory written for the first
    // time is much of what a long list costs. Room never written costs
    // address space only.
    void prevoit(qsizetype nombre, qsizetype octets = 0);

    // The names' numbers in the lists' order (OrdreNoms), when whoever filled
    // the block weighed them as they came; any change to the names forgets it.
    void fixeOrdre(std::vector<quint32>&& ordre);
    bool ordreConnu() const { return m_ordreConnu; }
    std::vector<quint32> prendOrdre();

private:
    // Room for a name of that many bytes at the end of the last piece.
    char* place(qsizetype taille);
    void oublieOrdre();

    // Text that never moves once written, and its names.
    struct Morceau {
        const char* texte() const { return static_cast<const char*>(zone.donnees()); }
        // The number in the block of the piece's first name.
        qsizetype premier = 0;
        ZoneMemoire zone;
        quint32 taille = 0;
        // Where each of its names starts in its text, four bytes a name.
        Croissant<quint32> debuts;
        // The room of a list expected long.
        bool grand = false;
    };
    size_t morceauDe(qsizetype indice) const;
    void ajouteMorceau(qsizetype taille);

    std::vector<Morceau> m_morceaux;
    qsizetype m_nombre = 0;
    qsizetype m_prevus = 0;
    qsizetype m_octetsPrevus = 0;
    std::vector<quint32> m_ordre;
    bool m_ordreConnu = false;
};
