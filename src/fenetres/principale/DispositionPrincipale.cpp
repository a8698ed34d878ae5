#include "fenetres/principale/DispositionPrincipale.h"

#include "bureau/Dessin.h"
#include "plateforme/ErreurRangix.h"

#include <QVariant>
#include <QWidget>
#include <QtMath>

namespace {
const char* const ProprietePlace = "placeExacte";
constexpr int ValeurNonValide = 380;

ErreurRangix valeurNonValide() {
    return ErreurRangix(ValeurNonValide, QStringLiteral("Valeur de propriété non valide"));
}

// Edges rounded rather than sizes, so that two controls that touch in exact
// values still touch on the screen.
QRect pixels(const QRectF& place) {
    const int gauche = qRound(place.left());
    const int haut = qRound(place.top());
    return {gauche, haut, qRound(place.left() + place.width()) - gauche,
            qRound(place.top() + place.height()) - haut};
}
} // namespace

DispositionPrincipale::DispositionPrincipale(QWidget& fenetre) : m_fenetre(fenetre) {}

QRectF DispositionPrincipale::placeLue(const QWidget& controle) {
    const QVariant exacte = controle.property(ProprietePlace);
    if (exacte.isValid() && pixels(exacte.toRectF()) == controle.geometry())
        return exacte.toRectF();
    return QRectF(controle.geometry());
}

void DispositionPrincipale::fixePlace(QWidget& controle, const QRectF& place) {
    if (!(place.width() >= 0 && place.height() >= 0))
        throw valeurNonValide();
    controle.setProperty(ProprietePlace, place);
    controle.setGeometry(pixels(place));
}

QWidget& DispositionPrincipale::controle(const char* nom) const {
    auto* trouve = m_fenetre.findChild<QWidget*>(QString::fromLatin1(nom));
    if (!trouve)
        throw ErreurRangix(ErreurRangix::AppelIncorrect,
                           QStringLiteral("Contrôle introuvable : %1").arg(nom));
    return *trouve;
}

void DispositionPrincipale::fixeTaillePolice(const char* nom, qreal taille) const {
    if (!(taille > 0))
        throw valeurNonValide();
    QWidget& c = controle(nom);
    QFont f = c.font();
    f.setPointSizeF(taille);
    c.setFont(f);
}

void DispositionPrincipale::applique() noexcept {
    try {
        if (m_fenetre.isMinimized())
            return;
        // The outer size includes the frame that the window manager draws.
        const QSize exterieur = m_fenetre.frameGeometry().size();
        const QSize cadre = exterieur - m_fenetre.size();
        const int minimum = qCeil(Dessin::pixelsExacts(MinimumTwips));
        if (Dessin::twips(exterieur.height()) < MinimumTwips) {
            m_fenetre.resize(m_fenetre.width(), minimum - cadre.height());
            return;
        }
        if (Dessin::twips(exterieur.width()) < MinimumTwips) {
            m_fenetre.resize(minimum - cadre.width(), m_fenetre.height());
            return;
        }
        dispose();
    } catch (...) {
    }
}

void DispositionPrincipale::dispose() {
    QWidget& shape1 = controle("Shape1");
    QWidget* surface = shape1.parentWidget();
    if (!surface)
        throw valeurNonValide();
    const qreal W = surface->width();
    const qreal H = surface->height();
    const auto lu = [this](const char* nom) { return placeLue(controle(nom)); };
    const auto place = [this](const char* nom, qreal gauche, qreal haut, qreal largeur,
                              qreal hauteur) {
        fixePlace(controle(nom), QRectF(gauche, haut, largeur, hauteur));
    };

    place("Shape1", 8, 8, W - 16, H / 2 - 16);
    place("Shape2", 8, H / 2, W - 16, H / 2 - 8);
    place("Label3", 16, 16, W / 2 - 16, lu("Label3").height());
    const QRectF label3 = lu("Label3");
    place("Label1", label3.left() + label3.width(), 16, label3.width(), lu("Label1").height());
    place("ComboRubrique", 16, 16 + label3.height(), label3.width(), lu("ComboRubrique").height());
    const QRectF label1 = lu("Label1");
    place("ComboCategorie", label1.left(), 16 + label1.height(), label1.width(),
          lu("ComboCategorie").height());
    place("Label2", 16, lu("Shape2").top() + 8, W / 3 * 2, lu("Label2").height());
    const QRectF label2 = lu("Label2");
    place("ListeContenu", 16, label2.top() + label2.height(), label2.width(),
          H - (label2.height() + label2.top()) - 16);

    // The five buttons of the content column share the list's height.
    const QRectF liste = lu("ListeContenu");
    const qreal X = liste.width() + liste.left() + 8;
    const qreal B = W - 24 - (liste.width() + liste.left());
    const char* const colonne[] = {"BouttonDeCommandPourChercherUnContenu", "BoutonContenuAjout",
                                   "BoutonContenuEfface", "BoutonContenuAfficher",
                                   "BoutonContenuExecuter"};
    qreal haut = lu("ListeContenu").top();
    for (const char* nom : colonne) {
        place(nom, X, haut, B, (lu("ListeContenu").height() - 32) / 5);
        const QRectF bouton = lu(nom);
        haut = 8 + bouton.top() + bouton.height();
    }

    // The font size, in points, comes from the button's size in the pixels
    // of the design's screen, so that the text keeps its share of the button
    // whatever the screen's resolution.
    const QRectF ajout = lu("BoutonContenuAjout");
    const qreal hauteur = Dessin::twips(ajout.height()) / Dessin::TwipsParPixelDuDessin;
    const qreal largeur = Dessin::twips(ajout.width()) / Dessin::TwipsParPixelDuDessin;
    fixeTaillePolice("BoutonContenuAjout", hauteur / 2 + largeur / 150 - 2);
    const qreal taille = controle("BoutonContenuAjout").font().pointSizeF();
    for (const char* nom : {"BouttonDeCommandPourChercherUnContenu", "BoutonContenuEfface",
                            "BoutonContenuAfficher", "BoutonContenuExecuter", "BoutonRubriqueSuppr",
                            "BoutonCategorieAjout", "BoutonRubriqueAjout", "BoutonCategorieSuppr"})
        fixeTaillePolice(nom, taille);

    const qreal h = lu("BoutonContenuAjout").height();
    const QRectF comboRubrique = lu("ComboRubrique");
    const QRectF l3 = lu("Label3");
    place("BoutonRubriqueAjout", l3.left() + l3.width() / 4,
          comboRubrique.top() + 2 * comboRubrique.height(), l3.width() / 2, h);
    place("BoutonRubriqueSuppr", l3.left() + l3.width() / 4,
          comboRubrique.top() + 2 * comboRubrique.height() + lu("BoutonRubriqueAjout").height() + 8,
          l3.width() / 2, h);
    const QRectF comboCategorie = lu("ComboCategorie");
    const QRectF l1 = lu("Label1");
    place("BoutonCategorieAjout", l1.left() + l1.width() / 4,
          comboCategorie.top() + 2 * comboCategorie.height(), l1.width() / 2, h);
    place("BoutonCategorieSuppr", l1.left() + l1.width() / 4,
          comboCategorie.top() + 2 * comboCategorie.height() + lu("BoutonRubriqueAjout").height() +
              8,
          l1.width() / 2, h);
}
