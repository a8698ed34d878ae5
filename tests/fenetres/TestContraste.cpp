#include "AttenteFiltre.h"
#include "BancPrincipal.h"
#include "CatalogueJeux.h"
#include "Contraste.h"
#include "archive/ModuleArchive.h"
#include "bureau/Dessin.h"
#include "bureau/DialoguesQt.h"
#include "fenetres/apropos/FormQuiLoad.h"
#include "fenetres/contenu/FeuilleAffichage.h"
#include "fenetres/contenu/FeuilleSaisie.h"
#include "fenetres/import/FeuilleImport.h"
#include "fenetres/importcatalogue/FeuilleImportCatalogue.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/recherche/FeuilleRecherche.h"
#include "fenetres/recherche/RechercheComplette.h"
#include "importations/SourceCatalogue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace {
constexpr double ContrasteMinimal = 4.5;

// The colour the control paints its text with.
std::optional<QPalette::ColorRole> roleDuTexte(const QWidget& controle) {
    if (qobject_cast<const QLabel*>(&controle))
        return controle.foregroundRole();
    if (qobject_cast<const QAbstractButton*>(&controle))
        return QPalette::ButtonText;
    if (const auto* combo = qobject_cast<const QComboBox*>(&controle))
        return combo->isEditable() ? QPalette::Text : QPalette::ButtonText;
    if (qobject_cast<const QAbstractItemView*>(&controle) ||
        qobject_cast<const QLineEdit*>(&controle) || qobject_cast<const QTextEdit*>(&controle) ||
        qobject_cast<const QPlainTextEdit*>(&controle))
        return QPalette::Text;
    return std::nullopt;
}

QString legende(const QWidget& controle) {
    if (const auto* etiquette = qobject_cast<const QLabel*>(&controle))
        return etiquette->text();
    if (const auto* bouton = qobject_cast<const QAbstractButton*>(&controle))
        return Dessin::sansMnemonique(bouton->text());
    return {};
}

// Where the caption is drawn, in the control's coordinates.
QRect zoneDuTexte(const QWidget& controle) {
    if (const auto* bouton = qobject_cast<const QPushButton*>(&controle)) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        return bouton->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, bouton)
            .adjusted(2, 2, -2, -2);
    }
    return controle.contentsRect();
}

QRect enPixels(const QRect& zone, qreal ratio) {
    return {
        QPoint(qCeil(zone.left() * ratio), qCeil(zone.top() * ratio)),
        QPoint(qFloor((zone.right() + 1) * ratio) - 1, qFloor((zone.bottom() + 1) * ratio) - 1)};
}

// The colour of most pixels along the zone's edge, where the text seldom
// reaches: the background under the text. Large text in one colour would
// outnumber a shaded face's many colours inside.
QColor couleurDominante(const QImage& image, const QRect& zone) {
    QHash<QRgb, int> nombres;
    for (int y = zone.top(); y <= zone.bottom(); ++y) {
        const bool bord = y == zone.top() || y == zone.bottom();
        for (int x = zone.left(); x <= zone.right(); x += bord ? 1 : zone.width() - 1) {
            ++nombres[image.pixel(x, y) | 0xff000000u];
            if (zone.width() == 1)
                break;
        }
    }
    QRgb dominante = 0;
    int plus = -1;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) {
        if (it.value() > plus) {
            plus = it.value();
            dominante = it.key();
        }
    }
    return QColor::fromRgb(dominante);
}

// The pixel standing out most from the background: the ink of the text.
QColor encreLaPlusVisible(const QImage& image, const QRect& zone, const QColor& fond) {
    QColor encre = fond;
    double meilleur = 1;
    for (int y = zone.top(); y <= zone.bottom(); ++y) {
        for (int x = zone.left(); x <= zone.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (const double c = contraste(pixel, fond); c > meilleur) {
                meilleur = c;
                encre = pixel;
            }
        }
    }
    return encre;
}

QString nomDe(const QWidget& controle) {
    return (controle.objectName().isEmpty()
                ? QString::fromLatin1(controle.metaObject()->className())
                : controle.objectName()) +
           QStringLiteral(" « ") + legende(controle) + QStringLiteral(" »");
}

