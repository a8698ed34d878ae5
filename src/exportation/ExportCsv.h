#pragma once

#include "exportation/EcritureExport.h"

// A spreadsheet's file: UTF-8 with a byte-order mark (without it, spreadsheets
// read the accents in the system's code page), one header row, then one row
// a record, as RFC 4180 tells.
class ExportCsv : public EcritureExport {
public:
    using EcritureExport::EcritureExport;

    void commence() override;
    void ecrit(const LecteurArchive::ChampsBruts& champs) override;
    void termine() override;

private:
    void ecritChamp(QByteArrayView octets);
};
