#pragma once

#include <QList>
#include <QString>

// rangix-cli run as a user runs it, process start included, next to grep on
// the same archives, with each run's peak memory.
class BancLigneCommande {
public:
    static void mesure(const QString& dossier, const QList<qint64>& tailles);
};
