#include "fenetres/apropos/FormQuiLoad.h"

#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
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

} // namespace

FormQuiLoad::FormQuiLoad(const QComboBox* rubriques, const QComboBox* categories, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_rubriques(rubriques),
      m_categories(categories) {
    setObjectName(QStringLiteral("FormQuiLoad"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    Dessin::peintEnGris(*this);
    setGeometry(Dessin::place(2220, 3030, 7725, 2955));

    Bordure = new QFrame(this);
    Bordure->setObjectName(QStringLiteral("Bordure"));
    Bordure->setFrameShape(QFrame::Box);
    Bordure->setFrameShadow(QFrame::Sunken);

    Ver = new QLabel(QStringLiteral("Rangix version 1.00.970 pour Windows 95"), Bordure);
    Ver->setObjectName(QStringLiteral("Ver"));
    Ver->setFont(Dessin::police(QStringLiteral("MS Sans Serif"), 18));
    Ver->setGeometry(Dessin::place(120, 240, 7335, 495));
    // Where the design's font is missing, a wider one stands in: shrink it
    // until the version line fits its label.
    Dessin::ajustePolice(*Ver, 8);

    TexteLogo = new QLabel(TexteCredits, Bordure);
    TexteLogo->setObjectName(QStringLiteral("TexteLogo"));
    TexteLogo->setFont(Dessin::police(QStringLiteral("MS Sans Serif"), 9.75));
    TexteLogo->setWordWrap(true);
    TexteLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TexteLogo->setGeometry(Dessin::place(120, 840, 7215, 1815));
    TexteLogo->setAccessibleName(QStringLiteral("À propos de Rangix"));
    TexteLogo->installEventFilter(this);
}

void FormQuiLoad::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_Escape && evenement->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(evenement);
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

void FormQuiLoad::AfficheAstuce() {
    Plateforme::MsgBox(QStringLiteral("comment avez vous fait pour trouver cette astuce geniale"),
                       Dialogues::StyleOk, QStringLiteral("???????????????????????????"));
}

void FormQuiLoad::TexteLogo_MouseDown(int bouton, int etat) {
    if (bouton == 1 && etat == 7 && m_rubriques->currentText() == QLatin1String("RAT SUR TOIT") &&
        m_categories->currentText() == QLatin1String("GLOU GLOU")) {
        AfficheAstuce();
        return;
    }
    close();
}
