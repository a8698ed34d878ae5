#include "archive/BlocNoms.h"

#include "archive/CodageArchive.h"

#include <algorithm>
#include <cstring>

namespace {
// Large enough for few allocations, small enough to waste little.
constexpr qsizetype TailleMorceau = qsizetype(1) << 17;
} // namespace

char16_t* BlocNoms::place(qsizetype taille) {
    if (m_morceaux.empty() || m_morceaux.back().size() + taille > m_morceaux.back().capacity()) {
        m_morceaux.emplace_back();
        m_morceaux.back().reserve(std::max(TailleMorceau, taille));
    }
    QString& morceau = m_morceaux.back();
    const qsizetype debut = morceau.size();
    m_entrees.push_back((quint64(m_morceaux.size() - 1) << 32) | quint64(debut));
    // Within the room reserved: the piece does not move.
    morceau.resize(debut + taille);
    return reinterpret_cast<char16_t*>(morceau.data()) + debut;
}

void BlocNoms::ajoute(QStringView nom) {
    if (!nom.isEmpty())
        std::memcpy(place(nom.size()), nom.utf16(), static_cast<size_t>(nom.size()) * 2);
    else
        place(0);
}

void BlocNoms::ajouteOctets(QByteArrayView octets) {
    CodageArchive::decode(octets, place(octets.size()));
}

void BlocNoms::vide() {
    m_morceaux.clear();
    m_entrees.clear();
}

QStringList BlocNoms::liste() const {
    QStringList noms;
    noms.reserve(nombre());
    for (qsizetype i = 0; i < nombre(); ++i)
        noms << nom(i).toString();
    return noms;
}
