#include "DossierTest.h"
#include "recherche/BalayageMotif.h"
#include "recherche/PliageCasse.h"
#include "recherche/ResultatsApprofondis.h"

#include <QtTest>

// The scan passes places over on two bytes of the text only: it must still
// find every place where the text stands, folded, wherever the bytes given
// begin and end, and a record is kept only when one field it may search holds
// the whole text.
class TestBalayageMotif : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void champs_data();
    void champs();
    void tampons();

private:
    DossierTest m_dossier;
};

namespace {
// Every place of octets where the folded text stands, one byte at a time.
QList<qsizetype> partout(const QByteArray& octets, const QByteArray& plie) {
    const PliageCasse::Table& t = PliageCasse::table();
    QList<qsizetype> places;
    for (qsizetype i = 0; i + plie.size() <= octets.size(); ++i) {
        bool ici = true;
        for (qsizetype j = 0; ici && j < plie.size(); ++j)
            ici =
                t[static_cast<unsigned char>(octets[i + j])] == static_cast<unsigned char>(plie[j]);
        if (ici)
            places << i;
    }
    return places;
}

QList<qsizetype> trouvees(const BalayageMotif& balayage, const QByteArray& octets) {
    QList<qsizetype> places;
    for (qsizetype k = balayage.cherche(octets, 0); k >= 0; k = balayage.cherche(octets, k + 1))
        places << k;
    return places;
}

QStringList rubriques(const ResultatsApprofondis& resultats) {
    QStringList noms;
    for (qsizetype i = 0; i < resultats.nombre(); ++i)
        noms << resultats.noms(i)[0];
    return noms;
}
} // namespace

void TestBalayageMotif::places_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("autour");
    QTest::addColumn<QList<QByteArray>>("poses");

    // autour fills the bytes with near misses; each of poses is put in at
    // the start, the end and places cutting across 16 and 32 bytes.
    QTest::newRow("chiffres") << QStringLiteral("999999") << QByteArray("99999 9,99999\"")
                              << QList<QByteArray>{"999999"};
    QTest::newRow("un chiffre") << QStringLiteral("9") << QByteArray("abc8 ")
                                << QList<QByteArray>{"9"};
    QTest::newRow("une lettre") << QStringLiteral("é") << QByteArray("eE\xe8\xc8\xea")
                                << QList<QByteArray>{"\xe9", "\xc9"};
    QTest::newRow("ÿ et Ÿ") << QStringLiteral("ÿ") << QByteArray("yY\xfd\xdd")
                            << QList<QByteArray>{"\xff", "\x9f"};
    QTest::newRow("œ et Œ") << QStringLiteral("œuvre") << QByteArray("oeuvre \x9cuvr \x8cUVR")
                            << QList<QByteArray>{"\x9cuvre", "\x8cUVRE", "\x9cUvRe"};
    QTest::newRow("mot") << QStringLiteral("Lettre") << QByteArray("Lettr ettre LETTR")
                         << QList<QByteArray>{"lettre", "LETTRE", "lEtTrE"};
    QTest::newRow("sans pliage") << QStringLiteral("N°") << QByteArray("n\xba N. \xb0")
                                 << QList<QByteArray>{"n\xb0", "N\xb0"};
    QTest::newRow("séparateurs") << QStringLiteral("\",\"") << QByteArray("\"\",,\" ,")
                                 << QList<QByteArray>{"\",\""};
}

void TestBalayageMotif::places() {
    QFETCH(QString, texte);
    QFETCH(QByteArray, autour);
    QFETCH(QList<QByteArray>, poses);
    const auto plie = PliageCasse::plie(texte);
    QVERIFY(plie);
    const BalayageMotif balayage(*plie);
    for (const qsizetype taille : {1, 6, 15, 16, 17, 31, 32, 33, 38, 47, 64, 65, 100, 257}) {
        for (const QByteArray& pose : poses) {
            if (pose.size() > taille)
                continue;
            QByteArray octets;
            while (octets.size() < taille)
                octets += autour;
            octets.truncate(taille);
            for (const qsizetype ou :
                 {qsizetype(0), taille / 2, taille - 33, taille - 17, taille - pose.size()}) {
                if (ou >= 0 && ou + pose.size() <= taille)
                    octets.replace(ou, pose.size(), pose);
            }
            const QList<qsizetype> attendues = partout(octets, *plie);
            QVERIFY(!attendues.isEmpty());
            QCOMPARE(trouvees(balayage, octets), attendues);
        }
    }
}

