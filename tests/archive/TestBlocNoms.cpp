#include "archive/BlocNoms.h"

#include <QtTest>

class TestBlocNoms : public QObject {
    Q_OBJECT
private slots:
    void ajoute();
    void ajouteOctetsDecodeWindows1252();
    void beaucoupDeNoms();
    void unCaractereHorsDuJeuDevientSonSubstitut();
    void nomsPlusLongsQuUnMorceau();
    void blocsMisBoutABout();
    void unOrdreConnuSOublieAuMoindreChangement();
    void unePlacePrevueSurvitAuVidage_data();
    void unePlacePrevueSurvitAuVidage();
    void unBlocVidePuisPrisDevantUnAutre();
};

void TestBlocNoms::ajoute() {
    BlocNoms bloc;
    QVERIFY(bloc.estVide());
    bloc.ajoute(u"Jeux");
    bloc.ajoute(u"");
    bloc.ajoute(u"Vidéo");
    QCOMPARE(bloc.nombre(), 3);
    QCOMPARE(bloc.texte(0), u"Jeux");
    QCOMPARE(bloc.texte(1), u"");
    QCOMPARE(bloc.texte(2), u"Vidéo");
    QCOMPARE(bloc.liste(),
             (QStringList{QStringLiteral("Jeux"), QString(), QStringLiteral("Vidéo")}));
    bloc.vide();
    QVERIFY(bloc.estVide());
    QVERIFY(bloc.liste().isEmpty());
}

void TestBlocNoms::ajouteOctetsDecodeWindows1252() {
    BlocNoms bloc;
    bloc.ajouteOctets("\x80 \x9c\xe9");
    bloc.ajouteOctets("abc");
    QCOMPARE(bloc.texte(0), u"€ œé");
    QCOMPARE(bloc.texte(1), u"abc");
}

void TestBlocNoms::beaucoupDeNoms() {
    // The text moves as it grows: every name must still read back.
    BlocNoms bloc;
    for (int i = 0; i < 100000; ++i)
        bloc.ajouteOctets(QByteArray::number(i));
    QCOMPARE(bloc.nombre(), 100000);
    QCOMPARE(bloc.texte(0), u"0");
    QCOMPARE(bloc.texte(54321), QStringLiteral("54321"));
    QCOMPARE(bloc.texte(99999), QStringLiteral("99999"));
}

void TestBlocNoms::unCaractereHorsDuJeuDevientSonSubstitut() {
    // As the archive would hold it, so that the list shows what a reload shows.
    BlocNoms bloc;
    bloc.ajoute(u"a\u4e2d\U0001F600b\u20ac");
    QCOMPARE(bloc.texte(0), QStringLiteral("a\x1a\x1a"
                                           "b\u20ac"));
    QCOMPARE(bloc.octets(0), QByteArrayView("a\x1a\x1a"
                                            "b\x80"));
}

void TestBlocNoms::nomsPlusLongsQuUnMorceau() {
    // Names longer than the pieces then in use, and enough text for the
    // largest pieces: each name reads back whole, none overlaps another.
    BlocNoms bloc;
    QStringList attendus;
    for (int i = 0; i < 500; ++i) {
        const qsizetype taille = i % 3 == 0 ? 9000 + i : 1 + i % 7;
        attendus << QString(taille, QChar(u'a' + i % 26)) + QString::number(i);
        bloc.ajoute(attendus.constLast());
    }
    QCOMPARE(bloc.nombre(), attendus.size());
    for (int i = 0; i < attendus.size(); ++i)
        QCOMPARE(bloc.texte(i), attendus[i]);
}

void TestBlocNoms::blocsMisBoutABout() {
    // The parts of a reading, some empty, one with a name longer than a
    // piece; then names added after them, which must not land in an earlier
    // part's room.
    QStringList attendus;
    BlocNoms tout;
    for (int partie = 0; partie < 5; ++partie) {
        BlocNoms bloc;
        const int nombre = partie == 2 ? 0 : 3000 * partie + 1;
        for (int i = 0; i < nombre; ++i) {
            attendus << (i == 7 ? QString(20000, QChar(u'x')) : QString()) +
                            QStringLiteral("%1-%2").arg(partie).arg(i);
            bloc.ajoute(attendus.constLast());
        }
        tout.ajoute(std::move(bloc));
        QVERIFY(bloc.estVide());
    }
    for (int i = 0; i < 100; ++i) {
        attendus << QStringLiteral("après %1").arg(i);
        tout.ajoute(attendus.constLast());
    }
    QCOMPARE(tout.nombre(), attendus.size());
    for (int i = 0; i < attendus.size(); ++i)
        QCOMPARE(tout.texte(i), attendus[i]);
    QCOMPARE(tout.liste(), attendus);
}

