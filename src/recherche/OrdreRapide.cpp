#include "recherche/OrdreRapide.h"

#include "archive/CodageArchive.h"
#include "archive/OrdreNoms.h"
#include "recherche/ReserveNoms.h"

#include <QString>
#include <array>

std::vector<std::int32_t> OrdreRapide::ordonne(const ReserveNoms& noms) {
    // Each name is decoded when the ordering asks for it. A thread of the
    // ordering never holds more than two at once (it compares a pair), so two
    // buffers of its own in turn serve.
    const std::vector<quint32> ordre =
        OrdreNoms::ordre(noms.nombre(), [&](qsizetype numero) -> QStringView {
            thread_local std::array<QString, 2> tampons;
            thread_local std::size_t tour = 0;
            QString& t = tampons[tour];
            tour ^= 1;
            CodageArchive::decode(noms.nom(static_cast<std::int32_t>(numero)), t);
            return t;
        });
    return std::vector<std::int32_t>(ordre.begin(), ordre.end());
}
