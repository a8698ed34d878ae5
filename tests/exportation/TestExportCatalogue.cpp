#include "DossierTest.h"
#include "archive/CodageArchive.h"
#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"
#include "exportation/ExportCatalogue.h"
#include "exportation/PageHtml.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {
// Every byte a field can hold: all but the quote, which ends a field.
QByteArray tousLesOctets() {
    QByteArray octets;
    for (int i = 1; i < 256; ++i) {
        if (i != '"')
            octets += char(i);
    }
    return octets;
}

// Text that would end the page's data, open markup, run a script or end a
// script line, if it went out as it came.
const QList<QByteArray> Pieges = {
    "</script><script>document.title='perdu'</script>",
    "<!--<script>",
    "<img src=x onerror=document.title=1>",
    "a\\',\\b",
    "&amp; &lt; \\u2028",
    "\x85\x0b\x0c",
};

QList<Enregistrement> lit(const QString& chemin) {
    QList<Enregistrement> liste;
    LecteurArchive lecteur(chemin);
    while (!lecteur.finFichier()) {
        Enregistrement e;
        lecteur.lit(e);
        liste.append(e);
    }
    return liste;
}

QByteArray exporte(const QString& archive, ExportCatalogue::Format format) {
    QBuffer sortie;
    sortie.open(QIODevice::WriteOnly);
    QString erreur;
    if (!ExportCatalogue::exporte(archive, format, sortie, &erreur))
        qWarning() << erreur;
    return sortie.data();
}

// A device that takes some bytes, then fails like a full disk.
class SortiePleine : public QIODevice {
public:
    explicit SortiePleine(qint64 place) : m_place(place) {
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("Plus de place sur le disque"));
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 taille) override {
        if (m_place <= 0)
            return -1;
        const qint64 n = qMin(taille, m_place);
        m_place -= n;
        return n;
    }

private:
    qint64 m_place;
};

QList<QJsonArray> blocsDonnees(const QByteArray& page, QJsonObject* noms) {
    QList<QJsonArray> blocs;
    static const QRegularExpression script(QStringLiteral("<script( [^>]*)?>(.*?)</script>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    auto it = script.globalMatch(QString::fromUtf8(page));
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == QStringLiteral(" type=\"application/json\" class=\"donnees\""))
            blocs.append(QJsonDocument::fromJson(m.captured(2).toUtf8()).array());
        else if (m.captured(1) == QStringLiteral(" type=\"application/json\" id=\"noms\""))
            *noms = QJsonDocument::fromJson(m.captured(2).toUtf8()).object();
    }
    return blocs;
}
} // namespace

class TestExportCatalogue : public QObject {
    Q_OBJECT

private slots:
    void nomsDesFormats();
    void csvUneLigne_data();
    void csvUneLigne();
    void csvEnTete();
    void jsonRendChaqueOctet();
    void jsonArchiveVide();
    void pageGardeSesDonnees();
    void pageEnPlusieursBlocs();
    void archiveIntrouvable();
    void archiveTronquee();
    void sortieQuiRefuse();
    void progresEtAbandon();

private:
    DossierTest m_dossier;
};

void TestExportCatalogue::nomsDesFormats() {
    QCOMPARE(ExportCatalogue::format(u"csv"), ExportCatalogue::Format::Csv);
    QCOMPARE(ExportCatalogue::format(u"json"), ExportCatalogue::Format::Json);
    QCOMPARE(ExportCatalogue::format(u"html"), ExportCatalogue::Format::Html);
    QVERIFY(!ExportCatalogue::format(u"CSV"));
    QVERIFY(!ExportCatalogue::format(u"tsv"));
}