void TestBalayageMotif::champs_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("attendues");

    QTest::newRow("début et fin de champ")
        << QStringLiteral("999999") << QStringList{"début", "fin", "commentaire", "cd"};
    QTest::newRow("une lettre pliée")
        << QStringLiteral("É") << QStringList{"début", "cheval", "été"};
    QTest::newRow("à cheval sur deux champs") << QStringLiteral("9\",\"9") << QStringList{};
    QTest::newRow("un seul octet") << QStringLiteral("ÿ") << QStringList{"ÿ"};
}

void TestBalayageMotif::champs() {
    QFETCH(QString, texte);
    QFETCH(QStringList, attendues);
    const QList<QStringList> enregistrements{
        {"début", "", "999999 au début", "", "", "", ""},
        {"fin", "", "à la fin 999999", "", "", "", ""},
        {"cheval", "catégorie 9", "9 contenu", "", "", "", ""},
        {"ouvrir", "", "contenu", "999999", "", "", ""},
        {"été", "", "", "", "", "", ""},
        {"commentaire", "", "", "", "", "ligne\r\n999999", ""},
        {"presque", "", "99999 99999", "", "", "", ""},
        {"cd", "", "", "", "", "", "CD 999999"},
        {"ÿ", "", "Ÿ", "", "", "", ""},
    };
    m_dossier.ecrit(QStringLiteral("champs.arv"), DossierTest::lignes(enregistrements));
    const auto resultats = ResultatsApprofondis::cherche(
        m_dossier.chemin(QStringLiteral("champs.arv")), texte,
        ResultatsApprofondis::ChampRubrique | ResultatsApprofondis::ChampCategorie |
            ResultatsApprofondis::ChampContenu | ResultatsApprofondis::ChampNomFichier |
            ResultatsApprofondis::ChampCommentaire | ResultatsApprofondis::ChampNomCd);
    QVERIFY(!resultats.erreur());
    QCOMPARE(rubriques(resultats), attendues);
}

// Far more than one reading's bytes: the records holding the text fall on
// every side of where the reader's buffer ends.
void TestBalayageMotif::tampons() {
    QList<QStringList> enregistrements;
    QStringList attendues;
    const QStringList champsAvec{"Lettre", "LETTRE", "lettre", "lEtTrE"};
    for (int i = 0; i < 6000; ++i) {
        QStringList e{QString::number(i),
                      "Lettr",
                      "ettre " + QString(i % 50, QLatin1Char('x')),
                      "lettre",
                      "",
                      "",
                      ""};
        if (i % 37 == 0 || i % 41 == 0) {
            const int champ = i % 4 == 3 ? 6 : (i % 4 == 2 ? 5 : i % 4 + 1);
            e[champ] = "xx" + champsAvec[i % 4] + QString(i % 13, QLatin1Char('y'));
            attendues << QString::number(i);
        }
        enregistrements << e;
    }
    m_dossier.ecrit(QStringLiteral("tampons.arv"), DossierTest::lignes(enregistrements));
    const auto resultats = ResultatsApprofondis::cherche(
        m_dossier.chemin(QStringLiteral("tampons.arv")), QStringLiteral("lettre"),
        ResultatsApprofondis::ChampCategorie | ResultatsApprofondis::ChampContenu |
            ResultatsApprofondis::ChampCommentaire | ResultatsApprofondis::ChampNomCd);
    QVERIFY(!resultats.erreur());
    QCOMPARE(rubriques(resultats), attendues);
}

QTEST_GUILESS_MAIN(TestBalayageMotif)
#include "TestBalayageMotif.moc"
