#pragma once

#include "archive/Texte.h"

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Fits a text box to what an archive field can hold. A character the field
// cannot hold (the double quote, or one the code page lacks) is kept out,
// whether typed, pasted or put in by the program: the rest of the text and the
// caret stay where they were, and a tooltip names the character. Only what an
// edit brings in is looked at, so that a text shown as it was read keeps its
// characters. The box takes text of any length.
class FiltreChamp : public QObject {
    Q_OBJECT
public:
    static void installe(QLineEdit* boite);
    static void installe(QPlainTextEdit* boite);
    static void installe(QComboBox* boite);

    // Puts a text in as it is, characters a field cannot hold included: a
    // record read from an archive is shown as it stands there.
    static void montre(QLineEdit* boite, const QString& texte);
    static void montre(QPlainTextEdit* boite, const QString& texte);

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
    static FiltreChamp* de(QObject* boite);
    // Runs pose, which puts a text in the box, with nothing kept out.
    static void poseTel(QObject* boite, const std::function<void()>& pose);
    // The run of texte that differs from the text last let through.
    Texte::Plage apport(const QString& texte) const;
    void filtre(QLineEdit* boite, const QString& texte);
    void filtre(QPlainTextEdit* boite);

    // The box's text as last let through.
    QString m_admis;
    // A text put in as it is.
    bool m_tel = false;
};