void TestExportCatalogue::csvUneLigne_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QByteArray>("ligne");
    QTest::newRow("accents et euro")
        << DossierTest::ligneBrute({"Vid\xe9os",
                                    "Com\xe9"
                                    "die",
                                    "\x80 5", "Start", "c:\\f.avi", "", "CD \x9c"})
        << QByteArray("Vidéos,Comédie,€ 5,Start,c:\\f.avi,,CD œ\r\n");
    QTest::newRow("virgule et lignes entre guillemets")
        << DossierTest::ligneBrute({"R", "C", "a, b", "", "", "un\r\ndeux", "x"})
        << QByteArray("R,C,\"a, b\",,,\"un\r\ndeux\",x\r\n");
    QTest::newRow("guillemet d'un champ nu doublé")
        << QByteArray("R,C,dit \"oui\",,,,x\r\n") << QByteArray("R,C,\"dit \"\"oui\"\"\",,,,x\r\n");
    QTest::newRow("octets sans caractère du code")
        << DossierTest::ligneBrute({"\x81\x8d", "", "", "", "", "", ""})
        << QByteArray("\xc2\x81\xc2\x8d,,,,,,\r\n");
}

void TestExportCatalogue::csvUneLigne() {
    QFETCH(QByteArray, archive);
    QFETCH(QByteArray, ligne);
    m_dossier.ecrit(QStringLiteral("a.arv"), archive);
    const QByteArray csv =
        exporte(m_dossier.chemin(QStringLiteral("a.arv")), ExportCatalogue::Format::Csv);
    const qsizetype finEnTete = csv.indexOf("\r\n") + 2;
    QCOMPARE(csv.mid(finEnTete), ligne);
}

void TestExportCatalogue::csvEnTete() {
    m_dossier.ecrit(QStringLiteral("vide.arv"), "");
    QCOMPARE(exporte(m_dossier.chemin(QStringLiteral("vide.arv")), ExportCatalogue::Format::Csv),
             QByteArray("\xEF\xBB\xBFRubrique,Catégorie,Contenu,Ouvrir avec,Nom du fichier,"
                        "Commentaire,Nom du CD\r\n"));
}

void TestExportCatalogue::jsonRendChaqueOctet() {
    QByteArray archive =
        DossierTest::ligneBrute({"R\xe9", "C", tousLesOctets(), "", "f", "", "cd"});
    for (const QByteArray& piege : Pieges)
        archive += DossierTest::ligneBrute({"R", piege, piege, piege, "", piege, ""});
    m_dossier.ecrit(QStringLiteral("a.arv"), archive);
    const QString chemin = m_dossier.chemin(QStringLiteral("a.arv"));

    QJsonParseError erreur;
    const QJsonDocument json =
        QJsonDocument::fromJson(exporte(chemin, ExportCatalogue::Format::Json), &erreur);
    QCOMPARE(erreur.error, QJsonParseError::NoError);
    const QList<Enregistrement> attendus = lit(chemin);
    QCOMPARE(json.array().size(), attendus.size());
    const QStringList noms = {QStringLiteral("Rubrique"),   QStringLiteral("Categorie"),
                              QStringLiteral("Contenu"),    QStringLiteral("OuvrirAvec"),
                              QStringLiteral("NomFichier"), QStringLiteral("Commentaire"),
                              QStringLiteral("NomCd")};
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        const QJsonObject objet = json.array().at(i).toObject();
        QCOMPARE(objet.keys().size(), Enregistrement::NombreChamps);
        for (int c = 0; c < Enregistrement::NombreChamps; ++c)
            QCOMPARE(objet.value(noms[c]).toString(), attendus[i].champ(c));
    }
}

void TestExportCatalogue::jsonArchiveVide() {
    m_dossier.ecrit(QStringLiteral("vide.arv"), "  \r\n");
    QJsonParseError erreur;
    const QJsonDocument json = QJsonDocument::fromJson(
        exporte(m_dossier.chemin(QStringLiteral("vide.arv")), ExportCatalogue::Format::Json),
        &erreur);
    QCOMPARE(erreur.error, QJsonParseError::NoError);
    QVERIFY(json.isArray());
    QVERIFY(json.array().isEmpty());
}

