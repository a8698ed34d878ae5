#pragma once

#include <QString>
#include <QStringList>

// The order of the sorted lists: as a French reader expects (case and accents
// weigh last), ties broken by the exact text so that the order is total.
class OrdreNoms {
public:
    static bool avant(const QString& a, const QString& b);
    static void trie(QStringList& noms);
    // Where a name goes among names already in order: after its equals.
    static qsizetype position(const QStringList& noms, const QString& nom);
};
