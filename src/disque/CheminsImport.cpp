#include "disque/CheminsImport.h"

#include "archive/CodageArchive.h"
#include "disque/TexteImport.h"

namespace {
// Encodes the text at the end of the bytes, its '/' written as '\'. A code
// page of one byte a character at most, whose '/' is the ASCII one.
void ajouteEncode(QStringView texte, QByteArray& octets) {
    const qsizetype debut = octets.size();
    octets.resize(debut + texte.size());
    char* const p = octets.data() + debut;
    const qsizetype ecrits = CodageArchive::encode(texte, p);
    for (qsizetype i = 0; i < ecrits; ++i)
        if (p[i] == '/')
            p[i] = '\\';
    octets.resize(debut + ecrits);
}
} // namespace

CheminsImport::CheminsImport(QStringView prefixe) {
    ajouteEncode(TexteImport::Lecteur, m_octets);
    m_octets += '\\';
    ajouteEncode(prefixe, m_octets);
    m_debutDossier = m_octets.size();
    m_debutNom = m_debutDossier;
}

QByteArrayView CheminsImport::encode(QStringView nomFichier) {
    // Written where the root's files go: the next one at the root finds
    // its folder, empty, in place.
    m_dossier.clear();
    m_debutNom = m_debutDossier;
    m_octets.resize(m_debutDossier + nomFichier.size());
    char* const p = m_octets.data() + m_debutDossier;
    m_octets.resize(m_debutDossier + CodageArchive::encode(nomFichier, p));
    return QByteArrayView(m_octets).sliced(m_debutDossier);
}

QByteArrayView CheminsImport::chemin(QStringView cheminRelatif) {
    const QStringView dossier = cheminRelatif.first(cheminRelatif.lastIndexOf(u'/') + 1);
    if (dossier != QStringView(m_dossier)) {
        m_dossier = dossier.toString();
        m_octets.resize(m_debutDossier);
        ajouteEncode(dossier, m_octets);
        m_debutNom = m_octets.size();
    }
    m_octets.resize(m_debutNom);
    ajouteEncode(cheminRelatif.sliced(dossier.size()), m_octets);
    return m_octets;
}
