#include "plateforme/ZoneMemoire.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr std::size_t GrandePage = std::size_t(2) << 20;

std::size_t arrondie(std::size_t octets) {
    return (octets + GrandePage - 1) / GrandePage * GrandePage;
}
} // namespace

ZoneMemoire::ZoneMemoire(std::size_t octets) : m_taille(octets) {
    if (octets == 0)
        return;
    if (octets < GrandePage) {
        m_donnees = std::malloc(octets);
        if (!m_donnees)
            throw std::bad_alloc();
        return;
    }
    // Large pages need an aligned start: a page more, and the ends let go.
    const std::size_t utile = arrondie(octets);
    void* brut = ::mmap(nullptr, utile + GrandePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (brut == MAP_FAILED)
        throw std::bad_alloc();
    auto* debut = static_cast<char*>(brut);
    auto* alignee = reinterpret_cast<char*>(
        (reinterpret_cast<std::uintptr_t>(debut) + GrandePage - 1) & ~(GrandePage - 1));
    if (alignee > debut)
        ::munmap(debut, static_cast<std::size_t>(alignee - debut));
    if (debut + GrandePage > alignee)
        ::munmap(alignee + utile, static_cast<std::size_t>(debut + GrandePage - alignee));
    // The end that does not fill a large page takes ordinary ones, so that
    // nothing is wasted. Without large pages the advice fails, and ordinary
    // pages serve throughout.
    ::madvise(alignee, octets / GrandePage * GrandePage, MADV_HUGEPAGE);
    m_donnees = alignee;
    m_projetee = true;
}

void ZoneMemoire::conseilleGrandesPages(const void* debut, std::size_t octets) {
    const auto adresse = reinterpret_cast<std::uintptr_t>(debut);
    const std::uintptr_t premiere = (adresse + GrandePage - 1) & ~(GrandePage - 1);
    const std::uintptr_t fin = (adresse + octets) & ~(GrandePage - 1);
    if (fin > premiere)
        ::madvise(reinterpret_cast<void*>(premiere), fin - premiere, MADV_HUGEPAGE);
}

ZoneMemoire::~ZoneMemoire() {
    libere();
}

ZoneMemoire::ZoneMemoire(ZoneMemoire&& autre) noexcept
    : m_donnees(std::exchange(autre.m_donnees, nullptr)),
      m_taille(std::exchange(autre.m_taille, 0)),
      m_projetee(std::exchange(autre.m_projetee, false)) {}

ZoneMemoire& ZoneMemoire::operator=(ZoneMemoire&& autre) noexcept {
    if (this != &autre) {
        libere();
        m_donnees = std::exchange(autre.m_donnees, nullptr);
        m_taille = std::exchange(autre.m_taille, 0);
        m_projetee = std::exchange(autre.m_projetee, false);
    }
    return *this;
}

void ZoneMemoire::libere() noexcept {
    if (m_projetee)
        ::munmap(m_donnees, arrondie(m_taille));
    else
        std::free(m_donnees);
    m_donnees = nullptr;
    m_taille = 0;
    m_projetee = false;
}
