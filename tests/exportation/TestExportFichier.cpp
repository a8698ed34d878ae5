#include "DossierTest.h"
#include "LecteurTube.h"
#include "exportation/ExportCatalogue.h"
#include "exportation/ExportFichier.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QList<QStringList> Catalogue{
    {QStringLiteral("Musique")},
    {QStringLiteral("Musique"), QStringLiteral("Opéra")},
    {QStringLiteral("Musique"), QStringLiteral("Opéra"), QStringLiteral("Carmen"),
     QStringLiteral("Start"), QStringLiteral("D:\\carmen.mp3"), QStringLiteral("Bizet\r\n1875"),
     QStringLiteral("CD été")},
};

// What the export is, written into memory.
QByteArray attendu(const QString& archive, ExportCatalogue::Format format) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QString erreur;
    if (!ExportCatalogue::exporte(archive, format, tampon, &erreur))
        qWarning() << erreur;
    return tampon.data();
}

// Exports into the target and validates; the error's text, or empty.
QString exporte(const QString& archive, const QString& cible,
                ExportCatalogue::Format format = ExportCatalogue::Format::Csv,
                const ExportCatalogue::Progres& progres = {}) {
    try {
        ExportFichier fichier(archive, cible);
        fichier.exporte(format, progres);
        fichier.valide();
    } catch (const ErreurRangix& e) {
        return e.description();
    }
    return QString();
}

struct stat etat(const QString& chemin) {
    struct stat etat {};
    ::stat(QFile::encodeName(chemin).constData(), &etat);
    return etat;
}

QStringList fichiers(const DossierTest& dossier) {
    return QDir(dossier.chemin(QString())).entryList(QDir::AllEntries | QDir::Hidden);
}

mode_t sorte(const QString& chemin) {
    return etat(chemin).st_mode & S_IFMT;
}

} // namespace

class TestExportFichier : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lArchiveNEstJamaisRemplacee_data();
    void lArchiveNEstJamaisRemplacee();
    void refusesAvantDEcrire();
    void fichierRemplaceEnUneFois();
    void fichierGardeSiLEcritureEchoue();
    void tubeRecoitLExport();
    void tubeFermeEnCoursDeRoute();
    void tubeSansLecteurSAbandonne();
    void peripheriquePlein();
    void peripheriqueNul();

private:
    std::unique_ptr<DossierTest> m_dossier;
    QString m_archive;
};

void TestExportFichier::init() {
    m_dossier = std::make_unique<DossierTest>();
    m_dossier->ecrit(QStringLiteral("Archive.arv"), DossierTest::lignes(Catalogue));
    m_archive = m_dossier->chemin(QStringLiteral("Archive.arv"));
}

void TestExportFichier::cleanup() {
    AppelsSysteme::desarme();
    m_dossier.reset();
}

void TestExportFichier::lArchiveNEstJamaisRemplacee_data() {
    QTest::addColumn<QString>("lien");
    QTest::newRow("son nom") << QString();
    QTest::newRow("un lien symbolique") << QStringLiteral("symbolique");
    QTest::newRow("un lien dur") << QStringLiteral("dur");
}

void TestExportFichier::lArchiveNEstJamaisRemplacee() {
    QFETCH(QString, lien);
    QString cible = m_archive;
    if (!lien.isEmpty()) {
        cible = m_dossier->chemin(QStringLiteral("liste.csv"));
        const QByteArray depuis = QFile::encodeName(m_archive);
        const QByteArray vers = QFile::encodeName(cible);
        QCOMPARE(lien == u"dur" ? ::link(depuis.constData(), vers.constData())
                                : ::symlink(depuis.constData(), vers.constData()),
                 0);
    }
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const QStringList presents = fichiers(*m_dossier);
    const ino_t numero = etat(m_archive).st_ino;
    QCOMPARE(exporte(m_archive, cible),
             QStringLiteral("L'export ne peut pas s'écrire dans « %1 » : c'est l'archive « %2 » "
                            "elle-même.")
                 .arg(cible, m_archive));
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(etat(m_archive).st_ino, numero);
    QCOMPARE(fichiers(*m_dossier), presents);
}

