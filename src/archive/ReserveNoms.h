#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

// Each distinct name once, as the archive's bytes, one after the other in a
// single block; a name is known by its number.
class ReserveNoms {
public:
    // The number of the name, which is added when it is new.
    std::int32_t ajoute(QByteArrayView nom);
    // Whether the name is met for the first time; it is kept then.
    bool nouveau(QByteArrayView nom);
    QByteArrayView nom(std::int32_t numero) const {
        const qsizetype debut = m_debuts[static_cast<std::size_t>(numero)];
        return QByteArrayView(m_octets.constData() + debut,
                              m_debuts[static_cast<std::size_t>(numero) + 1] - debut);
    }
    QString texte(std::int32_t numero) const;
    std::int32_t nombre() const { return static_cast<std::int32_t>(m_debuts.size()) - 1; }

private:
    std::int32_t ajouteSansChercher(QByteArrayView nom);
    void agrandit();

    QByteArray m_octets;
    std::vector<qsizetype> m_debuts{0};
    // Open addressing: numbers of names, -1 for a free slot.
    std::vector<std::int32_t> m_cases;
    std::int32_t m_dansLaTable = 0;
    // The name nouveau() last met: records of one name mostly follow each
    // other.
    std::int32_t m_dernier = -1;
};
