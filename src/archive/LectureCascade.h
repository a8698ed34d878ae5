#pragma once

#include "archive/BlocNoms.h"
#include "archive/ListesCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>

// One pass over the archive that reads what the lists show once it is loaded:
// the rubrique list (or one rubrique's catégorie list), the catégories of the
// first rubrique in the lists' order and the contents of its first catégorie.
// It touches no list, so that it may run on a thread of its own while the
// window is being built.
class LectureCascade {
public:
    // The lists' order: whether a comes before b.
    using Ordre = std::function<bool(const QString&, const QString&)>;

    // Reads the whole archive, or the records of the rubrique given as the
    // archive's bytes. An error ends the reading and is kept: what was read
    // before it still reaches the lists.
    LectureCascade(const QString& archive, const std::optional<QByteArray>& rubrique,
                   const Ordre& avant);

    // The whole archive read in parts side by side, each from a line end, when
    // the parts prove to join record to record; else, or on any error,
    // nothing: the archive is then read from its start.
    static std::optional<LectureCascade> enParties(const QString& archive, const Ordre& avant,
                                                   int parties);

    // Whether the reading went to the end of the file.
    bool entiere() const { return !m_erreur; }
    // Fills the lists as the cascade would have, then raises the reading's
    // error, if any.
    void remplit(ListesCatalogue& listes);

private:
    struct Passe;
    explicit LectureCascade(int haut);

    int m_haut;
    // The names of the rubrique and catégorie lists, each the first time it
    // is met; and which of them the list, once sorted, puts first.
    std::array<QStringList, 2> m_noms;
    std::array<QString, 2> m_premiers;
    BlocNoms m_contenus;
    std::exception_ptr m_erreur;
};
