#include "archive/BlocNoms.h"

#include "archive/CodageArchive.h"

#include <algorithm>
#include <cstring>

namespace {
// Pieces double from a small first one, so that a short list wastes little,
// up to 2 MB, a large page: a long list takes few allocations.
constexpr qsizetype PremierMorceau = qsizetype(1) << 13;
constexpr qsizetype DernierMorceau = qsizetype(1) << 21;
// A piece sized for the names expected is taken in address space only, but
// within reason: beyond this, pieces follow.
constexpr qsizetype MorceauPrevuAuPlus = qsizetype(1) << 26;
// Where a list expected long starts: a list that proves short touches no more.
constexpr qsizetype PetitMorceauPrevu = qsizetype(1) << 16;
} // namespace

void BlocNoms::ajouteMorceau(qsizetype taille) {
    const bool premier = m_morceaux.empty();
    // The bytes expected known, a short list stays in a small first piece,
    // and a long one goes on in a single piece of all that room, in large
    // pages: few of its pages are ever new to the process.
    const bool grand = !premier && m_octetsPrevus > PetitMorceauPrevu &&
                       std::none_of(m_morceaux.begin(), m_morceaux.end(),
                                    [](const Morceau& morceau) { return morceau.grand; });
    qsizetype capacite = 0;
    if (grand)
        capacite = std::min(m_octetsPrevus, MorceauPrevuAuPlus);
    else if (premier && m_octetsPrevus > 0)
        capacite = std::clamp(m_octetsPrevus, PremierMorceau, PetitMorceauPrevu);
    else
        capacite = premier
                       ? PremierMorceau
                       : std::min(DernierMorceau, qsizetype(m_morceaux.back().zone.taille()) * 2);
    if (taille > capacite)
        capacite = (taille + PremierMorceau - 1) / PremierMorceau * PremierMorceau;
    Morceau morceau;
    morceau.premier = m_nombre;
    morceau.zone = ZoneMemoire(static_cast<size_t>(capacite));
    morceau.grand = grand;
    if (grand || (premier && m_octetsPrevus == 0))
        morceau.debuts.reserve(static_cast<size_t>(m_prevus));
    m_morceaux.push_back(std::move(morceau));
}

char* BlocNoms::place(qsizetype taille) {
    oublieOrdre();
    if (m_morceaux.empty() ||
        m_morceaux.back().taille + taille > qsizetype(m_morceaux.back().zone.taille()))
        ajouteMorceau(taille);
    Morceau& morceau = m_morceaux.back();
    const quint32 debut = morceau.taille;
    *morceau.debuts.ajoute(1) = debut;
    ++m_nombre;
    morceau.taille += static_cast<quint32>(taille);
    return static_cast<char*>(morceau.zone.donnees()) + debut;
}

QString BlocNoms::texte(qsizetype indice) const {
    return CodageArchive::decode(octets(indice));
}

void BlocNoms::ajoute(QStringView nom) {
    // Encoded in place: a character in two units takes one byte, the room
    // left over is given back.
    char* cible = place(nom.size());
    m_morceaux.back().taille -=
        static_cast<quint32>(nom.size() - CodageArchive::encode(nom, cible));
}

void BlocNoms::ajouteOctets(QByteArrayView octets) {
    char* cible = place(octets.size());
    if (!octets.isEmpty())
        std::memcpy(cible, octets.data(), static_cast<size_t>(octets.size()));
}

size_t BlocNoms::morceauDe(qsizetype indice) const {
    // The last piece that starts at or before the name: a piece kept empty
    // (a block emptied, then put before another) holds none.
    const auto apres =
        std::upper_bound(m_morceaux.begin(), m_morceaux.end(), indice,
                         [](qsizetype i, const Morceau& morceau) { return i < morceau.premier; });
    return static_cast<size_t>(apres - m_morceaux.begin()) - 1;
}

void BlocNoms::ajoute(BlocNoms&& autres) {
    if (autres.estVide())
        return;
    oublieOrdre();
    // A name added later goes into the last block's last piece, never before.
    for (Morceau& morceau : autres.m_morceaux) {
        morceau.premier += m_nombre;
        m_morceaux.push_back(std::move(morceau));
    }
    m_nombre += autres.m_nombre;
    autres.m_morceaux.clear();
    autres.vide();
}

void BlocNoms::vide() {
    oublieOrdre();
    m_nombre = 0;
    if ((m_prevus == 0 && m_octetsPrevus == 0) || m_morceaux.empty()) {
        m_morceaux.clear();
        return;
    }
    // The room asked for stays, already written to once: the large piece if
    // taken, else the first.
    const auto grand = std::find_if(m_morceaux.begin(), m_morceaux.end(),
                                    [](const Morceau& morceau) { return morceau.grand; });
    if (grand != m_morceaux.end() && grand != m_morceaux.begin())
        std::swap(m_morceaux.front(), *grand);
    m_morceaux.erase(m_morceaux.begin() + 1, m_morceaux.end());
    Morceau& garde = m_morceaux.front();
    garde.premier = 0;
    garde.taille = 0;
    garde.debuts.clear();
}

void BlocNoms::prevoit(qsizetype nombre, qsizetype octets) {
    m_prevus = nombre;
    m_octetsPrevus = octets;
    if (m_morceaux.size() == 1)
        m_morceaux.back().debuts.reserve(static_cast<size_t>(nombre));
}

void BlocNoms::oublieOrdre() {
    if (!m_ordreConnu)
        return;
    m_ordre = {};
    m_ordreConnu = false;
}

void BlocNoms::fixeOrdre(std::vector<quint32>&& ordre) {
    Q_ASSERT(ordre.size() == static_cast<size_t>(m_nombre));
    m_ordre = std::move(ordre);
    m_ordreConnu = true;
}

std::vector<quint32> BlocNoms::prendOrdre() {
    std::vector<quint32> ordre = std::move(m_ordre);
    oublieOrdre();
    return ordre;
}

QStringList BlocNoms::liste() const {
    QStringList noms;
    noms.reserve(nombre());
    for (qsizetype i = 0; i < nombre(); ++i)
        noms << texte(i);
    return noms;
}
