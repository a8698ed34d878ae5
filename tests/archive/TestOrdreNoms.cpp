#include "archive/CodageArchive.h"
#include "archive/OrdreNoms.h"

#include <QtTest>

#include <random>

namespace {
using R = QStringList;
}

class TestOrdreNoms : public QObject {
    Q_OBJECT
private slots:
    void ordre_data();
    void ordre();
    void toutNomALaMemePlaceQuunTriParPaires_data();
    void toutNomALaMemePlaceQuunTriParPaires();
    void lesOctetsSeTrientCommeLeurTexte_data();
    void lesOctetsSeTrientCommeLeurTexte();
    void lesOctetsSeTrientCommeLaListe_data();
    void lesOctetsSeTrientCommeLaListe();
    void leTriSuitLaComparaison_data();
    void leTriSuitLaComparaison();
    void leTriSuitLaComparaisonSurTouteEcriture_data();
    void leTriSuitLaComparaisonSurTouteEcriture();
    void position();
    void desNomsAjoutesFusionnesCommeUnTri_data();
    void desNomsAjoutesFusionnesCommeUnTri();
    void desNomsDejaTriesFusionnesCommeUnTri_data();
    void desNomsDejaTriesFusionnesCommeUnTri();
    void desLotsFusionnesCommeUneSeuleListe_data();
    void desLotsFusionnesCommeUneSeuleListe();
};

void TestOrdreNoms::ordre_data() {
    QTest::addColumn<QStringList>("attendu");
    QTest::newRow("casse, puis accents, en dernier")
        << R{QStringLiteral("art"),   QStringLiteral("Art"),   QStringLiteral("ecole"),
             QStringLiteral("École"), QStringLiteral("étude"), QStringLiteral("zoo")};
    QTest::newRow("espaces, ponctuation, chiffres, lettres")
        << R{QStringLiteral(" a"), QStringLiteral("!a"), QStringLiteral("-a"),
             QStringLiteral("1a"), QStringLiteral("2"),  QStringLiteral("a")};
    QTest::newRow("un nom plus court d'abord")
        << R{QStringLiteral("Jeux"), QStringLiteral("Jeux "), QStringLiteral("Jeux vidéo")};
    QTest::newRow("ligatures comme leurs lettres")
        << R{QStringLiteral("odeur"), QStringLiteral("oeil"),    QStringLiteral("œil"),
             QStringLiteral("Œuvre"), QStringLiteral("oeuvres"), QStringLiteral("ordre")};
    QTest::newRow("ß comme ss") << R{QStringLiteral("Strasse"), QStringLiteral("Straße"),
                                     QStringLiteral("Strasser")};
    QTest::newRow("ç comme c") << R{QStringLiteral("facade"), QStringLiteral("façade"),
                                    QStringLiteral("facades")};
    QTest::newRow("chiffres un à un") << R{QStringLiteral("n°10"), QStringLiteral("n°2")};
    QTest::newRow("Windows-1252 au-delà de Latin-1")
        << R{QStringLiteral("prix – 5"), QStringLiteral("prix € 5"), QStringLiteral("prix 5")};
    QTest::newRow("au-delà de la table, après les lettres")
        << R{QStringLiteral("z"), QStringLiteral("ω"), QStringLiteral("中")};
    QTest::newRow("longs noms qui ne diffèrent qu'au bout") << R{
        QStringLiteral("installeur installeur n°199"), QStringLiteral("installeur installeur n°2"),
        QStringLiteral("Installeur installeur n°2"), QStringLiteral("installeur installeur n°2 "),
        QStringLiteral("installeur installeur n°é")};
}

void TestOrdreNoms::ordre() {
    QFETCH(QStringList, attendu);
    for (qsizetype i = 0; i + 1 < attendu.size(); ++i) {
        QVERIFY2(OrdreNoms::avant(attendu[i], attendu[i + 1]), qPrintable(attendu[i]));
        QVERIFY2(!OrdreNoms::avant(attendu[i + 1], attendu[i]), qPrintable(attendu[i + 1]));
    }
    QVERIFY(!OrdreNoms::avant(attendu[0], attendu[0]));
    QStringList noms = attendu;
    std::reverse(noms.begin(), noms.end());
    OrdreNoms::trie(noms);
    QCOMPARE(noms, attendu);
}

void TestOrdreNoms::toutNomALaMemePlaceQuunTriParPaires_data() {
    QTest::addColumn<int>("nombre");
    // Long lists are sorted in parts, then merged: an odd number of parts
    // leaves one to carry over a round.
    QTest::newRow("une partie") << 3000;
    QTest::newRow("trois parties") << 100000;
    QTest::newRow("quatre parties") << 140000;
}

