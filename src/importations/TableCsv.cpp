#include "importations/TableCsv.h"

QStringView TableCsv::champ(qsizetype ligne, qsizetype colonne) const {
    const qsizetype i = ligne * colonnes.size() + colonne;
    const qsizetype debut = m_debuts.at(i);
    const qsizetype fin = i + 1 < m_debuts.size() ? m_debuts.at(i + 1) : m_textes.size();
    return QStringView(m_textes).mid(debut, fin - debut);
}

void TableCsv::ajoute(const QStringList& champs, qint64 ligneFichier) {
    for (const QString& champ : champs) {
        m_debuts.append(m_textes.size());
        m_textes.append(champ);
    }
    m_lignes.append(ligneFichier);
}

void TableCsv::reserve(qsizetype lignes, qsizetype caracteres) {
    m_debuts.reserve(lignes * colonnes.size());
    m_lignes.reserve(lignes);
    m_textes.reserve(caracteres);
}
