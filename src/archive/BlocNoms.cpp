#include "archive/BlocNoms.h"

#include "archive/CodageArchive.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Pieces double from a small first one, so that a short list wastes little,
// up to 2 MB: a long list takes few allocations.
constexpr qsizetype PremierMorceau = qsizetype(1) << 13;
constexpr qsizetype DernierMorceau = qsizetype(1) << 21;
} // namespace

char* BlocNoms::place(qsizetype taille) {
    if (m_morceaux.empty() || m_morceaux.back().taille + taille > m_morceaux.back().capacite) {
        const qsizetype suivant = m_morceaux.empty()
                                      ? PremierMorceau
                                      : std::min(DernierMorceau, m_morceaux.back().capacite * 2);
        const qsizetype capacite =
            taille > suivant ? (taille + PremierMorceau - 1) / PremierMorceau * PremierMorceau
                             : suivant;
        m_morceaux.push_back(
            {std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacite)), 0, capacite});
    }
    Morceau& morceau = m_morceaux.back();
    const qsizetype debut = morceau.taille;
    m_entrees.push_back((quint64(m_morceaux.size() - 1) << 32) | quint64(debut));
    morceau.taille += taille;
    return morceau.texte.get() + debut;
}

QString BlocNoms::texte(qsizetype indice) const {
    return CodageArchive::decode(octets(indice));
}

void BlocNoms::ajoute(QStringView nom) {
    ajouteOctets(CodageArchive::encode(nom.toString()));
}

void BlocNoms::ajouteOctets(QByteArrayView octets) {
    char* cible = place(octets.size());
    if (!octets.isEmpty())
        std::memcpy(cible, octets.data(), static_cast<size_t>(octets.size()));
}

void BlocNoms::ajoute(BlocNoms&& autres) {
    const quint64 decalage = quint64(m_morceaux.size()) << 32;
    m_entrees.reserve(m_entrees.size() + autres.m_entrees.size());
    for (const quint64 entree : autres.m_entrees)
        m_entrees.push_back(entree + decalage);
    for (Morceau& morceau : autres.m_morceaux)
        m_morceaux.push_back(std::move(morceau));
    autres.vide();
}

void BlocNoms::vide() {
    m_morceaux.clear();
    m_entrees.clear();
}

QStringList BlocNoms::liste() const {
    QStringList noms;
    noms.reserve(nombre());
    for (qsizetype i = 0; i < nombre(); ++i)
        noms << texte(i);
    return noms;
}
