#include "bureau/Dessin.h"
#include "bureau/DialoguesQt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
// Every title the program gives a box, message or question.
const QStringList Titres{
    QStringLiteral("Attention !"),
    QStringLiteral("Catégorie absente !"),
    QStringLiteral("Entrée doublon !"),
    QStringLiteral("Erreur !"),
    QStringLiteral("Erreur"),
    QStringLiteral("Insérez"),
    QStringLiteral("Inserrez"),
    QStringLiteral("Erreure d'execution"),
    QStringLiteral("Erreure !"),
    QStringLiteral("Erreure"),
    QStringLiteral("modifications"),
    QStringLiteral("Enregistrer"),
    QStringLiteral("Compter"),
    QStringLiteral("Archive déjà ouverte"),
    QStringLiteral("Archive remise en état"),
    QStringLiteral("Vous n'avez pas défini de rubrique !"),
    QStringLiteral("Création d 'une nouvelle catégorie"),
    QStringLiteral("Création d 'une nouvelle rubrique"),
    QStringLiteral("Inpossible"),
    QStringLiteral(" Categorie doublon !"),
    QStringLiteral(" Rubrique doublon !"),
    QStringLiteral("Importer un disque"),
    QStringLiteral("???????????????????????????"),
    QStringLiteral("Écriture en attente"),
};

struct Mesure {
    int largeur = -1;
    QString titre;
};

// The box the action opens, measured once shown, then closed.
Mesure mesure(const std::function<void()>& ouvre) {
    Mesure m;
    QTimer::singleShot(0, [&m] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!boite) {
            for (QWidget* fenetre : QApplication::topLevelWidgets()) {
                if (fenetre->isVisible() && qobject_cast<QDialog*>(fenetre))
                    boite = qobject_cast<QDialog*>(fenetre);
            }
        }
        if (!boite)
            return;
        m.largeur = boite->width();
        m.titre = boite->windowTitle();
        boite->reject();
    });
    ouvre();
    return m;
}
} // namespace

// The real boxes, shown off screen: wide enough for the window manager to
// show their whole title.
class TestDialoguesQt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void laBoiteTientSonTitre_data();
    void laBoiteTientSonTitre();
    void laPlaceSuitLeTitre();
};

void TestDialoguesQt::initTestCase() {
    Dessin::installePolices();
}

void TestDialoguesQt::laBoiteTientSonTitre_data() {
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<QString>("titre");
    for (const QString& titre : Titres) {
        for (const char* sorte : {"message", "oui non annuler", "question", "attente"})
            QTest::addRow("%s %s", sorte, qPrintable(titre)) << QString::fromLatin1(sorte) << titre;
    }
}

void TestDialoguesQt::laBoiteTientSonTitre() {
    QFETCH(QString, sorte);
    QFETCH(QString, titre);
    DialoguesQt dialogues;
    // A short text leaves the box as narrow as it gets.
    const QString texte = QStringLiteral("0");
    const Mesure m = mesure([&] {
        if (sorte == QLatin1String("message"))
            dialogues.msgBox(texte, Dialogues::StyleOk, titre);
        else if (sorte == QLatin1String("oui non annuler"))
            dialogues.msgBox(texte, Dialogues::StyleOuiNonAnnuler, titre);
        else if (sorte == QLatin1String("question"))
            dialogues.inputBox(texte, titre, QString());
        else
            dialogues.attend(texte, titre, [] { return false; });
    });
    QCOMPARE(m.titre, titre);
    // No box grows wider than the screen.
    const int attendu = std::min(DialoguesQt::largeurPourTitre(titre),
                                 QGuiApplication::primaryScreen()->availableGeometry().width());
    QVERIFY2(m.largeur >= attendu,
             qPrintable(QStringLiteral("%1 pixels pour un titre qui en demande %2")
                            .arg(m.largeur)
                            .arg(attendu)));
}

void TestDialoguesQt::laPlaceSuitLeTitre() {
    // The title in the windows' own font, and room for at least the close
    // button and the icon.
    const QFontMetrics mesureProgramme(QApplication::font());
    for (const QString& titre : Titres) {
        const int place = DialoguesQt::largeurPourTitre(titre);
        QVERIFY2(place >= mesureProgramme.horizontalAdvance(titre) + 2 * 24, qPrintable(titre));
    }
    QVERIFY(DialoguesQt::largeurPourTitre(QStringLiteral("Vous n'avez pas défini de rubrique !")) >
            DialoguesQt::largeurPourTitre(QStringLiteral("Erreur")));
}

QTEST_MAIN(TestDialoguesQt)
#include "TestDialoguesQt.moc"
