#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Keeps double quotes out of a text box: a typed one is discarded, and any
// text put in (pasted, or set by the program) loses them.
class FiltreGuillemets : public QObject {
    Q_OBJECT
public:
    static void installe(QLineEdit* boite);
    static void installe(QPlainTextEdit* boite);
    static void installe(QComboBox* boite);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    explicit FiltreGuillemets(QObject* parent);
};
