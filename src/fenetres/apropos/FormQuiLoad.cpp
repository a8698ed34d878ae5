#include "fenetres/apropos/FormQuiLoad.h"

#include "archive/ModuleArchive.h"
#include "plateforme/Plateforme.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

const QString FormQuiLoad::TexteCredits = QStringLiteral(
    "Rangix, le catalogue de vos CD : rangez chaque contenu sous une rubrique et une "
    "catégorie, retrouvez-le et lancez-le depuis son disque.\n"
    "Conçu et écrit par l'équipe Rangix.\n"
    "Diffusion libre et gratuite : copiez-le et donnez-le, sans le vendre ni le modifier. "
    "Fourni tel quel, sans aucune garantie.");

namespace {
int codeBouton(Qt::MouseButton bouton) {
    switch (bouton) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int codeEtat(Qt::KeyboardModifiers touches) {
    return (touches & Qt::ShiftModifier ? 1 : 0) | (touches & Qt::ControlModifier ? 2 : 0) |
           (touches & Qt::AltModifier ? 4 : 0);
}

QFont police(qreal taille) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(taille);
    return f;
}
} // namespace

FormQuiLoad::FormQuiLoad(const QComboBox* rubriques, const QComboBox* categories, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_rubriques(rubriques),
      m_categories(categories) {
    setObjectName(QStringLiteral("FormQuiLoad"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    // Drawn in twips, 15 to a pixel.
    setGeometry(2220 / 15, 3030 / 15, 7725 / 15, 2955 / 15);

    Bordure = new QFrame(this);
    Bordure->setObjectName(QStringLiteral("Bordure"));
    Bordure->setFrameShape(QFrame::Box);
    Bordure->setFrameShadow(QFrame::Sunken);

    Ver = new QLabel(QStringLiteral("Rangix version 1.00.970 pour Windows 95"), Bordure);
    Ver->setObjectName(QStringLiteral("Ver"));
    Ver->setFont(police(18));
    Ver->setGeometry(120 / 15, 240 / 15, 7335 / 15, 495 / 15);
    // Where the design's font is missing, a wider one stands in: shrink it
    // until the version line fits its label.
    QFont f = Ver->font();
    while (QFontMetrics(f).horizontalAdvance(Ver->text()) > Ver->width() && f.pointSizeF() > 8) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        Ver->setFont(f);
    }

    TexteLogo = new QLabel(TexteCredits, Bordure);
    TexteLogo->setObjectName(QStringLiteral("TexteLogo"));
    TexteLogo->setFont(police(9.75));
    TexteLogo->setWordWrap(true);
    TexteLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TexteLogo->setGeometry(120 / 15, 840 / 15, 7215 / 15, 1815 / 15);
    TexteLogo->setAccessibleName(QStringLiteral("À propos de Rangix"));
    TexteLogo->installEventFilter(this);
}

void FormQuiLoad::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    Bordure->setGeometry(8, 0, width() - 16, height() - 8);
}

bool FormQuiLoad::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == TexteLogo && evenement->type() == QEvent::MouseButtonPress) {
        const auto* souris = static_cast<QMouseEvent*>(evenement);
        const int bouton = codeBouton(souris->button());
        const int etat = codeEtat(souris->modifiers());
        Plateforme::protege([&] { TexteLogo_MouseDown(bouton, etat); });
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void FormQuiLoad::TexteLogo_MouseDown(int bouton, int etat) {
    if (bouton == 1 && etat == 7 && m_rubriques->currentText() == QLatin1String("RAT SUR TOIT") &&
        m_categories->currentText() == QLatin1String("GLOU GLOU")) {
        ModuleArchive::AfficheAstuce();
        return;
    }
    close();
}
