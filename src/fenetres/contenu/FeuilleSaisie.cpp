#include "fenetres/contenu/FeuilleSaisie.h"

#include "archive/ModuleArchive.h"
#include "bureau/Dessin.h"
#include "bureau/Dialogues.h"
#include "bureau/Plateforme.h"
#include "fenetres/commun/CommandesPrincipales.h"
#include "fenetres/contenu/FiltreChamp.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {} // namespace

FeuilleSaisie::FeuilleSaisie(CommandesPrincipales& principale)
    : QWidget(principale.fenetre(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_principale(principale) {
    setObjectName(QStringLiteral("FeuilleSaisie"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(principale.fenetre()->windowIcon());
    const QRect place = Dessin::place(1350, 405, 6450, 6750);
    move(place.topLeft());
    setFixedSize(place.size());

    const auto cadre = [this](const char* nom, QRect r) {
        auto* f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(nom));
        f->setFrameShape(QFrame::Box);
        f->setGeometry(r);
    };
    cadre("Shape1", Dessin::place(120, 120, 6255, 735));
    cadre("Shape2", Dessin::place(120, 960, 6255, 1455));
    cadre("Shape4", Dessin::place(120, 2520, 6255, 735));
    cadre("Shape3", Dessin::place(120, 5760, 6255, 855));

    const auto etiquette = [this](const char* nom, const QString& texte, QRect r) {
        auto* l = new QLabel(texte, this);
        l->setObjectName(QString::fromLatin1(nom));
        l->setGeometry(r);
        return l;
    };
    const auto ligne = [this](const char* nom, const QString& accessible, QRect r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        e->setAccessibleName(accessible);
        e->setGeometry(r);
        FiltreChamp::installe(e);
        return e;
    };
    const auto bouton = [this](const char* nom, const QString& texte, QRect r) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoDefault(false);
        b->setGeometry(r);
        return b;
    };

    etiquette("Label1", QStringLiteral("Contenu"), Dessin::place(240, 240, 1215, 375))
        ->setFont(Dessin::police(QStringLiteral("Arial"), 12, true));
    SaisieContenu =
        ligne("SaisieContenu", QStringLiteral("Contenu"), Dessin::place(1560, 240, 4695, 495));
    parcourir = bouton("parcourir", QStringLiteral("&PARCOURIR ....."),
                       Dessin::place(240, 1080, 1935, 495));
    parcourir->setAccessibleName(QStringLiteral("Parcourir pour le chemin d'accès"));
    etiquette("Label3", QStringLiteral("Chemin d'accès"), Dessin::place(2400, 1080, 3735, 495))
        ->setFont(Dessin::police(QStringLiteral("MS Sans Serif"), 12, false));
    SaisieNomFichier = ligne("SaisieNomFichier", QStringLiteral("Chemin d'accès"),
                             Dessin::place(240, 1800, 6015, 495));
    etiquette("Label4", QStringLiteral("OUVRIR AVEC"), Dessin::place(240, 2760, 1335, 255));
    ouvriravec = new QComboBox(this);
    ouvriravec->setObjectName(QStringLiteral("ouvriravec"));
    ouvriravec->setAccessibleName(QStringLiteral("Ouvrir avec"));
    ouvriravec->setEditable(true);
    ouvriravec->setInsertPolicy(QComboBox::NoInsert);
    ouvriravec->addItems({QStringLiteral("Notepad"), QStringLiteral("Explorer"),
                          QStringLiteral("Start"), QStringLiteral("Edit")});
    ouvriravec->setCurrentIndex(-1);
    ouvriravec->setEditText(QString());
    ouvriravec->setGeometry(Dessin::place(1440, 2760, 3255, 315));
    FiltreChamp::installe(ouvriravec);
    PARCOUR =
        bouton("PARCOUR", QStringLiteral("pa&rcourir ...."), Dessin::place(4800, 2640, 1455, 495));
    PARCOUR->setAccessibleName(QStringLiteral("Parcourir pour le programme"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Commentaire"));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setTabChangesFocus(true);
    Text1->setGeometry(Dessin::place(120, 3360, 6255, 1455));
    FiltreChamp::installe(Text1);
    etiquette("Label2", QStringLiteral("NOM DU CD -------"), Dessin::place(120, 5160, 1575, 255));
    // Drawn 4815 twips wide, the field ran past the window's edge: it ends
    // with the frames instead.
    nomcd = ligne("nomcd", QStringLiteral("Nom du CD"), Dessin::place(1680, 5040, 4695, 495));
    BoutonOk = bouton("BoutonOk", QStringLiteral("&O.K."), Dessin::place(360, 5880, 1695, 615));
    BoutonNouveau =
        bouton("BoutonNouveau", QStringLiteral("&Nouveau"), Dessin::place(2280, 5880, 1815, 615));
    BoutonEchap = bouton("BoutonEchap", QStringLiteral("&Annuler (Echap)"),
                         Dessin::place(4320, 5880, 1815, 615));

    const QList<QWidget*> ordre{
        SaisieContenu, parcourir, SaisieNomFichier, ouvriravec,    PARCOUR,
        Text1,         nomcd,     BoutonOk,         BoutonNouveau, BoutonEchap};
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);

    const auto relie = [this](QPushButton* b, void (FeuilleSaisie::*methode)()) {
        Plateforme::relie(b, [this, methode] { (this->*methode)(); });
    };
    relie(BoutonOk, &FeuilleSaisie::BoutonOk_Click);
    relie(BoutonNouveau, &FeuilleSaisie::BoutonNouveau_Click);
    relie(BoutonEchap, &FeuilleSaisie::BoutonEchap_Click);
    relie(parcourir, &FeuilleSaisie::parcourir_Click);
    relie(PARCOUR, &FeuilleSaisie::PARCOUR_Click);
    Dessin::ajustePolices(*this);
}

void FeuilleSaisie::keyPressEvent(QKeyEvent* evenement) {
    // Annuler is the window's cancel button.
    if (evenement->key() == Qt::Key_Escape && evenement->modifiers() == Qt::NoModifier) {
        BoutonEchap->click();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

QString FeuilleSaisie::commentaireStocke(const QString& affiche) {
    QString texte = affiche;
    return texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString FeuilleSaisie::commentaireAffiche(const QString& stocke) {
    QString texte = stocke;
    return texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void FeuilleSaisie::BoutonOk_Click() {
    if (m_principale.refuseEcriture())
        return;
    try {
        DossierApplication::rendDossierApplicationCourant();
        const QString contenu = SaisieContenu->text();
        if (contenu.isEmpty()) {
            Plateforme::MsgBox(QStringLiteral("Entrez un contenu !"), Dialogues::StyleOk,
                               QStringLiteral("Attention !"));
            return;
        }
        // The main window may have lost its choice since this window opened.
        if (m_principale.rubriqueCourante().isEmpty() || !m_principale.categorieChoisie()) {
            Plateforme::MsgBox(QStringLiteral("Entrez une catégorie!"), Dialogues::StyleOk,
                               QStringLiteral("Catégorie absente !"));
            return;
        }
        for (int i = 0; i < m_principale.nombre(ListesCatalogue::Contenus); ++i) {
            if (m_principale.texte(ListesCatalogue::Contenus, i) == contenu) {
                Plateforme::MsgBox(QStringLiteral("Cette entrée existe déjà!"), Dialogues::StyleOk,
                                   QStringLiteral("Entrée doublon !"));
                return;
            }
        }
        try {
            ModuleArchive::AjouteEnregistrement(m_principale.rubriqueCourante(),
                                                m_principale.categorieCourante(), contenu,
                                                ouvriravec->currentText(), SaisieNomFichier->text(),
                                                commentaireStocke(FiltreChamp::texte(Text1)),
                                                nomcd->text(), m_principale.cheminArchive());
        } catch (const ErreurRangix& erreur) {
            if (!erreur.ecritureFaite())
                throw;
            // Written all the same: the lists show it.
            Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret,
                               QStringLiteral("Erreur !"));
        }
        m_principale.ajoute(ListesCatalogue::Contenus, {contenu});
        m_principale.fixeDernierCd(nomcd->text());
        SaisieContenu->clear();
        ouvriravec->setEditText(QString());
        SaisieNomFichier->clear();
        Text1->clear();
        SaisieContenu->setFocus();
    } catch (const ErreurRangix& erreur) {
        Plateforme::MsgBox(erreur.description(), Dialogues::StyleArret, QStringLiteral("Erreur !"));
    }
}

void FeuilleSaisie::BoutonNouveau_Click() {
    SaisieContenu->clear();
    ouvriravec->setEditText(QString());
    SaisieNomFichier->clear();
    nomcd->clear();
    Text1->clear();
    SaisieContenu->setFocus();
}

void FeuilleSaisie::BoutonEchap_Click() {
    hide();
}

void FeuilleSaisie::parcourir_Click() {
    if (const auto chemin = CommonDialog1.ChoisitFichierAOuvrir())
        SaisieNomFichier->setText(*chemin);
}

void FeuilleSaisie::PARCOUR_Click() {
    if (const auto chemin = CommonDialog1.ChoisitFichierAOuvrir())
        ouvriravec->setEditText(*chemin);
}
