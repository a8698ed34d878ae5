#pragma once

#include <QString>

class QTextStream;

// The exports of a generated archive, next to iconv converting the same file
// to UTF-8, and the peak memory of a process that only exports.
class BancExportation {
public:
    static void mesure(const QString& archive, int fois, QTextStream& sortie);
};
