#pragma once

#include <QStringList>

class QWidget;

// What a user would see wrong in a window as it is drawn: captions that do not
// fit their controls or lie under another control, and controls that run past
// the window's edge. Each problem is one line naming the control.
class InspecteurFenetre {
public:
    static QStringList textesCoupes(const QWidget& fenetre);
    static QStringList controlesDebordants(const QWidget& fenetre);
    static QStringList problemes(const QWidget& fenetre);
};

#define VERIFIE_DESSIN(fenetre)                                                                    \
    do {                                                                                           \
        const QStringList problemesDessin = InspecteurFenetre::problemes(fenetre);                 \
        QVERIFY2(problemesDessin.isEmpty(), qPrintable(problemesDessin.join(QLatin1Char('\n'))));  \
    } while (false)