// Each control that shows text, against what is painted beneath it in the
// window as drawn: the text colour of its own palette, and for captions the
// darkest or lightest pixel of the text itself. Disabled controls are left
// out, as the guidelines leave them out.
QStringList illisibles(QWidget& fenetre) {
    QCoreApplication::processEvents();
    const QImage image = fenetre.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    QStringList problemes;
    for (QWidget* controle : fenetre.findChildren<QWidget*>()) {
        const std::optional<QPalette::ColorRole> role = roleDuTexte(*controle);
        if (!role || !controle->isVisibleTo(&fenetre) || !controle->isEnabled() ||
            controle->window() != &fenetre)
            continue;
        const auto* etiquette = qobject_cast<const QLabel*>(controle);
        if (etiquette && etiquette->text().isEmpty())
            continue;
        // Inside the frame, which a box with the focus draws in the
        // highlight's colour.
        const QWidget* surface = controle;
        QRect interieur = zoneDuTexte(*controle);
        if (const auto* vue = qobject_cast<const QAbstractItemView*>(controle)) {
            surface = vue->viewport();
            interieur = surface->rect();
        } else if (!etiquette && !qobject_cast<const QPushButton*>(controle)) {
            const int cadre = 3;
            interieur = controle->rect().adjusted(cadre, cadre, -cadre, -cadre);
        }
        const QRect zone =
            enPixels(QRect(surface->mapTo(&fenetre, interieur.topLeft()), interieur.size()),
                     ratio) &
            image.rect();
        if (zone.isEmpty())
            continue;
        const QColor fond = couleurDominante(image, zone);
        const QColor texte = controle->palette().color(*role);
        if (const double c = contraste(texte, fond); c < ContrasteMinimal) {
            problemes << QStringLiteral("%1 : texte %2 sur %3, %4 : 1")
                             .arg(nomDe(*controle), texte.name(), fond.name())
                             .arg(c, 0, 'f', 2);
            continue;
        }
        const bool legendeSeule = etiquette || qobject_cast<const QPushButton*>(controle);
        if (!legendeSeule || legende(*controle).trimmed().isEmpty())
            continue;
        const QRect zoneTexte =
            enPixels(QRect(controle->mapTo(&fenetre, zoneDuTexte(*controle).topLeft()),
                           zoneDuTexte(*controle).size()),
                     ratio) &
            image.rect();
        const QColor encre = encreLaPlusVisible(image, zoneTexte, fond);
        if (const double c = contraste(encre, fond); c < ContrasteMinimal)
            problemes << QStringLiteral("%1 : le texte peint %2 sur %3, %4 : 1")
                             .arg(nomDe(*controle), encre.name(), fond.name())
                             .arg(c, 0, 'f', 2);
    }
    return problemes;
}

// Checks the box the action opens, once shown, then closes it.
QStringList illisiblesDansLaBoite(const std::function<void()>& ouvre) {
    QStringList problemes{QStringLiteral("aucune boîte")};
    QTimer::singleShot(0, [&problemes] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!boite)
            return;
        problemes = illisibles(*boite);
        boite->reject();
    });
    ouvre();
    return problemes;
}
} // namespace

// Every window stays readable whatever the desktop's palette: each label,
// button, list and text box against what is painted beneath it.
class TestContraste : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void chaqueFenetreEstLisible_data();
    void chaqueFenetreEstLisible();
    void leContrasteDesCouleurs();
    void unTexteClairSurLeGrisEstVu();
};

void TestContraste::chaqueFenetreEstLisible_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<bool>("sombre");
    for (const char* fenetre :
         {"principale", "saisie", "affichage", "recherche", "approfondie", "import",
          "importcatalogue", "importcatalogue csv", "apropos", "message", "question"}) {
        QTest::addRow("%s claire", fenetre) << QString::fromLatin1(fenetre) << false;
        QTest::addRow("%s sombre", fenetre) << QString::fromLatin1(fenetre) << true;
    }
}

