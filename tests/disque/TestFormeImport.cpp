#include "archive/CodageArchive.h"
#include "archive/EcrivainArchive.h"
#include "disque/CheminsImport.h"
#include "disque/DatesLocales.h"
#include "disque/FormeImport.h"
#include "disque/PropositionImport.h"
#include "disque/TexteImport.h"

#include <QDateTime>
#include <QtTest>

// An import writes its records straight in the archive's bytes: they must be
// the bytes of the record the line makes, written as every other record is.
class TestFormeImport : public QObject {
    Q_OBJECT
private slots:
    void commeLEnregistrement_data();
    void commeLEnregistrement();
    void lignesALaSuite();
    void cheminsDeLaLecture_data();
    void cheminsDeLaLecture();
};

namespace {
qint64 midi(int annee, int mois, int jour) {
    return QDateTime(QDate(annee, mois, jour), QTime(12, 0)).toSecsSinceEpoch();
}

QByteArray attendu(const PropositionImport::Ligne& ligne, const QString& rubrique,
                   const QString& categorie, const QString& cd) {
    DatesLocales dates;
    QByteArray octets;
    EcrivainArchive::formate(
        PropositionImport::enregistrement(ligne, rubrique, categorie, cd, dates), octets);
    return octets;
}
} // namespace

void TestFormeImport::commeLEnregistrement_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<qint64>("taille");
    QTest::addColumn<qint64>("date");
    QTest::addColumn<QString>("cd");
    const QString chemin = QStringLiteral("D:\\Photos\\été.jpg");
    const QString cd = QStringLiteral("Vacances");
    const qint64 jour = midi(1999, 3, 2);
    QTest::newRow("simple") << QStringLiteral("Lisez moi") << QStringLiteral("D:\\lisez moi.txt")
                            << qint64(812) << jour << cd;
    QTest::newRow("accents") << QStringLiteral("Été à Noël") << chemin << qint64(1) << jour << cd;
    QTest::newRow("page de code haute") << QStringLiteral("€ œuvre … “cité” Š") << chemin
                                        << qint64(0) << jour << QStringLiteral("CD n° 3 – Œ");
    QTest::newRow("hors page de code") << QStringLiteral("日本 \U0001F600")
                                       << QStringLiteral("D:\\ƒ\\ā.txt") << qint64(2) << jour << cd;
    QTest::newRow("nom vide") << QString() << chemin << qint64(2) << jour << QString();
    // Sizes on either side of each unit and of a rounding to the tenth.
    for (const qint64 octets :
         {qint64(1023), qint64(1024), qint64(1075), qint64(1126), qint64(1280), qint64(1536),
          qint64(1048524), qint64(1048575), qint64(1048576), qint64(12897485),
          qint64(3) * 1024 * 1024 * 1024, qint64(5) << 40, qint64(1) << 62})
        QTest::addRow("%lld octets", octets)
            << QStringLiteral("Taille") << chemin << octets << jour << cd;
    // Each month, its first day, a leap day, the epoch's first day.
    for (int mois = 1; mois <= 12; ++mois)
        QTest::addRow("mois %d", mois) << QStringLiteral("Date") << chemin << qint64(4096)
                                       << midi(2003, mois, mois == 2 ? 1 : 15) << cd;
    QTest::newRow("29 février") << QStringLiteral("Date") << chemin << qint64(4096)
                                << midi(1996, 2, 29) << cd;
    QTest::newRow("1970") << QStringLiteral("Date") << chemin << qint64(4096) << qint64(0) << cd;
    QTest::newRow("avant 1970") << QStringLiteral("Date") << chemin << qint64(4096)
                                << qint64(-86400 * 400) << cd;
}

void TestFormeImport::commeLEnregistrement() {
    QFETCH(QString, nom);
    QFETCH(QString, chemin);
    QFETCH(qint64, taille);
    QFETCH(qint64, date);
    QFETCH(QString, cd);
    const PropositionImport::Ligne ligne{nom, chemin, taille, date, true, QString()};
    const QString rubrique = QStringLiteral("Médias");
    const QString categorie = QStringLiteral("Photos « 2003 »");
    DatesLocales dates;
    QByteArray octets("avant");
    FormeImport(rubrique, categorie, cd).ajoute(ligne, dates, octets);
    QCOMPARE(octets, "avant" + attendu(ligne, rubrique, categorie, cd));
}