void TestOrdreNoms::toutNomALaMemePlaceQuunTriParPaires() {
    QFETCH(int, nombre);
    // Names that share long beginnings, so that the sort's quick keys tie
    // and the whole names decide.
    const R mots{QStringLiteral("installeur"), QStringLiteral("Installeur"),
                 QStringLiteral("château"),    QStringLiteral("chateau"),
                 QStringLiteral("œuvre"),      QStringLiteral("oeuvre"),
                 QStringLiteral("a"),          QStringLiteral("")};
    std::mt19937 hasard(7);
    QStringList noms;
    for (int i = 0; i < nombre; ++i) {
        noms << mots[hasard() % mots.size()] + QLatin1Char(' ') + mots[hasard() % mots.size()] +
                    QStringLiteral(" n°") + QString::number(hasard() % 50);
    }
    QStringList tries = noms;
    OrdreNoms::trie(tries);
    QStringList parPaires = noms;
    std::stable_sort(parPaires.begin(), parPaires.end(),
                     [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
    QCOMPARE(tries, parPaires);
}

void TestOrdreNoms::lesOctetsSeTrientCommeLeurTexte_data() {
    QTest::addColumn<int>("nombre");
    QTest::newRow("une partie") << 5000;
    QTest::newRow("plusieurs parties") << 100000;
}

// Names kept as the archive's bytes sort as their decoded text does: every
// byte of the code page, its letters beyond Latin-1 (€, Š, œ, Ÿ) among them.
void TestOrdreNoms::lesOctetsSeTrientCommeLeurTexte() {
    QFETCH(int, nombre);
    std::mt19937 hasard(11);
    const QByteArray lettres = "aAeE\xe9\xc9\x9c\x8c\x8a\x9a\x9f\xff\x80 ,-09\xe6\xdf\xa0\x1az";
    QList<QByteArray> octets;
    for (int i = 0; i < nombre; ++i) {
        QByteArray nom;
        const int taille = 1 + static_cast<int>(hasard() % 30);
        for (int j = 0; j < taille; ++j)
            nom +=
                j < 20 && i % 3 ? 'x' : lettres[static_cast<qsizetype>(hasard() % lettres.size())];
        octets << nom;
    }
    QStringList textes;
    for (const QByteArray& o : octets)
        textes << CodageArchive::decode(o);
    const auto parOctets = OrdreNoms::ordreOctets(
        octets.size(), [&](qsizetype i) { return QByteArrayView(octets[i]); });
    const auto parTexte =
        OrdreNoms::ordre(textes.size(), [&](qsizetype i) { return QStringView(textes[i]); });
    QCOMPARE(parOctets.size(), parTexte.size());
    for (size_t i = 0; i < parTexte.size(); ++i)
        QCOMPARE(textes[parOctets[i]], textes[parTexte[i]]);
}

void TestOrdreNoms::desNomsAjoutesFusionnesCommeUnTri_data() {
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("nouveaux");
    QTest::newRow("peu") << 40 << 60;
    QTest::newRow("liste vide") << 0 << 500;
    // Enough new names to be sorted in several parts.
    QTest::newRow("plusieurs parties") << 20000 << 140000;
}

namespace {
// tries names sorted, then nouveaux more, of letters whose weights tie on
// the first level or not.
QList<QByteArray> nomsAuHasard(int tries, int nouveaux) {
    std::mt19937 hasard(5);
    const QByteArray lettres = "aAeE\xe9\xc9\x9c\x8c ,-09z";
    QList<QByteArray> octets;
    for (int i = 0; i < tries + nouveaux; ++i) {
        QByteArray nom;
        const int taille = 1 + static_cast<int>(hasard() % 6);
        for (int j = 0; j < taille; ++j)
            nom += lettres[static_cast<qsizetype>(hasard() % lettres.size())];
        octets << nom;
    }
    const std::vector<quint32> premiers =
        OrdreNoms::ordreOctets(tries, [&](qsizetype i) { return QByteArrayView(octets[i]); });
    QList<QByteArray> enOrdre;
    for (quint32 i : premiers)
        enOrdre << octets[i];
    for (int i = tries; i < tries + nouveaux; ++i)
        enOrdre << octets[i];
    return enOrdre;
}

// The merged order is a sort of the whole list, each new name after the
// names already there that equal it.
void verifieFusion(int tries, const QList<QByteArray>& enOrdre, const std::vector<quint32>& ordre) {
    QCOMPARE(ordre.size(), size_t(enOrdre.size()));
    QStringList attendu;
    for (const QByteArray& o : enOrdre)
        attendu << CodageArchive::decode(o);
    OrdreNoms::trie(attendu);
    std::vector<bool> vu(ordre.size());
    for (size_t i = 0; i < ordre.size(); ++i) {
        QCOMPARE(CodageArchive::decode(enOrdre[ordre[i]]), attendu[static_cast<qsizetype>(i)]);
        QVERIFY(!vu[ordre[i]]);
        vu[ordre[i]] = true;
        // Among equals, the names of the list come first.
        if (i > 0 && ordre[i] < quint32(tries) && enOrdre[ordre[i]] == enOrdre[ordre[i - 1]])
            QVERIFY(ordre[i - 1] < quint32(tries));
    }
}
} // namespace

// Names added to a sorted list take the places a sort of the whole list
// gives them, each after the names already there that equal it.
void TestOrdreNoms::desNomsAjoutesFusionnesCommeUnTri() {
    QFETCH(int, tries);
    QFETCH(int, nouveaux);
    const QList<QByteArray> enOrdre = nomsAuHasard(tries, nouveaux);
    const std::vector<quint32> ordre = OrdreNoms::fusionneOctets(
        tries, enOrdre.size(), [&](qsizetype i) { return QByteArrayView(enOrdre[i]); });
    verifieFusion(tries, enOrdre, ordre);
}

void TestOrdreNoms::desNomsDejaTriesFusionnesCommeUnTri_data() {
    desNomsAjoutesFusionnesCommeUnTri_data();
}

// The same when the new names come with their order: most pairs are told
// apart on their bytes, the others as text.
void TestOrdreNoms::desNomsDejaTriesFusionnesCommeUnTri() {
    QFETCH(int, tries);
    QFETCH(int, nouveaux);
    const QList<QByteArray> enOrdre = nomsAuHasard(tries, nouveaux);
    const std::vector<quint32> leurOrdre = OrdreNoms::ordreOctets(
        nouveaux, [&](qsizetype i) { return QByteArrayView(enOrdre[tries + i]); });
    const std::vector<quint32> ordre = OrdreNoms::fusionneOrdonnes(
        tries, leurOrdre, [&](qsizetype i) { return QByteArrayView(enOrdre[i]); });
    verifieFusion(tries, enOrdre, ordre);
}

void TestOrdreNoms::lesOctetsSeTrientCommeLaListe_data() {
    QTest::addColumn<QStringList>("noms");
    QTest::newRow("casse et accents")
        << QStringList{QStringLiteral("été"),   QStringLiteral("Été"),  QStringLiteral("ete"),
                       QStringLiteral("Ete"),   QStringLiteral("étés"), QStringLiteral("eté"),
                       QStringLiteral("ETE"),   QStringLiteral("été "), QStringLiteral("Zèbre"),
                       QStringLiteral("zebre"), QStringLiteral("a"),    QStringLiteral("À")};
    QTest::newRow("préfixes et vides") << QStringList{
        QStringLiteral("Doom 2"), QStringLiteral("Doom"),        QString(),
        QStringLiteral("Doo"),    QStringLiteral("Doom, copie"), QStringLiteral("Doom-2"),
        QStringLiteral("doom")};
    QTest::newRow("ligatures, chiffres et signes") << QStringList{
        QStringLiteral("œuvre"),    QStringLiteral("oeuvre"), QStringLiteral("of"),
        QStringLiteral("Œuvre"),    QStringLiteral("n°10"),   QStringLiteral("n°2"),
        QStringLiteral("n° 3"),     QStringLiteral("ß"),      QStringLiteral("ss"),
        QStringLiteral("st"),       QStringLiteral("½"),      QStringLiteral("1"),
        QStringLiteral("a\u00ADb"), QStringLiteral("ab"),     QStringLiteral("æther"),
        QStringLiteral("aether"),   QStringLiteral("€uro"),   QStringLiteral("(x)"),
        QStringLiteral("_x"),       QStringLiteral("x")};
}

// The names of a search's lines, kept as the archive's bytes, sort as the
// main window's lists do.
void TestOrdreNoms::lesOctetsSeTrientCommeLaListe() {
    QFETCH(QStringList, noms);
    QList<QByteArray> octets;
    for (const QString& n : noms)
        octets << CodageArchive::encode(n);
    QStringList obtenu;
    for (quint32 i : OrdreNoms::ordreOctets(octets.size(),
                                            [&](qsizetype i) { return QByteArrayView(octets[i]); }))
        obtenu << CodageArchive::decode(octets[i]);
    QStringList attendu = noms;
    OrdreNoms::trie(attendu);
    QCOMPARE(obtenu, attendu);
}

void TestOrdreNoms::leTriSuitLaComparaison_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    const QString a23(23, QLatin1Char('a'));
    QTest::newRow("grec, l'ordre décidé à la première lettre")
        << QStringLiteral("βa") << QStringLiteral("αb");
    QTest::newRow("grec contre latin") << QStringLiteral("αz") << QStringLiteral("za");
    QTest::newRow("cyrillique et idéogrammes") << QStringLiteral("жb") << QStringLiteral("中a");
    QTest::newRow("idéogrammes voisins") << QStringLiteral("中b") << QStringLiteral("丮a");
    QTest::newRow("µ, seule lettre de Windows-1252 hors de la table")
        << QStringLiteral("µb") << QStringLiteral("ña");
    QTest::newRow("µ contre µ") << QStringLiteral("µb") << QStringLiteral("µa");
    QTest::newRow("paires de substitution") << QStringLiteral("𝒝a") << QStringLiteral("𝒜b");
    QTest::newRow("paire de substitution contre idéogramme")
        << QStringLiteral("𠀀a") << QStringLiteral("中文b");
    QTest::newRow("pleine chasse, au bout des poids")
        << QStringLiteral("Ｂa") << QStringLiteral("Ａb");
    QTest::newRow("même début, un nom plus court") << QStringLiteral("αβ") << QStringLiteral("αβγ");
    QTest::newRow("même début, puis une lettre") << QStringLiteral("αβa") << QStringLiteral("αβ");
    QTest::newRow("mêmes lettres, la casse") << QStringLiteral("Αβ") << QStringLiteral("αβ");
    QTest::newRow("à cheval sur la fin des clés")
        << a23 + QStringLiteral("βa") << a23 + QStringLiteral("αb");
    QTest::newRow("au-delà des clés")
        << a23 + QStringLiteral("aaβa") << a23 + QStringLiteral("aaαb");
    QTest::newRow("au-delà des clés, un nom plus court")
        << a23 + QStringLiteral("aaαβ") << a23 + QStringLiteral("aaα");
}

// The sort and the comparison of two names give one order, whatever their
// characters: the sort keys hold every weight, beyond Latin-1 too.
void TestOrdreNoms::leTriSuitLaComparaison() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(OrdreNoms::avant(a, b) != OrdreNoms::avant(b, a));
    const R attendu = OrdreNoms::avant(a, b) ? R{a, b} : R{b, a};
    for (R noms : {R{a, b}, R{b, a}}) {
        OrdreNoms::trie(noms);
        QCOMPARE(noms, attendu);
    }
}

