#include "archive/BlocNoms.h"

#include "archive/CodageArchive.h"

#include <algorithm>
#include <cstring>

namespace {
// Large enough for few allocations, small enough to waste little.
constexpr qsizetype TailleMorceau = qsizetype(1) << 17;
} // namespace

char16_t* BlocNoms::place(qsizetype taille) {
    if (m_morceaux.empty() || m_morceaux.back().taille + taille > m_morceaux.back().capacite) {
        const qsizetype capacite = std::max(TailleMorceau, taille);
        m_morceaux.push_back(
            {std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(capacite)), 0,
             capacite});
    }
    Morceau& morceau = m_morceaux.back();
    const qsizetype debut = morceau.taille;
    m_entrees.push_back((quint64(m_morceaux.size() - 1) << 32) | quint64(debut));
    morceau.taille += taille;
    return morceau.texte.get() + debut;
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
