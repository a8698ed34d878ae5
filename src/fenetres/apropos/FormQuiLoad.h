#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;

// The about box: the version line and the credit text, borderless. A press on
// the text closes it, but for one combination that shows a hidden message.
class FormQuiLoad : public QWidget {
    Q_OBJECT
public:
    static const QString TexteCredits;

    // The two lists of the main window whose choice the combination tests.
    FormQuiLoad(const QComboBox* rubriques, const QComboBox* categories, QWidget* parent = nullptr);

    // Button codes: left 1, right 2, middle 4; shift state: Shift 1, Ctrl 2, Alt 4.
    void TexteLogo_MouseDown(int bouton, int etat);
    // The hidden message, for whoever finds how to call it.
    static void AfficheAstuce();

    QFrame* Bordure;
    QLabel* Ver;
    QLabel* TexteLogo;

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    const QComboBox* m_rubriques;
    const QComboBox* m_categories;
};
