#pragma once

#include <QString>
#include <array>

// The result lines of a search as its window shows and acts on them, however
// they are kept.
class LignesResultats {
public:
    virtual ~LignesResultats();

    virtual qsizetype nombre() const = 0;
    // The result line: the three names, each between double quotes.
    virtual QString ligne(qsizetype indice) const = 0;
    // The line as a list draws it: only its beginning when it is long.
    virtual QString ligneAffichee(qsizetype indice) const = 0;
    virtual std::array<QString, 3> noms(qsizetype indice) const = 0;
    virtual void retire(qsizetype indice) = 0;

protected:
    // The line of these names as drawn, from their beginnings or their whole
    // texts: no long text is copied whole.
    static QString debutDeLigne(const std::array<QString, 3>& noms);
};