// Records one after the other in one array that grows, as an import writes them.
void TestFormeImport::lignesALaSuite() {
    const FormeImport forme(QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("CD"));
    DatesLocales dates;
    QByteArray octets;
    QByteArray attendus;
    for (int i = 0; i < 3000; ++i) {
        const PropositionImport::Ligne ligne{QStringLiteral("Fichier n° %1").arg(i),
                                             QStringLiteral("D:\\Dossier été\\%1.txt").arg(i),
                                             qint64(i) * 977,
                                             midi(2000, 1, 1) + qint64(i) * 7919 * 13,
                                             true,
                                             QString()};
        forme.ajoute(ligne, dates, octets);
        attendus += attendu(ligne, QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("CD"));
    }
    QCOMPARE(octets, attendus);
}

void TestFormeImport::cheminsDeLaLecture_data() {
    QTest::addColumn<QString>("prefixe");
    // In the order a reading lists them: a folder's files follow each other.
    QTest::addColumn<QStringList>("relatifs");
    QTest::newRow("racine") << QString()
                            << QStringList{QStringLiteral("a.txt"), QStringLiteral("b")};
    QTest::newRow("lettres hautes dans les dossiers")
        << QString()
        << QStringList{QStringLiteral("Été 98/Œuvres/ça.txt"),
                       QStringLiteral("Été 98/Œuvres/€.txt"), QStringLiteral("Été 98/Š/“cité”.txt"),
                       QStringLiteral("Été 98/été.jpg"), QStringLiteral("z.txt")};
    // A folder whose name starts as the last one's, one nested in it, and
    // one left and met again.
    QTest::newRow("dossiers voisins")
        << QString()
        << QStringList{QStringLiteral("a/b/x"),   QStringLiteral("a/b/y"), QStringLiteral("a/bc/x"),
                       QStringLiteral("a/b/c/x"), QStringLiteral("a/x"),   QStringLiteral("a/b/x"),
                       QStringLiteral("x"),       QStringLiteral("ab/x")};
    QStringList profonds;
    QString dossier;
    for (int i = 0; i < 40; ++i) {
        dossier += QStringLiteral("niveau é%1/").arg(i);
        profonds << dossier + QStringLiteral("fichier %1.dat").arg(i)
                 << dossier + QStringLiteral("b");
    }
    QTest::newRow("dossiers profonds") << QString() << profonds;
    QTest::newRow("sous-dossier du disque")
        << QStringLiteral("Été 98/Œuvres/")
        << QStringList{QStringLiteral("à.txt"), QStringLiteral("Sous dossier/é.txt"),
                       QStringLiteral("b.txt")};
    // Written as the archive's substitute, but never: the path is refused.
    QTest::newRow("hors page de code")
        << QStringLiteral("ā/")
        << QStringList{QStringLiteral("Neige \u2603/x.txt"), QStringLiteral("\U0001F600.txt"),
                       QStringLiteral("Neige \u2603/y.txt")};
}

// The paths a window writes straight from the reading: the bytes of the path
// the line shows, in records as the line's own would be.
void TestFormeImport::cheminsDeLaLecture() {
    QFETCH(QString, prefixe);
    QFETCH(QStringList, relatifs);
    const FormeImport forme(QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("CD"));
    DatesLocales dates;
    CheminsImport chemins(prefixe);
    QByteArray octets;
    QByteArray attendus;
    for (const QString& relatif : relatifs) {
        QString nomFichier;
        TexteImport::nomFichier(prefixe, relatif, nomFichier);
        QCOMPARE(chemins.chemin(relatif), CodageArchive::encode(nomFichier));
        const bool refuse = prefixe.contains(u'ā') || relatif.contains(u'\u2603') ||
                            relatif.contains(QStringLiteral("\U0001F600"));
        QCOMPARE(TexteImport::refus(nomFichier, QStringLiteral("le chemin")).isEmpty(), !refuse);
        const PropositionImport::Ligne ligne{QStringLiteral("n"), nomFichier, 1536,
                                             midi(2001, 5, 1),    true,       QString()};
        forme.ajoute(ligne, chemins.chemin(relatif), dates, octets);
        attendus += attendu(ligne, QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("CD"));
        // A path in the catalogue's form between two of the reading's.
        QCOMPARE(chemins.encode(nomFichier), CodageArchive::encode(nomFichier));
    }
    QCOMPARE(octets, attendus);
}

QTEST_GUILESS_MAIN(TestFormeImport)
#include "TestFormeImport.moc"