void TestExportCatalogue::pageGardeSesDonnees() {
    QByteArray archive = DossierTest::ligneBrute({"R\xe9", "", "", "", "", "", ""});
    archive += DossierTest::ligneBrute({"R\xe9", "C", tousLesOctets(), "", "f", "", "cd"});
    for (const QByteArray& piege : Pieges)
        archive += DossierTest::ligneBrute({piege, piege, piege, piege, piege, piege, piege});
    m_dossier.ecrit(QStringLiteral("<b>a.arv"), archive);
    const QString chemin = m_dossier.chemin(QStringLiteral("<b>a.arv"));
    const QByteArray page = exporte(chemin, ExportCatalogue::Format::Html);

    // The records' text can open no element: the markup is the page's own.
    QCOMPARE(page.count("<script"), 3);
    QCOMPARE(page.count("</script"), 3);
    QVERIFY(!page.contains("<!--"));
    QVERIFY(!page.contains("<img"));
    QVERIFY(!page.contains("<b>"));
    QVERIFY(page.contains("<title>Catalogue &lt;b&gt;a</title>"));
    QVERIFY(!page.contains("\xe2\x80\xa8"));
    QVERIFY(!page.contains("://"));

    QJsonObject noms;
    const QList<QJsonArray> blocs = blocsDonnees(page, &noms);
    QCOMPARE(blocs.size(), 1);
    const QList<Enregistrement> attendus = lit(chemin);
    QCOMPARE(blocs[0].size(), attendus.size());
    const QJsonArray rubriques = noms.value(QStringLiteral("rubriques")).toArray();
    const QJsonArray categories = noms.value(QStringLiteral("categories")).toArray();
    QCOMPARE(rubriques.size(), Pieges.size() + 1);
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        const QJsonArray e = blocs[0].at(i).toArray();
        QCOMPARE(e.size(), Enregistrement::NombreChamps);
        const QJsonArray categorie = categories.at(e.at(1).toInt()).toArray();
        QCOMPARE(categorie.at(0).toInt(), e.at(0).toInt());
        QCOMPARE(rubriques.at(e.at(0).toInt()).toString(), attendus[i].Rubrique);
        QCOMPARE(categorie.at(1).toString(), attendus[i].Categorie);
        for (int c = 2; c < Enregistrement::NombreChamps; ++c)
            QCOMPARE(e.at(c).toString(), attendus[i].champ(c));
    }
}

void TestExportCatalogue::pageEnPlusieursBlocs() {
    QByteArray archive;
    const int nombre = int(PageHtml::RecordsParBloc) * 2 + 1;
    for (int i = 0; i < nombre; ++i)
        archive += DossierTest::ligneBrute({"R" + QByteArray::number(i % 3),
                                            "C" + QByteArray::number(i % 2), QByteArray::number(i),
                                            "", "", "", ""});
    m_dossier.ecrit(QStringLiteral("a.arv"), archive);
    QJsonObject noms;
    const QList<QJsonArray> blocs = blocsDonnees(
        exporte(m_dossier.chemin(QStringLiteral("a.arv")), ExportCatalogue::Format::Html), &noms);
    QCOMPARE(blocs.size(), 3);
    QCOMPARE(blocs.last().size(), 1);
    QCOMPARE(blocs.last().at(0).toArray().at(2).toString(), QString::number(nombre - 1));
    QCOMPARE(noms.value(QStringLiteral("rubriques")).toArray().size(), 3);
    // Each rubrique has both catégories, each named once.
    QCOMPARE(noms.value(QStringLiteral("categories")).toArray().size(), 6);
}

void TestExportCatalogue::archiveIntrouvable() {
    const QString chemin = m_dossier.chemin(QStringLiteral("absente.arv"));
    QBuffer sortie;
    sortie.open(QIODevice::WriteOnly);
    QString erreur;
    QVERIFY(!ExportCatalogue::exporte(chemin, ExportCatalogue::Format::Csv, sortie, &erreur));
    QCOMPARE(erreur,
             QStringLiteral("L'archive « %1 » ne peut pas être lue : Fichier introuvable : %1")
                 .arg(chemin));
    QVERIFY(sortie.data().isEmpty());
}

