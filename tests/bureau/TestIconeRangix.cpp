#include "bureau/IconeRangix.h"

#include <QImage>
#include <QRegularExpression>
#include <QtTest>

class TestIconeRangix : public QObject {
    Q_OBJECT
private slots:
    void deuxTailles();
    void leSvgEstLeDessinDeLaFenetre();
};

void TestIconeRangix::deuxTailles() {
    const QList<QSize> tailles = IconeRangix::icone().availableSizes();
    QVERIFY(tailles.contains(QSize(32, 32)));
    QVERIFY(tailles.contains(QSize(16, 16)));
}

// Each disc of the SVG shows its colour in the window icon, between its own
// edge and the next disc's.
void TestIconeRangix::leSvgEstLeDessinDeLaFenetre() {
    const QImage image = IconeRangix::icone().pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    static const QRegularExpression cercle(
        QStringLiteral("<circle cx=\"([\\d.]+)\" cy=\"([\\d.]+)\" r=\"([\\d.]+)\" "
                       "fill=\"(#[0-9a-f]{6})\""));
    struct Disque {
        double cx, cy, r;
        QColor couleur;
    };
    QList<Disque> disques;
    for (const auto& m : cercle.globalMatch(IconeRangix::svg()))
        disques << Disque{m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), QColor(m.captured(4))};
    QCOMPARE(disques.size(), 3);
    QVERIFY(image.pixelColor(0, 0).alpha() == 0);
    for (qsizetype i = 0; i < disques.size(); ++i) {
        const Disque& d = disques[i];
        const double interieur = i + 1 < disques.size() ? disques[i + 1].r : 0;
        // The pixel that holds the point, clear of both outlines.
        const QPoint point(int(d.cx), int(d.cy - (d.r + interieur) / 2));
        QCOMPARE(image.pixelColor(point).rgb(), d.couleur.rgb());
    }
}

QTEST_MAIN(TestIconeRangix)
#include "TestIconeRangix.moc"
