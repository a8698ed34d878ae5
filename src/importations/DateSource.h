#pragma once

#include <QStringView>
#include <QtGlobal>

// The dates other catalogues write, read as seconds since the epoch in local
// time; CatalogueImporte::DateInconnue when the text is none of them.
class DateSource {
public:
    // "2003-06-22 12:35:07", "2003.06.22 12:35", "Jun 22 12:35 2003", "Jun.22 12:35 2003".
    static qint64 cdcat(QStringView texte);
    static qint64 depuis(int annee, int mois, int jour, int heure, int minute, int seconde);
};