void TestExportFichier::refusesAvantDEcrire() {
    const QString dossier = m_dossier->chemin(QStringLiteral("sous"));
    QVERIFY(QDir().mkdir(dossier));
    QCOMPARE(
        exporte(m_archive, dossier),
        QStringLiteral("« %1 » est un dossier : l'export s'écrit dans un fichier.").arg(dossier));
    QVERIFY(QDir(dossier).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const QString absent = m_dossier->chemin(QStringLiteral("absent/liste.csv"));
    QCOMPARE(exporte(m_archive, absent), QStringLiteral("Chemin introuvable : %1").arg(absent));
}

void TestExportFichier::fichierRemplaceEnUneFois() {
    const QString cible = m_dossier->chemin(QStringLiteral("liste.json"));
    m_dossier->ecrit(QStringLiteral("liste.json"), "ancien");
    QCOMPARE(::chmod(QFile::encodeName(cible).constData(), 0640), 0);
    const ino_t ancien = etat(cible).st_ino;
    QByteArray pendant;
    QCOMPARE(exporte(m_archive, cible, ExportCatalogue::Format::Json,
                     [&](qint64, qint64) {
                         pendant = m_dossier->lit(QStringLiteral("liste.json"));
                         return true;
                     }),
             QString());
    // Until the end, the file was the old one; then the new one took its
    // place whole, with its mode.
    QCOMPARE(pendant, QByteArray("ancien"));
    QCOMPARE(m_dossier->lit(QStringLiteral("liste.json")),
             attendu(m_archive, ExportCatalogue::Format::Json));
    QVERIFY(etat(cible).st_ino != ancien);
    QCOMPARE(etat(cible).st_mode & 07777, mode_t(0640));
    QCOMPARE(fichiers(*m_dossier),
             (QStringList{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("Archive.arv"),
                          QStringLiteral("liste.json")}));
}

void TestExportFichier::fichierGardeSiLEcritureEchoue() {
    const QString cible = m_dossier->chemin(QStringLiteral("liste.csv"));
    m_dossier->ecrit(QStringLiteral("liste.csv"), "ancien");
    const QStringList presents = fichiers(*m_dossier);
    // The temporary file opens; its first write finds the disk full.
    AppelsSysteme::arme(2, ENOSPC);
    QCOMPARE(exporte(m_archive, cible), QStringLiteral("Disque plein : %1").arg(cible));
    QVERIFY(AppelsSysteme::panneSurvenue());
    QCOMPARE(m_dossier->lit(QStringLiteral("liste.csv")), QByteArray("ancien"));
    QCOMPARE(fichiers(*m_dossier), presents);
}

void TestExportFichier::tubeRecoitLExport() {
    const QString tube = m_dossier->chemin(QStringLiteral("tube"));
    LecteurTube lecteur(tube);
    QCOMPARE(exporte(m_archive, tube, ExportCatalogue::Format::Html), QString());
    QCOMPARE(lecteur.lus(), attendu(m_archive, ExportCatalogue::Format::Html));
    QCOMPARE(sorte(tube), mode_t(S_IFIFO));
}

void TestExportFichier::tubeFermeEnCoursDeRoute() {
    // More than a pipe holds, so that the writer meets the closed end.
    QList<QStringList> grand;
    for (int i = 0; i < 20000; ++i)
        grand << QStringList{QStringLiteral("R"), QStringLiteral("C"), QString::number(i)};
    m_dossier->ecrit(QStringLiteral("Archive.arv"), DossierTest::lignes(grand));
    const QString tube = m_dossier->chemin(QStringLiteral("tube"));
    LecteurTube lecteur(tube, 10);
    // The process lives on: the write fails instead of raising SIGPIPE.
    QCOMPARE(exporte(m_archive, tube),
             QStringLiteral("Erreur d'entrée/sortie sur %1 (Broken pipe)").arg(tube));
    const QByteArray lus = lecteur.lus();
    QVERIFY(!lus.isEmpty());
    QVERIFY(attendu(m_archive, ExportCatalogue::Format::Csv).startsWith(lus));
    QCOMPARE(sorte(tube), mode_t(S_IFIFO));
}

void TestExportFichier::tubeSansLecteurSAbandonne() {
    const QString tube = m_dossier->chemin(QStringLiteral("tube"));
    QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    int appels = 0;
    const QString erreur = exporte(m_archive, tube, ExportCatalogue::Format::Csv,
                                   [&](qint64, qint64) { return ++appels < 3; });
    QCOMPARE(erreur, QStringLiteral("Exportation abandonnée."));
    QCOMPARE(appels, 3);
    QCOMPARE(sorte(tube), mode_t(S_IFIFO));
}

void TestExportFichier::peripheriquePlein() {
    const QString plein = QStringLiteral("/dev/full");
    QCOMPARE(sorte(plein), mode_t(S_IFCHR));
    QCOMPARE(exporte(m_archive, plein), QStringLiteral("Disque plein : /dev/full"));
    QCOMPARE(sorte(plein), mode_t(S_IFCHR));
}

void TestExportFichier::peripheriqueNul() {
    const QString nul = QStringLiteral("/dev/null");
    QCOMPARE(exporte(m_archive, nul, ExportCatalogue::Format::Json), QString());
    QCOMPARE(sorte(nul), mode_t(S_IFCHR));
}

QTEST_GUILESS_MAIN(TestExportFichier)
#include "TestExportFichier.moc"
