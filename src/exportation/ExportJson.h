#pragma once

#include "exportation/EcritureExport.h"

// An array of objects, one a record, its members named after the record's
// fields, in UTF-8.
class ExportJson : public EcritureExport {
public:
    using EcritureExport::EcritureExport;

    void commence() override;
    void ecrit(const LecteurArchive::ChampsBruts& champs) override;
    void termine() override;

    // The members' names, in the fields' order.
    static const std::array<QByteArrayView, Enregistrement::NombreChamps>& noms();

private:
    bool m_premier = true;
};