void TestOrdreNoms::leTriSuitLaComparaisonSurTouteEcriture_data() {
    QTest::addColumn<QString>("lettres");
    QTest::newRow("ASCII et Latin-1") << QStringLiteral("aAbeE éÉèœŒßæµ1-,");
    QTest::newRow("mêlées") << QStringLiteral("aAzé ÉµαβΑжЖ中丮𝒜𝒝ＡＢ-");
}

// Short random names from few letters tie often on long beginnings: the
// sort of the list is the one that comparing them pair by pair gives, and
// so is the sort of their bytes when the archive can hold them.
void TestOrdreNoms::leTriSuitLaComparaisonSurTouteEcriture() {
    QFETCH(QString, lettres);
    // Whole characters, surrogate pairs kept together.
    const QList<uint> points = lettres.toUcs4();
    std::mt19937 hasard(5);
    QStringList noms;
    for (int i = 0; i < 20000; ++i) {
        QList<uint> nom;
        const int taille = static_cast<int>(hasard() % 12);
        for (int j = 0; j < taille; ++j)
            nom << points[static_cast<qsizetype>(hasard() % points.size())];
        // A long common beginning now and then, past the sort keys.
        const QString debut = i % 4 ? QString() : QString(22, QLatin1Char('x'));
        noms << debut + QString::fromUcs4(reinterpret_cast<const char32_t*>(nom.constData()),
                                          nom.size());
    }
    QStringList tries = noms;
    OrdreNoms::trie(tries);
    QStringList parPaires = noms;
    std::stable_sort(parPaires.begin(), parPaires.end(),
                     [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
    QCOMPARE(tries, parPaires);
    if (!std::all_of(points.begin(), points.end(), &CodageArchive::represente))
        return;
    QList<QByteArray> octets;
    for (const QString& nom : noms)
        octets << CodageArchive::encode(nom);
    const auto parOctets = OrdreNoms::ordreOctets(
        octets.size(), [&](qsizetype i) { return QByteArrayView(octets[i]); });
    QStringList triesParOctets;
    for (quint32 i : parOctets)
        triesParOctets << noms[i];
    QCOMPARE(triesParOctets, parPaires);
}

void TestOrdreNoms::position() {
    const R noms{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                 QStringLiteral("c")};
    QCOMPARE(OrdreNoms::position(noms, QStringLiteral("b")), 3);
    QCOMPARE(OrdreNoms::position(noms, QStringLiteral("0")), 0);
    QCOMPARE(OrdreNoms::position(noms, QStringLiteral("d")), 4);
    QCOMPARE(OrdreNoms::position({}, QStringLiteral("d")), 0);
}

void TestOrdreNoms::desLotsFusionnesCommeUneSeuleListe_data() {
    QTest::addColumn<QList<int>>("tailles");
    QTest::newRow("un lot") << QList<int>{500};
    QTest::newRow("lots vides entre d'autres") << QList<int>{0, 300, 0, 1, 0};
    QTest::newRow("lots inégaux") << QList<int>{2000, 7, 1500, 40};
    // Long enough to merge in stretches side by side, the same names on both
    // sides of each stretch's end.
    QTest::newRow("lots longs") << QList<int>{30000, 0, 41000, 9, 25000};
    QTest::newRow("lot le plus long au bout") << QList<int>{20000, 20000, 45000};
}

// Lots weighed and sorted apart, as the parts of a reading are, merge into
// the order of the whole list. The same names recur from lot to lot, in
// case and accent variants, and some run past two hundred and fifty-five
// letters beyond the keys, where their tails are told apart.
void TestOrdreNoms::desLotsFusionnesCommeUneSeuleListe() {
    QFETCH(QList<int>, tailles);
    const R mots{QStringLiteral("Élève"), QStringLiteral("eleve"), QStringLiteral("élève"),
                 QStringLiteral("installeur"), QStringLiteral("Installeur")};
    const QString long300 = QString(300, QLatin1Char('a'));
    std::mt19937 hasard(3);
    QStringList noms;
    std::vector<OrdreNoms::Lot> lots(static_cast<size_t>(tailles.size()));
    for (qsizetype l = 0; l < tailles.size(); ++l) {
        const qsizetype debut = noms.size();
        for (int i = 0; i < tailles[l]; ++i) {
            QString nom =
                mots[hasard() % mots.size()] + QLatin1Char(' ') + QString::number(hasard() % 20);
            if (hasard() % 4 == 0)
                nom = long300 + nom;
            noms << nom;
            lots[static_cast<size_t>(l)].ajoute(nom);
        }
        lots[static_cast<size_t>(l)].trie([&](qsizetype i) { return noms[debut + i]; });
    }
    std::vector<const OrdreNoms::Lot*> tous;
    for (const OrdreNoms::Lot& lot : lots)
        tous.push_back(&lot);
    const std::vector<quint32> ordre =
        OrdreNoms::fusionne(tous, [&](qsizetype i) { return noms[i]; });
    QCOMPARE(ordre.size(), size_t(noms.size()));
    const auto lotDe = [&](quint32 numero) {
        qsizetype l = 0;
        for (qsizetype fin = tailles[0]; numero >= quint32(fin); fin += tailles[++l]) {
        }
        return l;
    };
    QStringList fusionnes;
    std::vector<bool> vu(ordre.size());
    for (size_t i = 0; i < ordre.size(); ++i) {
        QVERIFY(!vu[ordre[i]]);
        vu[ordre[i]] = true;
        fusionnes << noms[ordre[i]];
        // Equal names come lot after lot.
        if (i > 0 && noms[ordre[i]] == noms[ordre[i - 1]])
            QVERIFY(lotDe(ordre[i - 1]) <= lotDe(ordre[i]));
    }
    QStringList parPaires = noms;
    std::stable_sort(parPaires.begin(), parPaires.end(),
                     [](const QString& a, const QString& b) { return OrdreNoms::avant(a, b); });
    QCOMPARE(fusionnes, parPaires);
}

QTEST_GUILESS_MAIN(TestOrdreNoms)
#include "TestOrdreNoms.moc"