void TestBlocNoms::unOrdreConnuSOublieAuMoindreChangement() {
    const auto bloc = [] {
        BlocNoms b;
        b.ajoute(u"b");
        b.ajoute(u"a");
        b.fixeOrdre({1, 0});
        return b;
    };
    BlocNoms b = bloc();
    QVERIFY(b.ordreConnu());
    QCOMPARE(b.prendOrdre(), (std::vector<quint32>{1, 0}));
    QVERIFY(!b.ordreConnu());

    b = bloc();
    b.ajoute(u"c");
    QVERIFY(!b.ordreConnu());
    QVERIFY(b.prendOrdre().empty());

    b = bloc();
    b.ajouteOctets("c");
    QVERIFY(!b.ordreConnu());

    b = bloc();
    b.ajoute(bloc());
    QVERIFY(!b.ordreConnu());

    b = bloc();
    b.vide();
    QVERIFY(!b.ordreConnu());
}

void TestBlocNoms::unePlacePrevueSurvitAuVidage_data() {
    QTest::addColumn<qsizetype>("nombre");
    QTest::addColumn<qsizetype>("octets");
    QTest::newRow("peu de noms") << qsizetype(10) << qsizetype(0);
    QTest::newRow("peu d'octets") << qsizetype(10) << qsizetype(100);
    QTest::newRow("en grandes pages") << qsizetype(100000) << qsizetype(5 << 20);
}

void TestBlocNoms::unePlacePrevueSurvitAuVidage() {
    // A reading that expects many names, starts over more than once (a new
    // first name), receives more than it expected, then goes after another
    // block, with names added behind: every name reads back, none of those
    // emptied.
    QFETCH(qsizetype, nombre);
    QFETCH(qsizetype, octets);
    BlocNoms bloc;
    bloc.prevoit(nombre, octets);
    for (int tour = 0; tour < 3; ++tour) {
        for (int i = 0; i < 5000; ++i)
            bloc.ajoute(QStringLiteral("oublié %1-%2").arg(tour).arg(i));
        bloc.vide();
        QVERIFY(bloc.estVide());
        QVERIFY(bloc.liste().isEmpty());
    }
    QStringList attendus{QStringLiteral("devant")};
    BlocNoms tout;
    tout.ajoute(attendus.constFirst());
    for (int i = 0; i < 20000; ++i) {
        attendus << (i == 3 ? QString(30000, QChar(u'y')) : QStringLiteral("gardé %1").arg(i));
        bloc.ajoute(attendus.constLast());
    }
    tout.ajoute(std::move(bloc));
    attendus << QStringLiteral("derrière");
    tout.ajoute(attendus.constLast());
    QCOMPARE(tout.liste(), attendus);
}

void TestBlocNoms::unBlocVidePuisPrisDevantUnAutre() {
    // An emptied block keeps its room; another block's names then go after
    // it, and names added later after those: each reads back at its place.
    BlocNoms bloc;
    bloc.prevoit(1000, 1 << 16);
    bloc.ajoute(u"oublié");
    bloc.vide();
    BlocNoms autre;
    QStringList attendus;
    for (int i = 0; i < 3000; ++i) {
        attendus << QStringLiteral("autre %1").arg(i);
        autre.ajoute(attendus.constLast());
    }
    bloc.ajoute(std::move(autre));
    for (int i = 0; i < 3000; ++i) {
        attendus << QStringLiteral("ajouté %1").arg(i);
        bloc.ajoute(attendus.constLast());
    }
    QCOMPARE(bloc.liste(), attendus);
}

QTEST_GUILESS_MAIN(TestBlocNoms)
#include "TestBlocNoms.moc"
