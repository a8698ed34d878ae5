#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>

// Finds a folded text in raw archive bytes, sixteen places at a time: a place
// is looked at closely only when its first and last bytes both fold to the
// text's. The bytes may cut across fields and records; the caller decides
// what a place found means.
class BalayageMotif {
public:
    // The text's folded bytes, not empty.
    explicit BalayageMotif(const QByteArray& plie);

    // The first place at or after depuis where the whole text stands inside
    // octets, or -1.
    qsizetype cherche(QByteArrayView octets, qsizetype depuis) const;
    qsizetype longueur() const { return m_plie.size(); }

private:
    // The bytes that fold to a given one; with more than two, none is kept
    // and that end is not used to pass places over.
    struct Variantes {
        std::array<char, 2> octets{};
        int nombre = 0;
    };
    static Variantes variantes(unsigned char plie);
    bool ici(const unsigned char* c) const;

    QByteArray m_plie;
    Variantes m_premier;
    Variantes m_dernier;
};
