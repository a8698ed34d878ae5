#pragma once

#include <QIcon>
#include <QString>

// The program's icon, a compact disc. The window icon and the SVG file the
// desktop shows are drawn from the same three discs.
class IconeRangix {
public:
    static constexpr int Cote = 32;

    static QIcon icone();
    // The same drawing as an SVG document, for the icon theme.
    static QString svg();
};
