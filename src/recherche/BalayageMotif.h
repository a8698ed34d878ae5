#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>

// Finds a folded text in raw archive bytes, many places at a time: a place is
// looked at closely only when two of its bytes, the text's least common ones,
// both fold to the text's. The bytes may cut across fields and records; the
// caller decides what a place found means.
class BalayageMotif {
public:
    // The text's folded bytes, not empty.
    explicit BalayageMotif(const QByteArray& plie);

    // The first place at or after depuis where the whole text stands inside
    // octets, or -1.
    qsizetype cherche(QByteArrayView octets, qsizetype depuis) const;
    qsizetype longueur() const { return m_plie.size(); }

    // The bytes that fold to a given one; with more than two, none is kept
    // and that byte of the text is not used to pass places over.
    struct Variantes {
        std::array<char, 2> octets{};
        int nombre = 0;
    };
    // One byte of the text that passes places over: its offset in the text
    // and the bytes that may stand there.
    struct Repere {
        qsizetype decalage = 0;
        Variantes variantes;
    };

private:
    static Variantes variantes(unsigned char plie);
    bool ici(const unsigned char* c) const;

    QByteArray m_plie;
    // Both the same when the text has a single byte to test; none when no
    // byte of it can be tested.
    Repere m_rare;
    Repere m_autre;
    bool m_filtre = false;
};
