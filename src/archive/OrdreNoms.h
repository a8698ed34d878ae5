#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// The order of the sorted lists, as a French reader expects: letters compare
// without their accents and case first (œ as "oe", ß as "ss"), spaces before
// punctuation and symbols, then digits, then letters; among names equal so
// far, the accents decide, then the case (small letters first), then the
// exact text, so that the order is total. Weights come from a table, not from
// a collation library: a list of hundreds of thousands of names sorts at
// once.
class OrdreNoms {
public:
    static bool avant(QStringView a, QStringView b);
    static void trie(QStringList& noms);
    // The indices 0 .. nombre-1 in the order of the names that nom gives. A
    // long list is weighed on several threads: nom is then called from them
    // at once, and what it returns must stay valid until its thread's next
    // call but one.
    static std::vector<quint32> ordre(qsizetype nombre,
                                      const std::function<QStringView(qsizetype)>& nom);
    // The same over names given as the archive's bytes, one per character.
    static std::vector<quint32> ordreOctets(qsizetype nombre,
                                            const std::function<QByteArrayView(qsizetype)>& nom);
    // Where a name goes among names already in order: after its equals.
    static qsizetype position(const QStringList& noms, QStringView nom);
};
