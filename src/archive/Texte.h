#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Text helpers shared by the windows.
class Texte {
public:
    // One run of a text: its start and its length in UTF-16 units.
    struct Plage {
        qsizetype debut;
        qsizetype longueur;
    };

    // Removes the spaces (and only the spaces) at both ends.
    static QString Trim(const QString& texte);
    // The launch command of a record: program, one space, file, trimmed.
    static QString commandeLancement(const QString& ouvrirAvec, const QString& nomFichier);

    // Whether an archive field can hold the character: the double quote would
    // end the field, and the code page has no byte for many characters.
    static bool admis(char32_t caractere);
    // The characters of the text that a field cannot hold, one run each (a
    // character outside the 16-bit range takes two units).
    static QList<Plage> refuses(const QString& texte);
    // The first of them, or an empty text.
    static QString premierRefuse(const QString& texte);
    // The text without them. position, an index into texte, is moved to the
    // same place in the result.
    static QString sansRefuses(const QString& texte, qsizetype* position = nullptr);

    // What a list draws of a name: its beginning, and an ellipsis when it
    // goes on. Laying out a name of millions of characters would hold the
    // window for seconds, and no list is that wide.
    static constexpr qsizetype LongueurAffichee = 1000;
    static QString affiche(const QString& texte);
    // The same from the archive's bytes: only the beginning is decoded.
    static QString affiche(QByteArrayView octets);
};
