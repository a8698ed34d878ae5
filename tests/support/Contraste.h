#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

// The contrast of two colours as the accessibility guidelines (WCAG) measure
// it: 1 : 1 for the same colour up to 21 : 1 for black on white.
inline double luminance(const QColor& couleur) {
    const auto lineaire = [](double canal) {
        return canal <= 0.04045 ? canal / 12.92 : std::pow((canal + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(couleur.redF()) + 0.7152 * lineaire(couleur.greenF()) +
           0.0722 * lineaire(couleur.blueF());
}

inline double contraste(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