void TestExportCatalogue::archiveTronquee() {
    const QByteArray entiere = DossierTest::ligneBrute({"R", "C", "x", "", "", "", ""});
    m_dossier.ecrit(QStringLiteral("a.arv"), entiere + "\"R\",\"C\",\"coupé");
    const QString chemin = m_dossier.chemin(QStringLiteral("a.arv"));
    QBuffer sortie;
    sortie.open(QIODevice::WriteOnly);
    QString erreur;
    QVERIFY(!ExportCatalogue::exporte(chemin, ExportCatalogue::Format::Json, sortie, &erreur));
    QCOMPARE(erreur, QStringLiteral("L'archive « %1 » ne peut pas être lue jusqu'au bout (octet "
                                    "%2) : Fin de fichier inattendue dans %1")
                         .arg(chemin)
                         .arg(entiere.size()));
}

void TestExportCatalogue::sortieQuiRefuse() {
    QByteArray archive;
    for (int i = 0; i < 50000; ++i)
        archive += DossierTest::ligneBrute(
            {"Rubrique", "Catégorie", QByteArray::number(i), "", "", "", ""});
    m_dossier.ecrit(QStringLiteral("a.arv"), archive);
    for (const auto format : {ExportCatalogue::Format::Csv, ExportCatalogue::Format::Json,
                              ExportCatalogue::Format::Html}) {
        SortiePleine sortie(1000);
        QString erreur;
        QVERIFY(!ExportCatalogue::exporte(m_dossier.chemin(QStringLiteral("a.arv")), format, sortie,
                                          &erreur));
        QCOMPARE(erreur, QStringLiteral("Écriture impossible dans la sortie : Plus de place sur le "
                                        "disque."));
    }
    m_dossier.ecrit(QStringLiteral("sortie.csv"), "");
    QFile fichier(m_dossier.chemin(QStringLiteral("sortie.csv")));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QString erreur;
    QVERIFY(!ExportCatalogue::exporte(m_dossier.chemin(QStringLiteral("a.arv")),
                                      ExportCatalogue::Format::Csv, fichier, &erreur));
    QVERIFY2(erreur.startsWith(
                 QStringLiteral("Écriture impossible dans « %1 » : ").arg(fichier.fileName())),
             qPrintable(erreur));
}

void TestExportCatalogue::progresEtAbandon() {
    QByteArray archive;
    for (int i = 0; i < 100000; ++i)
        archive += DossierTest::ligneBrute(
            {"Rubrique", "Catégorie", QByteArray::number(i), "", "", "", ""});
    m_dossier.ecrit(QStringLiteral("a.arv"), archive);
    const QString chemin = m_dossier.chemin(QStringLiteral("a.arv"));

    QList<qint64> faits;
    QBuffer sortie;
    sortie.open(QIODevice::WriteOnly);
    QVERIFY(ExportCatalogue::exporte(chemin, ExportCatalogue::Format::Csv, sortie, nullptr,
                                     [&](qint64 fait, qint64 total) {
                                         faits.append(fait);
                                         return total == archive.size();
                                     }));
    QVERIFY(faits.size() > 2);
    QCOMPARE(faits.first(), 0);
    QCOMPARE(faits.last(), archive.size());
    QVERIFY(std::is_sorted(faits.begin(), faits.end()));

    QBuffer abandonnee;
    abandonnee.open(QIODevice::WriteOnly);
    QString erreur;
    int appels = 0;
    QVERIFY(!ExportCatalogue::exporte(chemin, ExportCatalogue::Format::Csv, abandonnee, &erreur,
                                      [&](qint64, qint64) { return ++appels < 2; }));
    QCOMPARE(appels, 2);
    QCOMPARE(erreur, QStringLiteral("Exportation abandonnée."));
    QVERIFY(abandonnee.data().size() < sortie.data().size());
}

QTEST_GUILESS_MAIN(TestExportCatalogue)
#include "TestExportCatalogue.moc"
