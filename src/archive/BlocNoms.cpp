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
    oublieOrdre();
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
    if (m_segments.empty()) {
        m_segments.emplace_back();
        m_segments.back().entrees.reserve(static_cast<size_t>(m_prevus));
    }
    Segment& segment = m_segments.back();
    segment.entrees.push_back((quint64(m_morceaux.size() - 1 - segment.premierMorceau) << 32) |
                              quint64(debut));
    ++m_nombre;
    morceau.taille += taille;
    return morceau.texte.get() + debut;
}

QString BlocNoms::texte(qsizetype indice) const {
    return CodageArchive::decode(octets(indice));
}

void BlocNoms::ajoute(QStringView nom) {
    // Encoded in place: a character in two units takes one byte, the room
    // left over is given back.
    char* cible = place(nom.size());
    m_morceaux.back().taille -= nom.size() - CodageArchive::encode(nom, cible);
}

void BlocNoms::ajouteOctets(QByteArrayView octets) {
    char* cible = place(octets.size());
    if (!octets.isEmpty())
        std::memcpy(cible, octets.data(), static_cast<size_t>(octets.size()));
}

size_t BlocNoms::segmentDe(qsizetype indice) const {
    // A block is made of few others: the parts of one reading.
    size_t s = m_segments.size() - 1;
    while (m_segments[s].debut > indice)
        --s;
    return s;
}

void BlocNoms::ajoute(BlocNoms&& autres) {
    if (autres.estVide())
        return;
    oublieOrdre();
    // A name added later goes into the last block's pieces, never before them.
    for (Segment& segment : autres.m_segments) {
        segment.debut += m_nombre;
        segment.premierMorceau += m_morceaux.size();
        m_segments.push_back(std::move(segment));
    }
    for (Morceau& morceau : autres.m_morceaux)
        m_morceaux.push_back(std::move(morceau));
    m_nombre += autres.m_nombre;
    autres.vide();
}

void BlocNoms::vide() {
    oublieOrdre();
    m_morceaux.clear();
    m_nombre = 0;
    if (m_prevus == 0 || m_segments.empty()) {
        m_segments.clear();
        return;
    }
    m_segments.resize(1);
    m_segments.front() = Segment{0, 0, std::move(m_segments.front().entrees)};
    m_segments.front().entrees.clear();
}

void BlocNoms::prevoit(qsizetype nombre) {
    m_prevus = nombre;
    if (!m_segments.empty())
        m_segments.back().entrees.reserve(static_cast<size_t>(nombre));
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
