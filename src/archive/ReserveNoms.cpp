#include "archive/ReserveNoms.h"

#include "archive/CodageArchive.h"

#include <cstring>
#include <string_view>

namespace {
std::size_t empreinte(QByteArrayView nom) {
    return std::hash<std::string_view>{}(
        std::string_view(nom.data(), static_cast<std::size_t>(nom.size())));
}
} // namespace

std::int32_t ReserveNoms::ajoute(QByteArrayView nom) {
    if ((m_dansLaTable + 1) * 2 >= static_cast<std::int32_t>(m_cases.size()))
        agrandit();
    const std::size_t masque = m_cases.size() - 1;
    for (std::size_t i = empreinte(nom) & masque;; i = (i + 1) & masque) {
        const std::int32_t numero = m_cases[i];
        if (numero < 0) {
            m_cases[i] = ajouteSansChercher(nom);
            ++m_dansLaTable;
            return m_cases[i];
        }
        const QByteArrayView connu = this->nom(numero);
        if (connu.size() == nom.size() &&
            std::memcmp(connu.data(), nom.data(), static_cast<std::size_t>(nom.size())) == 0)
            return numero;
    }
}

bool ReserveNoms::nouveau(QByteArrayView nom) {
    if (m_dernier >= 0 && this->nom(m_dernier) == nom)
        return false;
    const std::int32_t avant = nombre();
    m_dernier = ajoute(nom);
    return m_dernier == avant;
}

std::int32_t ReserveNoms::ajouteSansChercher(QByteArrayView nom) {
    m_octets.append(nom.data(), nom.size());
    m_debuts.push_back(m_octets.size());
    return nombre() - 1;
}

void ReserveNoms::agrandit() {
    std::vector<std::int32_t> cases(m_cases.empty() ? 64 : m_cases.size() * 2, -1);
    const std::size_t masque = cases.size() - 1;
    for (const std::int32_t numero : m_cases) {
        if (numero < 0)
            continue;
        std::size_t i = empreinte(nom(numero)) & masque;
        while (cases[i] >= 0)
            i = (i + 1) & masque;
        cases[i] = numero;
    }
    m_cases = std::move(cases);
}

QString ReserveNoms::texte(std::int32_t numero) const {
    return CodageArchive::decode(nom(numero));
}
