#include "bureau/ApresAffichage.h"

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
    fenetre.show();
    QCOMPARE(appels, 0);
    QTRY_COMPARE(appels, 1);
    QVERIFY(peinturesVues >= 1);
    // Neither a later paint nor the wait's end runs it again.
    fenetre.update();
    QTest::qWait(400);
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