void TestContraste::chaqueFenetreEstLisible() {
    QFETCH(QString, fenetre);
    QFETCH(bool, sombre);
    QApplication::setPalette(sombre ? Dessin::paletteSombre()
                                    : QApplication::style()->standardPalette());
    BancPrincipal banc;
    banc.demarre(CatalogueJeux);
    FeuillePrincipale& principale = *banc.feuille;
    ModuleArchive::SelectionneElement(principale, QStringLiteral("Jeux"), QStringLiteral("Action"),
                                      QStringLiteral("Doom"));
    QStringList problemes;
    if (fenetre == QLatin1String("principale")) {
        problemes = illisibles(principale);
    } else if (fenetre == QLatin1String("saisie")) {
        principale.BoutonContenuAjout->click();
        auto* saisie = qobject_cast<FeuilleSaisie*>(principale.feuilleSaisie());
        QVERIFY(saisie);
        saisie->SaisieContenu->setText(QStringLiteral("Heretic"));
        saisie->Text1->setPlainText(QStringLiteral("Un commentaire"));
        problemes = illisibles(*saisie);
    } else if (fenetre == QLatin1String("affichage")) {
        FeuilleAffichage affichage(principale);
        affichage.Load();
        affichage.show();
        problemes = illisibles(affichage);
    } else if (fenetre == QLatin1String("recherche")) {
        FeuilleRecherche* recherche = principale.AfficheRecherche();
        recherche->NomRubriques->setText(QStringLiteral("j"));
        QVERIFY(attendRemise(recherche->filtre()));
        recherche->choisitLigne(0);
        problemes = illisibles(*recherche);
        recherche->close();
    } else if (fenetre == QLatin1String("approfondie")) {
        RechercheComplette* recherche = principale.AfficheRechercheComplette();
        recherche->TexteARechercher->setText(QStringLiteral("premier"));
        recherche->BouttonRecherCher->click();
        problemes = illisibles(*recherche);
        recherche->close();
    } else if (fenetre == QLatin1String("import")) {
        QTemporaryDir disque;
        QFile fichier(QDir(disque.path()).filePath(QStringLiteral("LISEZMOI.TXT")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        FeuilleImport import(principale);
        import.lit(disque.path());
        QTRY_VERIFY(!import.lectureEnCours());
        import.show();
        problemes = illisibles(import);
    } else if (fenetre == QLatin1String("importcatalogue")) {
        FeuilleImportCatalogue import(principale);
        import.show();
        problemes = illisibles(import);
    } else if (fenetre == QLatin1String("importcatalogue csv")) {
        // The columns' form, filled from a file's header, and its lines.
        banc.dossier.ecrit(QStringLiteral("disques.csv"), "Nom;Disque;Commentaire\nDoom;Id 1;\n");
        FeuilleImportCatalogue import(principale);
        import.ComboFormat->setCurrentIndex(import.ComboFormat->findData(SourceCatalogue::Csv));
        import.lit(banc.dossier.chemin(QStringLiteral("disques.csv")));
        QTRY_VERIFY(!import.lectureEnCours());
        import.show();
        problemes = illisibles(import);
    } else if (fenetre == QLatin1String("apropos")) {
        problemes = illisibles(*principale.AfficheAPropos());
    } else {
        DialoguesQt dialogues;
        problemes = illisiblesDansLaBoite([&] {
            if (fenetre == QLatin1String("message"))
                dialogues.msgBox(QStringLiteral("Voulez-vous réellement effacer le contenu Doom"),
                                 Dialogues::StyleOuiNonAnnuler, QStringLiteral("Attention !"));
            else
                dialogues.inputBox(QStringLiteral("Entrez le nom de la nouvelle rubrique:"),
                                   QStringLiteral("Création d 'une nouvelle rubrique"),
                                   QStringLiteral("Jeux"));
        });
    }
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
    VERIFIE_DIALOGUES(banc);
}

void TestContraste::leContrasteDesCouleurs() {
    QCOMPARE(contraste(Qt::black, Qt::white), 21.0);
    QCOMPARE(contraste(Qt::white, Qt::white), 1.0);
    // The design's grey keeps black text readable, not white.
    QVERIFY(contraste(Qt::black, QColor(192, 192, 192)) > ContrasteMinimal);
    QVERIFY(contraste(Qt::white, QColor(192, 192, 192)) < ContrasteMinimal);
}

// The fault a dark desktop gave: the grey set as the background alone.
void TestContraste::unTexteClairSurLeGrisEstVu() {
    QApplication::setPalette(Dessin::paletteSombre());
    BancPrincipal banc;
    QWidget fenetre;
    fenetre.resize(200, 60);
    auto* etiquette = new QLabel(QStringLiteral("Rubrique"), &fenetre);
    etiquette->setObjectName(QStringLiteral("Grise"));
    etiquette->setGeometry(10, 10, 150, 30);
    etiquette->setAutoFillBackground(true);
    QPalette gris = etiquette->palette();
    gris.setColor(QPalette::Window, QColor(192, 192, 192));
    etiquette->setPalette(gris);
    fenetre.show();
    const QStringList problemes = illisibles(fenetre);
    QCOMPARE(problemes.size(), 1);
    QVERIFY2(
        problemes[0].startsWith(QStringLiteral("Grise « Rubrique » : texte #ffffff sur #c0c0c0")),
        qPrintable(problemes[0]));
    Dessin::peintEnGris(*etiquette);
    QCOMPARE(illisibles(fenetre), QStringList());
}

void TestContraste::cleanup() {
    const QStringList problemes = DialoguesScriptes::problemesRestants();
    QVERIFY2(problemes.isEmpty(), qPrintable(problemes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestContraste)
#include "TestContraste.moc"
