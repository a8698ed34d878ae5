#include "bureau/ApresAffichage.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

namespace {
class FenetrePeinte : public QWidget {
public:
    int peintures = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++peintures; }
};
} // namespace

class TestApresAffichage : public QObject {
    Q_OBJECT
private slots:
    void apresLaPremierePeinture();
    void uneFenetreJamaisPeinteNAttendPasToujours();
};

void TestApresAffichage::apresLaPremierePeinture() {
    FenetrePeinte fenetre;
    int appels = 0;
    int peinturesVues = -1;
    ApresAffichage::appelle(&fenetre, [&] {
        ++appels;
        peinturesVues = fenetre.peintures;
    });
    const QList<ApresAffichage*> guets =
        QCoreApplication::instance()->findChildren<ApresAffichage*>();
    QCOMPARE(guets.size(), 1);
    const QPointer<ApresAffichage> guet = guets.first();
    fenetre.show();
    QCOMPARE(appels, 0);
    QTRY_COMPARE(appels, 1);
    QVERIFY(peinturesVues >= 1);
    // Neither a later paint nor the wait's end runs it again: the paint is
    // seen through, and the wait's timer goes with the object that set it.
    const int peintures = fenetre.peintures;
    fenetre.update();
    QTRY_VERIFY(fenetre.peintures > peintures);
    QTRY_VERIFY(guet.isNull());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(appels, 1);
}

void TestApresAffichage::uneFenetreJamaisPeinteNAttendPasToujours() {
    FenetrePeinte fenetre;
    int appels = 0;
    ApresAffichage::appelle(&fenetre, [&] { ++appels; });
    QTRY_COMPARE_WITH_TIMEOUT(appels, 1, 5000);
    QCOMPARE(fenetre.peintures, 0);
}

QTEST_MAIN(TestApresAffichage)
#include "TestApresAffichage.moc"
