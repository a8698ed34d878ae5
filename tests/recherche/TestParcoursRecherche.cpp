#include "DossierTest.h"
#include "archive/LecteurArchive.h"
#include "plateforme/ErreurRangix.h"
#include "recherche/ParcoursRecherche.h"
#include "recherche/PliageCasse.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// The deep search passes records written as the program writes them on their
// quotes alone: whatever the buffer's size and wherever a stretch starts and
// ends, it finds what a reading field by field finds, records of other forms
// and a file that ends too soon included.
class TestParcoursRecherche : public QObject {
    Q_OBJECT
private slots:
    void commeChampParChamp_data();
    void commeChampParChamp();
    void morceaux_data();
    void morceaux();
};

namespace {
const unsigned TousLesChamps = 0x77;

// Records as the program writes them, some with a comment of several lines,
// the text in a different field of some; place says where a record of another
// form goes, if any.
QByteArray archive(const QByteArray& autre = {}, int place = -1) {
    QByteArray octets;
    for (int i = 0; i < 40; ++i) {
        if (i == place)
            octets += autre;
        const QByteArray n = QByteArray::number(i);
        const QByteArray texte = i % 7 == 3 ? "le Ch\xc2teau " + n : "maison " + n;
        const QByteArray commentaire =
            i % 5 == 0 ? "ligne un\r\nligne deux, " + QByteArray(i * 3, 'x') : QByteArray();
        const QList<QByteArray> champs{i % 11 == 4 ? texte : "Jeux",
                                       "Aventure " + n,
                                       i % 7 == 3 ? texte : "Contenu " + n,
                                       "Notepad",
                                       i % 9 == 2 ? "D:\\CH\xc2TEAU\\" + n : "D:\\f" + n,
                                       commentaire,
                                       "CD " + n};
        octets += DossierTest::ligneBrute(champs);
    }
    return octets;
}

struct Lu {
    std::vector<qint64> debuts;
    std::vector<qint64> trouvees;
    bool erreur = false;
};

// Every record's start, and those holding the text, read field by field.
Lu champParChamp(const QString& chemin, const PliageCasse::Motif& motif) {
    Lu lu;
    try {
        LecteurArchive lecteur(chemin, 64);
        while (!lecteur.finFichier()) {
            const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
            lu.debuts.push_back(lecteur.debutEnregistrement());
            if (ParcoursRecherche::tient(champs, TousLesChamps, motif))
                lu.trouvees.push_back(lecteur.debutEnregistrement());
        }
    } catch (const ErreurRangix&) {
        lu.erreur = true;
    }
    return lu;
}

struct Descripteur {
    int fd;
    ~Descripteur() { ::close(fd); }
};
} // namespace

void TestParcoursRecherche::commeChampParChamp_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");
    const QByteArray ecrits = archive();
    QTest::addRow("écrits, peu") << ecrits << QStringLiteral("château");
    QTest::addRow("écrits, dans chaque") << ecrits << QStringLiteral("AVENTURE");
    QTest::addRow("écrits, absent") << ecrits << QStringLiteral("zèbre");
    QTest::addRow("écrits, texte vide") << ecrits << QString();
    QTest::addRow("texte à cheval sur deux champs") << ecrits << QStringLiteral("jeux\",\"av");
    QTest::addRow("marque UTF-8") << QByteArray("\xEF\xBB\xBF") + ecrits
                                  << QStringLiteral("château");
    QTest::addRow("champ nu") << archive("\"Jeux\",nu,\"Ch\xe2teau\",\"\",\"\",\"\",\"\"\r\n", 17)
                              << QStringLiteral("château");
    QTest::addRow("espace avant un champ")
        << archive("\"Jeux\", \"a\",\"Ch\xe2teau\",\"\",\"\",\"\",\"\"\r\n", 5)
        << QStringLiteral("château");
    QTest::addRow("un champ de trop, tout décalé")
        << archive("\"Jeux\",\"a\",\"b\",\"\",\"\",\"\",\"\",\"\"\r\n", 9)
        << QStringLiteral("château");
    QTest::addRow("un champ de moins")
        << archive("\"Jeux\",\"a\",\"b\"\r\n", 30) << QStringLiteral("maison");
    QTest::addRow("fin de ligne LF")
        << archive("\"Jeux\",\"a\",\"b\",\"\",\"\",\"\",\"c\"\n", 12) << QStringLiteral("château");
    QTest::addRow("ligne vide") << archive("\r\n", 20) << QStringLiteral("château");
    QByteArray sansFin = ecrits;
    sansFin.chop(2);
    QTest::addRow("sans CR LF final") << sansFin << QStringLiteral("cd 39");
    QTest::addRow("blancs à la fin") << ecrits + "\r\n \t\r\n" << QStringLiteral("cd 39");
    QByteArray coupe = ecrits;
    coupe.truncate(coupe.lastIndexOf("\"D:"));
    QTest::addRow("fin au milieu d'un enregistrement") << coupe << QStringLiteral("château");
    QTest::addRow("vide") << QByteArray() << QStringLiteral("château");
}

