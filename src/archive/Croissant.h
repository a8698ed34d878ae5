#pragma once

#include "plateforme/ZoneMemoire.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// A growing array of plain values, in memory taken whole from the system
// (ZoneMemoire): a long list's, made at its size once it is known, lies in
// memory whose first touch costs little. It starts at Premiers values.
template <typename T, std::size_t Premiers = 64> class Croissant {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    T* data() { return static_cast<T*>(m_zone.donnees()); }
    const T* data() const { return static_cast<const T*>(m_zone.donnees()); }
    std::size_t size() const { return m_taille; }
    void clear() { m_taille = 0; }
    void reserve(std::size_t n) {
        if (n > capacite())
            realloue(n);
    }
    // Room for n more values at the end, which the caller writes.
    T* ajoute(std::size_t n) {
        if (m_taille + n > capacite())
            realloue(std::max({capacite() * 2, m_taille + n, Premiers}));
        T* place = data() + m_taille;
        m_taille += n;
        return place;
    }

private:
    std::size_t capacite() const { return m_zone.taille() / sizeof(T); }
    void realloue(std::size_t capacite) {
        ZoneMemoire zone(capacite * sizeof(T));
        if (m_taille)
            std::memcpy(zone.donnees(), m_zone.donnees(), m_taille * sizeof(T));
        m_zone = std::move(zone);
    }

    ZoneMemoire m_zone;
    std::size_t m_taille = 0;
};
