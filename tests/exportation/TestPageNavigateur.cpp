#include "DossierTest.h"
#include "exportation/ExportCatalogue.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {
// A record line, the fields not given left empty.
QByteArray ligne(QStringList champs) {
    while (champs.size() < 7)
        champs.append(QString());
    return DossierTest::ligne(champs);
}
} // namespace

// The exported page in a real browser, when one is installed: its script
// loads the data, draws the tree and filters.
class TestPageNavigateur : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filtre_data();
    void filtre();
    void arbre();

private:
    // The page's document once its script has run, the filter given in the address.
    QString dom(const QString& filtre);

    DossierTest m_dossier;
    QString m_navigateur;
    QString m_page;
};

void TestPageNavigateur::initTestCase() {
    for (const char* nom : {"chromium", "chromium-browser", "google-chrome"}) {
        m_navigateur = QStandardPaths::findExecutable(QString::fromLatin1(nom));
        if (!m_navigateur.isEmpty())
            break;
    }
    if (m_navigateur.isEmpty())
        QSKIP("Aucun navigateur Chromium installé");
    QByteArray archive =
        ligne({QStringLiteral("Musique"), QStringLiteral("Opéra"), QStringLiteral("Carmen, acte I"),
               QStringLiteral("Start"), QStringLiteral("D:\\carmen.mp3"),
               QStringLiteral("Bizet\r\n1875"), QStringLiteral("CD été")});
    archive += ligne({QStringLiteral("Jeux")});
    archive += ligne({QStringLiteral("état"), QStringLiteral("Vide")});
    archive +=
        ligne({QStringLiteral("Jeux"), QStringLiteral("Action"),
               QStringLiteral("</script><script>document.title='perdu'</script>"), QString(),
               QStringLiteral("<img src=x onerror=document.title='perdu'>"), QString(), QString()});
    for (int i = 0; i < 25000; ++i)
        archive +=
            ligne({QStringLiteral("Jeux"), QStringLiteral("Nombres"), QStringLiteral("n%1").arg(i),
                   QString(), QString(), QString(), QString()});
    m_dossier.ecrit(QStringLiteral("Archive.arv"), archive);
    m_page = m_dossier.chemin(QStringLiteral("Archive.html"));
    QFile sortie(m_page);
    QVERIFY(sortie.open(QIODevice::WriteOnly));
    QString erreur;
    QVERIFY2(ExportCatalogue::exporte(m_dossier.chemin(QStringLiteral("Archive.arv")),
                                      ExportCatalogue::Format::Html, sortie, &erreur),
             qPrintable(erreur));
}

QString TestPageNavigateur::dom(const QString& filtre) {
    QTemporaryDir profil;
    QUrl adresse = QUrl::fromLocalFile(m_page);
    if (!filtre.isEmpty()) {
        QUrlQuery requete;
        requete.addQueryItem(QStringLiteral("filtre"), filtre);
        adresse.setQuery(requete);
    }
    QProcess navigateur;
    navigateur.start(m_navigateur,
                     {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                      QStringLiteral("--disable-gpu"),
                      QStringLiteral("--user-data-dir=") + profil.path(),
                      QStringLiteral("--dump-dom"), adresse.toString(QUrl::FullyEncoded)});
    if (!navigateur.waitForFinished(120000))
        navigateur.kill();
    // Numbers are grouped with narrow spaces.
    return QString::fromUtf8(navigateur.readAllStandardOutput())
        .replace(QChar(0x202F), QLatin1Char(' '))
        .replace(QChar(0xA0), QLatin1Char(' '));
}

void TestPageNavigateur::filtre_data() {
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("montre");
    QTest::newRow("un nom, sans casse") << "CARMEN" << 1 << "Carmen, acte I";
    QTest::newRow("accents") << "ÉTÉ" << 1 << "Carmen, acte I";
    QTest::newRow("commentaire") << "BIZET" << 1 << "Carmen, acte I";
    QTest::newRow("le texte d'un piège reste du texte")
        << "<script>" << 1 << "&lt;/script&gt;&lt;script&gt;document.title='perdu'";
    QTest::newRow("beaucoup, une page montrée") << "n1" << 11111 << "11 111 résultats";
    QTest::newRow("rien") << "absent" << 0 << "Aucun résultat";
    QTest::newRow("ouvrir avec n'est pas cherché") << "start" << 0 << "Aucun résultat";
}

void TestPageNavigateur::filtre() {
    QFETCH(QString, filtre);
    QFETCH(int, nombre);
    QFETCH(QString, montre);
    const QString page = dom(filtre);
    QVERIFY2(page.contains(QStringLiteral("data-pret=\"oui\"")), qPrintable(page.left(2000)));
    QVERIFY(page.contains(QStringLiteral("<title>Catalogue Archive</title>")));
    QVERIFY(!page.contains(QStringLiteral("<img")));
    QVERIFY2(page.contains(QStringLiteral("data-nombre=\"%1\"").arg(nombre)),
             qPrintable(page.right(3000)));
    QVERIFY2(page.contains(montre), qPrintable(page.right(3000)));
    // A page of results at most is drawn, whatever the number found.
    QVERIFY(page.count(QStringLiteral("class=\"chemin\"")) <= 200);
}

void TestPageNavigateur::arbre() {
    const QString page = dom(QString());
    QVERIFY2(page.contains(QStringLiteral("25 004 enregistrements, 3 rubriques")),
             qPrintable(page.left(3000)));
    // The rubriques in French order, closed.
    const qsizetype etat = page.indexOf(QStringLiteral(">état<"));
    const qsizetype jeux = page.indexOf(QStringLiteral(">Jeux<"));
    const qsizetype musique = page.indexOf(QStringLiteral(">Musique<"));
    QVERIFY2(etat > 0 && etat < jeux && jeux < musique, qPrintable(page.right(3000)));
    QVERIFY(!page.contains(QStringLiteral(">n1<")));
}

QTEST_GUILESS_MAIN(TestPageNavigateur)
#include "TestPageNavigateur.moc"
