#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Names kept end to end in one text, each known by where it starts: a list of
// hundreds of thousands of names costs two allocations, not one per name.
class BlocNoms {
public:
    qsizetype nombre() const { return static_cast<qsizetype>(m_debuts.size()) - 1; }
    bool estVide() const { return nombre() == 0; }
    QStringView nom(qsizetype indice) const {
        const auto debut = m_debuts[static_cast<size_t>(indice)];
        return QStringView(m_texte).mid(debut, m_debuts[static_cast<size_t>(indice) + 1] - debut);
    }

    void ajoute(QStringView nom);
    // Adds a name given as the archive's bytes.
    void ajouteOctets(QByteArrayView octets);
    void vide();
    QStringList liste() const;

private:
    QString m_texte;
    std::vector<qsizetype> m_debuts{0};
};
