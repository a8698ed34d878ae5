#include "exportation/ExportCsv.h"

namespace {
// Quoted fields hold the quote doubled.
const EcritureExport::Table& tableGuillemets() {
    static const EcritureExport::Table table = [] {
        EcritureExport::Table t = EcritureExport::tableUtf8();
        t['"'] = {{'"', '"'}, 2};
        return t;
    }();
    return table;
}

bool demandeGuillemets(QByteArrayView octets) {
    for (const char c : octets) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}
} // namespace

void ExportCsv::commence() {
    ajoute("\xEF\xBB\xBF"
           "Rubrique,Catégorie,Contenu,Ouvrir avec,Nom du fichier,Commentaire,Nom du CD\r\n");
}

void ExportCsv::ecritChamp(QByteArrayView octets) {
    if (!demandeGuillemets(octets)) {
        ajoute(octets, tableUtf8());
        return;
    }
    ajoute("\"");
    ajoute(octets, tableGuillemets());
    ajoute("\"");
}

void ExportCsv::ecrit(const LecteurArchive::ChampsBruts& champs) {
    for (qsizetype i = 0; i < qsizetype(champs.size()); ++i) {
        if (i > 0)
            ajoute(",");
        ecritChamp(champs[i]);
    }
    ajoute("\r\n");
}

void ExportCsv::termine() {
    vide();
}
