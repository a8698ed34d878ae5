#include "archive/BlocNoms.h"

#include "archive/CodageArchive.h"

#include <algorithm>

void BlocNoms::ajoute(QStringView nom) {
    m_texte.append(nom);
    m_debuts.push_back(m_texte.size());
}

void BlocNoms::ajouteOctets(QByteArrayView octets) {
    const qsizetype debut = m_texte.size();
    // Room grows by half each time: few copies, and untouched room costs no
    // memory.
    if (debut + octets.size() > m_texte.capacity())
        m_texte.reserve(
            std::max(m_texte.capacity() + m_texte.capacity() / 2, debut + octets.size() + 4096));
    m_texte.resize(debut + octets.size());
    CodageArchive::decode(octets, reinterpret_cast<char16_t*>(m_texte.data()) + debut);
    m_debuts.push_back(m_texte.size());
}

void BlocNoms::vide() {
    m_texte.clear();
    m_debuts.assign(1, 0);
}

QStringList BlocNoms::liste() const {
    QStringList noms;
    noms.reserve(nombre());
    for (qsizetype i = 0; i < nombre(); ++i)
        noms << nom(i).toString();
    return noms;
}
