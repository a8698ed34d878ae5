#pragma once

#include <QRectF>
#include <QSizeF>

class QWidget;

// The main window's Resize: holds the window at its minimum outer size, then
// places its controls from the inner size and sizes the nine buttons' font.
// The controls are found by their names, whatever their classes.
class DispositionPrincipale {
public:
    static constexpr int MinimumTwips = 5700;

    explicit DispositionPrincipale(QWidget& fenetre);

    // Any failure ends the pass silently, the controls keeping the places
    // they have reached.
    void applique() noexcept;

    // The place of a control as the layout reads it back: the exact place it
    // was given as long as the control still stands there, so that fractions
    // of pixels do not add up along a column.
    static QRectF placeLue(const QWidget& controle);
    static void fixePlace(QWidget& controle, const QRectF& place);

private:
    void dispose();
    QWidget& controle(const char* nom) const;
    void fixeTaillePolice(const char* nom, qreal taille) const;

    QWidget& m_fenetre;
};
