#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Fits a text box to what an archive field can hold. A character the field
// cannot hold (the double quote, or one the code page lacks) is kept out,
// whether typed, pasted or put in by the program: the rest of the text and the
// caret stay where they were, and a tooltip names the character. The box
// takes text of any length.
class FiltreChamp : public QObject {
    Q_OBJECT
public:
    static void installe(QLineEdit* boite);
    static void installe(QPlainTextEdit* boite);
    static void installe(QComboBox* boite);

    // Every character of a multi-line box, no-break spaces included, its line
    // breaks as '\n'.
    static QString texte(const QPlainTextEdit* boite);

    // The notice that names a character kept out.
    static QString avis(const QString& caractere);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    explicit FiltreChamp(QObject* parent);
    static void signale(QWidget* boite, const QString& caractere);
};
