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

QTEST_GUILESS_MAIN(TestBlocNoms)
#include "TestBlocNoms.moc"
