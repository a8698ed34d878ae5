#pragma once

#include <cstddef>

// Memory for one large array whose size is known when it is made, taken from
// the system in large pages where it has them. The first write to each
// ordinary page is a fault the system must serve, and on some machines it
// costs more than the work done on the page: the sort keys of a list of
// hundreds of thousands of names, made at start-up, would pay thousands of
// them. Arrays smaller than a large page take ordinary memory.
class ZoneMemoire {
public:
    ZoneMemoire() = default;
    // Raises std::bad_alloc when the memory is not there.
    explicit ZoneMemoire(std::size_t octets);
    ~ZoneMemoire();
    ZoneMemoire(ZoneMemoire&& autre) noexcept;
    ZoneMemoire& operator=(ZoneMemoire&& autre) noexcept;
    ZoneMemoire(const ZoneMemoire&) = delete;
    ZoneMemoire& operator=(const ZoneMemoire&) = delete;

    // Asks large pages for the part of memory already taken (a reserved
    // list's) that they can cover; without them, nothing changes.
    static void conseilleGrandesPages(const void* debut, std::size_t octets);

    void* donnees() const { return m_donnees; }
    std::size_t taille() const { return m_taille; }
    // Whether the memory came straight from the system, in large pages if it
    // has them.
    bool projetee() const { return m_projetee; }

private:
    void libere() noexcept;

    void* m_donnees = nullptr;
    std::size_t m_taille = 0;
    bool m_projetee = false;
};
