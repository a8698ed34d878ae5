#pragma once

#include <QByteArrayView>
#include <QCollator>
#include <array>
#include <cstdint>
#include <vector>

class ReserveNoms;

// The main window's order of names (OrdreNoms), decided on the archive's bytes
// whenever the first letters that differ settle it, so that a million names
// sort without a collation key each. The collator decides the rest.
class OrdreRapide {
public:
    OrdreRapide();

    // The ranks of a name's first letters, packed: when both names have theirs
    // whole and they differ, they give the order without the names.
    struct Cle {
        std::array<std::uint64_t, 3> rangs{};
        bool complete = true;
    };
    Cle cle(QByteArrayView nom) const;

    bool avant(QByteArrayView a, QByteArrayView b) const;
    bool avant(const Cle& ca, QByteArrayView a, const Cle& cb, QByteArrayView b) const {
        if (ca.complete && cb.complete && ca.rangs != cb.rangs)
            return ca.rangs < cb.rangs;
        return avant(a, b);
    }
    // The numbers of the names, in order.
    std::vector<std::int32_t> ordonne(const ReserveNoms& noms) const;

private:
    bool parCollateur(QByteArrayView a, QByteArrayView b) const;

    // Each own collator: a collator is not shared between threads.
    QCollator m_collateur;
    // The rank of a byte's letter when case and accents are set aside; 0 for
    // the bytes that collation expands, ignores or that the rank cannot tell.
    const std::array<std::uint8_t, 256>& m_classes;
};
