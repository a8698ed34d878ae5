#include "importations/TableCsv.h"

#include "archive/CodageArchive.h"
#include "importations/DecoupageCsv.h"

QString TableCsv::champ(qsizetype ligne, qsizetype colonne) const {
    const qsizetype nombre = colonnes.size();
    return texte(
        DecoupageCsv::brut(m_octets, m_bornes.constData() + ligne * (nombre + 1), colonne, nombre));
}

void TableCsv::fixeOctets(QByteArray octets, TexteSepare::Codage decodage) {
    m_octets = std::move(octets);
    m_decodage = decodage;
}

QString TableCsv::texte(QByteArrayView brut) const {
    QByteArray tampon;
    const QByteArrayView octets = DecoupageCsv::propre(brut, tampon);
    switch (m_decodage) {
    case TexteSepare::Codage::Windows1252:
        return CodageArchive::decode(octets);
    case TexteSepare::Codage::Latin1:
        return QString::fromLatin1(octets);
    default:
        return QString::fromUtf8(octets);
    }
}

void TableCsv::ajoute(const qsizetype* bornes, qint64 ligneFichier) {
    for (qsizetype i = 0; i <= colonnes.size(); ++i)
        m_bornes.append(bornes[i]);
    m_lignes.append(ligneFichier);
}

void TableCsv::reserve(qsizetype lignes) {
    m_bornes.reserve(lignes * (colonnes.size() + 1));
    m_lignes.reserve(lignes);
}