void TestParcoursRecherche::commeChampParChamp() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), octets);
    const QString chemin = dossier.chemin(QStringLiteral("a.arv"));
    const auto motif = PliageCasse::motif(texte);
    QVERIFY(motif);
    const Lu attendu = champParChamp(chemin, *motif);
    const Descripteur fichier{::open(QFile::encodeName(chemin).constData(), O_RDONLY)};
    const ParcoursRecherche parcours(*motif, TousLesChamps);
    // Records end at every place of the buffer, some past it.
    for (qsizetype tampon = 64; tampon < 320; ++tampon) {
        std::vector<qint64> trouvees;
        bool erreur = false;
        ParcoursRecherche::Bornes bornes;
        QByteArray octets;
        try {
            bornes = parcours.parcourt(fichier.fd, chemin, 0, ParcoursRecherche::Fin, trouvees,
                                       octets, tampon);
        } catch (const ErreurRangix&) {
            erreur = true;
        }
        QCOMPARE(erreur, attendu.erreur);
        QCOMPARE(trouvees, attendu.trouvees);
        if (!erreur) {
            QCOMPARE(bornes.premier,
                     attendu.debuts.empty() ? ParcoursRecherche::Fin : attendu.debuts.front());
            QCOMPARE(bornes.suivant, ParcoursRecherche::Fin);
        }
    }
}

void TestParcoursRecherche::morceaux_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addRow("écrits") << archive();
    QTest::addRow("champ nu") << archive("\"Jeux\",nu,\"Ch\xe2teau\",\"\",\"\",\"\",\"\"\r\n", 17);
    QTest::addRow("blancs à la fin") << archive() + "\r\n  ";
}

// A stretch from one record's start to another's finds the records that start
// in it, and names the next one's start.
void TestParcoursRecherche::morceaux() {
    QFETCH(QByteArray, octets);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), octets);
    const QString chemin = dossier.chemin(QStringLiteral("a.arv"));
    const auto motif = PliageCasse::motif(QStringLiteral("château"));
    const Lu tout = champParChamp(chemin, *motif);
    QVERIFY(!tout.erreur);
    const Descripteur fichier{::open(QFile::encodeName(chemin).constData(), O_RDONLY)};
    const ParcoursRecherche parcours(*motif, TousLesChamps);
    const auto n = tout.debuts.size();
    // Kept from one stretch to the next, as the parts of a search keep it.
    QByteArray tampon;
    for (std::size_t i = 1; i < n; i += 3) {
        for (std::size_t j = i + 1; j <= n; j += 4) {
            const qint64 fin = j < n ? tout.debuts[j] : ParcoursRecherche::Fin;
            std::vector<qint64> attendues;
            for (const qint64 t : tout.trouvees) {
                if (t >= tout.debuts[i] && t < fin)
                    attendues.push_back(t);
            }
            std::vector<qint64> trouvees;
            const auto bornes =
                parcours.parcourt(fichier.fd, chemin, tout.debuts[i], fin, trouvees, tampon, 100);
            QCOMPARE(trouvees, attendues);
            QCOMPARE(bornes.premier, tout.debuts[i]);
            QCOMPARE(bornes.suivant, fin);
        }
    }
}

QTEST_GUILESS_MAIN(TestParcoursRecherche)
#include "TestParcoursRecherche.moc"
