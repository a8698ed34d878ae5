#include "DossierTest.h"
#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QtTest>

// The count passes records written as the program writes them on their quotes
// alone: whatever the buffer's size, and in parts or whole, it gives the
// numbers a reading field by field gives, for records of any form.
class TestCompteurArchive : public QObject {
    Q_OBJECT
private slots:
    void commeChampParChamp_data();
    void commeChampParChamp();
};

namespace {
// Rubriques, catégories and contents mixed, some contents with a comment of
// several lines; place says where a record of another form goes, if any.
QByteArray archive(int nombre, const QByteArray& autre = {}, int place = -1) {
    QByteArray octets;
    for (int i = 0; i < nombre; ++i) {
        if (i == place)
            octets += autre;
        const QByteArray n = QByteArray::number(i);
        const int genre = i % 13 == 0 ? 0 : i % 5 == 1 ? 1 : 2;
        const QByteArray commentaire =
            i % 7 == 3 ? "ligne un\r\n\r\nligne deux, " + QByteArray(i % 300, 'x') : QByteArray();
        if (genre == 0)
            octets += DossierTest::ligneBrute({"Jeux " + n, "", "", "", "", "", ""});
        else if (genre == 1)
            octets += DossierTest::ligneBrute({"Jeux", "Aventure " + n, "", "", "", "", ""});
        else
            octets += DossierTest::ligneBrute({"Jeux", "Aventure", "Contenu " + n, "Notepad",
                                               "D:\\f" + n, commentaire, "CD " + n});
    }
    return octets;
}

struct Compte {
    qint64 rubriques = -1;
    qint64 categories = -1;
    qint64 contenus = -1;
    bool erreur = false;
};

Compte champParChamp(const QString& chemin) {
    Compte c{0, 0, 0, false};
    try {
        LecteurArchive lecteur(chemin, 64);
        while (!lecteur.finFichier()) {
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            if (champs[1].isEmpty())
                ++c.rubriques;
            else if (champs[2].isEmpty())
                ++c.categories;
            else
                ++c.contenus;
        }
    } catch (const ErreurRangix&) {
        c.erreur = true;
    }
    return c;
}
} // namespace

void TestCompteurArchive::commeChampParChamp_data() {
    QTest::addColumn<QByteArray>("octets");
    const QByteArray ecrits = archive(60);
    QTest::addRow("écrits") << ecrits;
    QTest::addRow("marque UTF-8") << QByteArray("\xEF\xBB\xBF") + ecrits;
    QTest::addRow("champ nu") << archive(60, "\"Jeux\",nu,\"\",\"\",\"\",\"\",\"\"\r\n", 17);
    QTest::addRow("rubrique sans guillemets")
        << archive(60, "Jeux,,,,,,\r\n", 30) + "Films,,,,,,\r\n";
    QTest::addRow("espace avant un champ")
        << archive(60, "\"Jeux\", \"\",\"c\",\"\",\"\",\"\",\"\"\r\n", 5);
    QTest::addRow("un champ de trop")
        << archive(60, "\"Jeux\",\"a\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n", 9);
    QTest::addRow("un champ de moins") << archive(60, "\"Jeux\",\"\",\"b\"\r\n", 30);
    QTest::addRow("fins de ligne LF") << QByteArray(ecrits).replace("\"\r\n\"", "\"\n\"");
    QTest::addRow("ligne vide") << archive(60, "\r\n", 20);
    QByteArray sansFin = ecrits;
    sansFin.chop(2);
    QTest::addRow("sans CR LF final") << sansFin;
    QTest::addRow("blancs à la fin") << ecrits + "\r\n \t\r\n";
    QByteArray coupe = ecrits;
    coupe.truncate(coupe.lastIndexOf("\"D:"));
    QTest::addRow("fin au milieu d'un enregistrement") << coupe;
    QTest::addRow("vide") << QByteArray();
    QTest::addRow("enregistrement plus long que le tampon") << archive(
        30, DossierTest::ligneBrute({"J", "A", "C", "", "", QByteArray(5000, 'y'), ""}), 11);
    // Large enough to be counted in parts, with line ends inside comments
    // where a part may start, and a record of another form in one part.
    QTest::addRow("en parties") << archive(150000, "\"Jeux\",nu,\"\",\"\",\"\",\"\",\"\"\r\n",
                                           60000);
}

void TestCompteurArchive::commeChampParChamp() {
    QFETCH(QByteArray, octets);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), octets);
    const QString chemin = dossier.chemin(QStringLiteral("a.arv"));
    const Compte attendu = champParChamp(chemin);
    // Records end at many places of the buffer, some past it.
    for (const qsizetype tampon : {64, 65, 97, 128, 200, 4096, 1 << 16}) {
        Compte lu;
        try {
            const CompteurArchive c = CompteurArchive::compte(chemin, tampon);
            lu = {c.rubriques, c.categories, c.contenus, false};
        } catch (const ErreurRangix&) {
            lu.erreur = true;
        }
        QCOMPARE(lu.erreur, attendu.erreur);
        if (!lu.erreur) {
            QCOMPARE(lu.rubriques, attendu.rubriques);
            QCOMPARE(lu.categories, attendu.categories);
            QCOMPARE(lu.contenus, attendu.contenus);
        }
    }
}

QTEST_GUILESS_MAIN(TestCompteurArchive)
#include "TestCompteurArchive.moc"
