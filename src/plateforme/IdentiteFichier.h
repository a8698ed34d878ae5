#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct stat;

// What tells one state of a file from another: the archive is rewritten
// under a new name and renamed into place, or grown at its end, so that any
// change gives another inode, size or time of change.
class IdentiteFichier {
public:
    // Nothing when the file cannot be reached.
    static std::optional<IdentiteFichier> de(const QString& chemin);
    // The file open under the descriptor, whatever name it now has or lost.
    static std::optional<IdentiteFichier> deDescripteur(int fd);

    std::int64_t taille() const { return m_taille; }

    bool operator==(const IdentiteFichier&) const = default;

private:
    static IdentiteFichier depuis(const struct stat& etat);

    std::uint64_t m_peripherique = 0;
    std::uint64_t m_inode = 0;
    std::int64_t m_taille = 0;
    std::int64_t m_modification = 0; // ns
    std::int64_t m_changement = 0;   // ns
};
