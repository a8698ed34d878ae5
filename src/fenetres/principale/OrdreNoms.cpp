#include "fenetres/principale/OrdreNoms.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace {
const QCollator& collateur() {
    static const QCollator instance(QLocale(QLocale::French, QLocale::France));
    return instance;
}
} // namespace

bool OrdreNoms::avant(const QString& a, const QString& b) {
    const int ordre = collateur().compare(a, b);
    if (ordre != 0)
        return ordre < 0;
    return a < b;
}

void OrdreNoms::trie(QStringList& noms) {
    if (noms.size() < 64) {
        std::stable_sort(noms.begin(), noms.end(), avant);
        return;
    }
    // Long lists: compare precomputed keys rather than collate each pair.
    struct Cle {
        QCollatorSortKey cle;
        qsizetype indice;
    };
    std::vector<Cle> cles;
    cles.reserve(static_cast<size_t>(noms.size()));
    for (qsizetype i = 0; i < noms.size(); ++i)
        cles.push_back({collateur().sortKey(noms[i]), i});
    std::stable_sort(cles.begin(), cles.end(), [&](const Cle& a, const Cle& b) {
        const int ordre = a.cle.compare(b.cle);
        if (ordre != 0)
            return ordre < 0;
        return noms[a.indice] < noms[b.indice];
    });
    QStringList tries;
    tries.reserve(noms.size());
    for (const Cle& c : cles)
        tries << noms[c.indice];
    noms = std::move(tries);
}

qsizetype OrdreNoms::position(const QStringList& noms, const QString& nom) {
    return std::upper_bound(noms.begin(), noms.end(), nom, avant) - noms.begin();
}
