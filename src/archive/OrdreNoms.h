#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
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
    // The order of names of which the first nombreTries are already in order:
    // the others are sorted (a long list on several threads, as ordre()
    // does), then merged among them in one pass, each after its equals.
    static std::vector<quint32> fusionneOctets(qsizetype nombreTries, qsizetype nombre,
                                               const std::function<QByteArrayView(qsizetype)>& nom);
    // The same, the others' order known already: nouveaux holds their numbers
    // from 0 in order. Merged in one pass, with no weighing.
    static std::vector<quint32>
    fusionneOrdonnes(qsizetype nombreTries, const std::vector<quint32>& nouveaux,
                     const std::function<QByteArrayView(qsizetype)>& nom);
    // Where a name goes among names already in order: after its equals.
    static qsizetype position(const QStringList& noms, QStringView nom);

    // What a name is, given its number: for the rare names that tie on every
    // letter, which their whole texts then tell apart.
    using TexteEntier = std::function<QString(qsizetype)>;

    // A share of a long list whose names are weighed as they come: a reading
    // on several threads weighs and sorts its share of a list as it reads it,
    // and the shares then merge. Each name is known by its number in the lot.
    class Lot {
    public:
        Lot();
        ~Lot();
        Lot(Lot&&) noexcept;
        Lot& operator=(Lot&&) noexcept;

        qsizetype nombre() const;
        // Room for that many names in all, taken at once.
        void prevoit(qsizetype nombre);
        void ajoute(QStringView nom);
        // A name given as the archive's bytes, one per character.
        void ajouteOctets(QByteArrayView nom);
        // Sorts the names added so far.
        void trie(const TexteEntier& texte);

        // The weighed names, known only to the order.
        struct Donnees;

    private:
        friend class OrdreNoms;
        std::unique_ptr<Donnees> d;
    };
    // The names of sorted lots in order, numbered lot after lot; equal names
    // in the order of their lots. A long merge runs on several threads, which
    // call texte at once.
    static std::vector<quint32> fusionne(const std::vector<const Lot*>& lots,
                                         const TexteEntier& texte);
};
