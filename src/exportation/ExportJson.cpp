#include "exportation/ExportJson.h"

const std::array<QByteArrayView, Enregistrement::NombreChamps>& ExportJson::noms() {
    static const std::array<QByteArrayView, Enregistrement::NombreChamps> noms = {
        "Rubrique", "Categorie", "Contenu", "OuvrirAvec", "NomFichier", "Commentaire", "NomCd"};
    return noms;
}

void ExportJson::commence() {
    ajoute("[");
}

void ExportJson::ecrit(const LecteurArchive::ChampsBruts& champs) {
    ajoute(m_premier ? QByteArrayView("\n{") : QByteArrayView(",\n{"));
    m_premier = false;
    for (qsizetype i = 0; i < qsizetype(champs.size()); ++i) {
        ajoute(i > 0 ? QByteArrayView(",\"") : QByteArrayView("\""));
        ajoute(noms()[i]);
        ajoute("\":\"");
        ajoute(champs[i], tableJson(false));
        ajoute("\"");
    }
    ajoute("}");
}

void ExportJson::termine() {
    ajoute(m_premier ? QByteArrayView("]\n") : QByteArrayView("\n]\n"));
    vide();
}
