#include "InspecteurFenetre.h"

#include "bureau/Dessin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Controls of the window's design; Qt's own inner widgets are left out.
bool estDuDessin(const QWidget& controle, const QWidget& fenetre) {
    return controle.window() == &fenetre && controle.isVisibleTo(&fenetre) &&
           !controle.objectName().isEmpty() &&
           !controle.objectName().startsWith(QLatin1String("qt_"));
}

// A bare frame is drawn behind the controls it surrounds.
bool estUnCadre(const QWidget& controle) {
    return controle.metaObject() == &QFrame::staticMetaObject;
}

QString nom(const QWidget& controle) {
    return controle.objectName() + QStringLiteral(" « ") +
           (qobject_cast<const QLabel*>(&controle)
                ? qobject_cast<const QLabel*>(&controle)->text()
                : qobject_cast<const QAbstractButton*>(&controle)->text()) +
           QStringLiteral(" »");
}

// The room the style gives the caption, in the control's coordinates.
QRect zoneDuTexte(const QWidget& controle) {
    QStyleOptionButton option;
    option.initFrom(&controle);
    if (qobject_cast<const QCheckBox*>(&controle))
        return controle.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &controle);
    if (qobject_cast<const QPushButton*>(&controle))
        return controle.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &controle);
    return qobject_cast<const QLabel*>(&controle)->contentsRect();
}

Qt::Alignment alignement(const QWidget& controle) {
    if (const auto* etiquette = qobject_cast<const QLabel*>(&controle))
        return etiquette->alignment();
    if (qobject_cast<const QCheckBox*>(&controle))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignCenter;
}
} // namespace

QStringList InspecteurFenetre::textesCoupes(const QWidget& fenetre) {
    QStringList problemes;
    for (const QWidget* controle : fenetre.findChildren<QWidget*>()) {
        const auto* etiquette = qobject_cast<const QLabel*>(controle);
        const auto* bouton = qobject_cast<const QAbstractButton*>(controle);
        if ((!etiquette && !bouton) || !estDuDessin(*controle, fenetre))
            continue;
        // A button shows its caption without the mnemonic's '&'.
        const QString texte =
            etiquette ? etiquette->text() : Dessin::sansMnemonique(bouton->text());
        if (texte.isEmpty() || (etiquette && etiquette->wordWrap()))
            continue;
        const int largeur = controle->fontMetrics().horizontalAdvance(texte);
        const QRect zone = zoneDuTexte(*controle);
        if (largeur > zone.width()) {
            problemes << QStringLiteral("%1 : texte de %2 pixels pour %3")
                             .arg(nom(*controle))
                             .arg(largeur)
                             .arg(zone.width());
            continue;
        }
        // The caption must not lie under a neighbour drawn over it, that is
        // one that comes after it among its parent's children.
        const QObjectList& voisins = controle->parentWidget()->children();
        const QRect texteDansParent =
            QStyle::alignedRect(controle->layoutDirection(), alignement(*controle),
                                QSize(largeur, controle->fontMetrics().height()), zone)
                .translated(controle->pos());
        for (qsizetype i = voisins.indexOf(controle) + 1; i < voisins.size(); ++i) {
            const auto* voisin = qobject_cast<const QWidget*>(voisins[i]);
            if (!voisin || voisin->isWindow() || estUnCadre(*voisin) ||
                !voisin->isVisibleTo(&fenetre))
                continue;
            if (voisin->geometry().intersects(texteDansParent))
                problemes << QStringLiteral("%1 : texte sous %2")
                                 .arg(nom(*controle), voisin->objectName());
        }
    }
    return problemes;
}

QStringList InspecteurFenetre::controlesDebordants(const QWidget& fenetre) {
    QStringList problemes;
    for (const QWidget* controle : fenetre.findChildren<QWidget*>()) {
        if (controle == &fenetre || !estDuDessin(*controle, fenetre))
            continue;
        const QRect place(controle->mapTo(&fenetre, QPoint(0, 0)), controle->size());
        if (!fenetre.rect().contains(place))
            problemes << QStringLiteral("%1 : %2, %3, %4 x %5 hors de %6 x %7")
                             .arg(controle->objectName())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height())
                             .arg(fenetre.width())
                             .arg(fenetre.height());
    }
    return problemes;
}

QStringList InspecteurFenetre::problemes(const QWidget& fenetre) {
    return textesCoupes(fenetre) + controlesDebordants(fenetre);
}
