#pragma once

#include <cstdint>
#include <vector>

class ReserveNoms;

// The main window's order (OrdreNoms) over names held as the archive's bytes:
// a million names are ranked without holding a decoded copy of each.
class OrdreRapide {
public:
    // The numbers of the names, in order.
    static std::vector<std::int32_t> ordonne(const ReserveNoms& noms);
};
