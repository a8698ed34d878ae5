/*
 * Checks the command-line catalogue verbs against the same archive the windows read. Each slot
 * runs a verb through execute or lance, then compares its text, bytes, exit code and the archive
 * file either with what ResultatsApprofondis, ResultatsRecherche and CompteurArchive give on that
 * file, or with fixed expected strings. init rebuilds a fresh folder holding Archive.arv before
 * every row, and the relative names the slots use ("grande.arv", "tube", "sous") resolve in that
 * folder, which is also the current folder that %DOSSIER% markers are replaced with. The helpers
 * below turn output into comparable forms. The exit codes expected are 0 for a result, 1 for an
 * empty result or nothing written, 2 for refused input, and NonConfirme for a failure that comes
 * after everything is written.
 */
#include "CatalogueLigne.h"
#include "DossierTest.h"
#include "LecteurTube.h"
#include "archive/CodageArchive.h"
#include "archive/CompteurArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/ModuleArchive.h"
#include "ligne/LigneCommandeCatalogue.h"
#include "plateforme/AppelsSysteme.h"
#include "recherche/ResultatsApprofondis.h"
#include "recherche/ResultatsRecherche.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Execution = CatalogueLigne::Execution;
// The verbs run in this process, on the archive of the test folder.
constexpr auto execute = &CatalogueLigne::execute;

// Joins the data folder fixed by the DOSSIER_DONNEES macro with a sample file name, so
// donnee("exemple.csv") gives that folder followed by "/exemple.csv".
QString donnee(const char* nom) {
    return QStringLiteral(DOSSIER_DONNEES "/") + QString::fromUtf8(nom);
}

// The contents of the archive past the test's own records, as
// "rubrique|catégorie|contenu|fichier|commentaire|cd".
QStringList ajoutes(const QString& archive) {
    // Reads every record in file order, the seeded ones included. finFichier is tested before each
    // lit, so an empty archive yields an empty list.
    LecteurArchive lecteur(archive);
    QStringList ajoutes;
    Enregistrement e;
    while (!lecteur.finFichier()) {
        lecteur.lit(e);
        ajoutes << QStringList{e.Rubrique,   e.Categorie,   e.Contenu,
                               e.NomFichier, e.Commentaire, e.NomCd}
                       .join(QLatin1Char('|'));
    }
    // Drops as many leading entries as init seeded, so only what a verb appended remains. With the
    // 13 seeded records and 19 records read, the last six come back.
    return ajoutes.mid(CatalogueLigne::enregistrements().size());
}

// Splits output on newlines and removes the single empty piece that a final newline leaves. So
// "a\nb\n" gives two lines, and empty output gives an empty list rather than one empty string.
QStringList lignes(const QString& sortie) {
    QStringList l = sortie.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}

// Keeps only the file-type bits of the mode, comparable with S_IFCHR, S_IFDIR or S_IFIFO. stat
// follows symbolic links, and a path it cannot read leaves the zeroed struct, which gives 0.
mode_t sorte(const QString& chemin) {
    struct stat etat {};
    ::stat(QFile::encodeName(chemin).constData(), &etat);
    return etat.st_mode & S_IFMT;
}

// A TSV line's first three fields as the search windows write a line.
QString commeLaFenetre(const QString& ligne) {
    // value() returns an empty string for a missing index, so a line with fewer than three tabs
    // still yields three fields.
    const QStringList champs = ligne.split(QLatin1Char('\t'));
    const QChar g = QLatin1Char('"');
    // Each field is wrapped in double quotes with nothing between them. For example,
    // "Musique\tRock\tabba\t..." becomes "Musique""Rock""abba" with quotes around every field, and
    // the fields from the fourth on are dropped.
    return g + champs.value(0) + g + g + champs.value(1) + g + g + champs.value(2) + g;
}
} // namespace

// Each private slot is a QtTest case. A slot with a _data twin runs once per row added there, and
// init runs before every row, so each row starts from the untouched seeded archive.
class TestLigneCommandeCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void chercherDonneLesLignesDeLaRechercheApprofondie_data();
    void chercherDonneLesLignesDeLaRechercheApprofondie();
    void chercherEcritLEnregistrementEntier();
    void chercherLoinDansUneGrandeArchive();
    void debutDonneLesLignesDeLaRechercheRapide_data();
    void debutDonneLesLignesDeLaRechercheRapide();
    void listerSuitLOrdreDesListes_data();
    void listerSuitLOrdreDesListes();
    void compterDonneLesNombresDeLaFenetre();
    void formats_data();
    void formats();
    void jsonSeLit();
    void mauvaiseEntreeNeFaitRien_data();
    void mauvaiseEntreeNeFaitRien();
    void importerAjouteCeQueProposeLaFenetre();
    void importerSansContenuNEcritRien();
    void importerDepuisUnCatalogue_data();
    void importerDepuisUnCatalogue();
    void importerDepuisUnMauvaisFichierNEcritRien_data();
    void importerDepuisUnMauvaisFichierNEcritRien();
    void importerDepuisUnCatalogueCommeProcessus();
    void verifierNommeLaLigneEtLOctet();
    void exporterRefuseUnFormatInconnu_data();
    void exporterRefuseUnFormatInconnu();
    void exporterNeRemplacePasLArchive_data();
    void exporterNeRemplacePasLArchive();
    void exporterDansCeQuiNEstPasUnFichier_data();
    void exporterDansCeQuiNEstPasUnFichier();
    void exporterRemplaceUnFichier();
    void ecritureNonConfirmee_data();
    void ecritureNonConfirmee();
    void leProgrammeRepondCommeLaBibliotheque_data();
    void leProgrammeRepondCommeLaBibliotheque();

private:
    // Owns the current row's folder. init replaces it, and the slots reach the folder both through
    // it and through paths relative to the current folder.
    std::unique_ptr<DossierTest> m_dossier;
    // Absolute path of the seeded Archive.arv. It is handed to the window classes, to --archive
    // and to the expected messages.
    QString m_archive;
};

void TestLigneCommandeCatalogue::init() {
    // The folder before gives the application folder back as it goes.
    m_dossier.reset();
    // Made only after the previous folder is released, so two test folders never exist together.
    m_dossier = std::make_unique<DossierTest>();
    // Seeds the records that every fixed expectation below counts on: 3 rubriques, 3 categories
    // and 7 contenus, 13 records in all.
    m_dossier->ecrit(QStringLiteral("Archive.arv"),
                     DossierTest::lignes(CatalogueLigne::enregistrements()));
    m_archive = m_dossier->chemin(QStringLiteral("Archive.arv"));
}

// Each row carries the verb's arguments and, separately, the text and field mask that the slot
// hands straight to ResultatsApprofondis::cherche, so the two searches can be compared.
void TestLigneCommandeCatalogue::chercherDonneLesLignesDeLaRechercheApprofondie_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<unsigned>("champs");
    QTest::addColumn<QStringList>("attendues");
    // Mask of all six searchable fields. The rows that give no --champs pair it with their
    // arguments, so it stands for the verb's default.
    const unsigned tous =
        ResultatsApprofondis::ChampRubrique | ResultatsApprofondis::ChampCategorie |
        ResultatsApprofondis::ChampContenu | ResultatsApprofondis::ChampNomFichier |
        ResultatsApprofondis::ChampCommentaire | ResultatsApprofondis::ChampNomCd;
    // "ete" is in the program that opens Myst, which is never searched.
    QTest::newRow("accents et casse")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("été")} << QStringLiteral("été")
        << tous
        << QStringList{QStringLiteral("\"Musique\"\"Rock\"\"Été indien\""),
                       QStringLiteral("\"Musique\"\"Rock\"\"ÉTÉ 85\""),
                       QStringLiteral("\"Musique\"\"Rock\"\"abba\"")};
    QTest::newRow("sans accent, dans le fichier")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("ETE")} << QStringLiteral("ETE")
        << tous
        << QStringList{QStringLiteral("\"Musique\"\"Rock\"\"Été indien\""),
                       QStringLiteral("\"Musique\"\"Rock\"\"ÉTÉ 85\"")};
    // --champs=contenu limits the search to one field, so the record that the first row found only
    // through its comment ("été" with a tab and line break) drops out.
    QTest::newRow("un champ") << QStringList{QStringLiteral("chercher"),
                                             QStringLiteral("--champs=contenu"),
                                             QStringLiteral("été")}
                              << QStringLiteral("été")
                              << unsigned(ResultatsApprofondis::ChampContenu)
                              << QStringList{QStringLiteral("\"Musique\"\"Rock\"\"Été indien\""),
                                             QStringLiteral("\"Musique\"\"Rock\"\"ÉTÉ 85\"")};
    // The field list may come as a separate argument after --champs and is comma separated. The
    // two names OR into a single mask.
    QTest::newRow("deux champs")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("--champs"),
                       QStringLiteral("cd,commentaire"), QStringLiteral("MYST")}
        << QStringLiteral("MYST")
        << unsigned(ResultatsApprofondis::ChampNomCd | ResultatsApprofondis::ChampCommentaire)
        << QStringList{QStringLiteral("\"Jeux\"\"Aventure\"\"Myst\"")};
    // The expected list is empty, so the slot also expects exit code 1 and still no error text.
    QTest::newRow("rien") << QStringList{QStringLiteral("chercher"), QStringLiteral("zzz")}
                          << QStringLiteral("zzz") << tous << QStringList{};
    // A lone -- ends the options, so "-" is taken as the search text rather than as an option. No
    // record holds it, and nothing is found.
    QTest::newRow("texte qui commence par un tiret")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("--"), QStringLiteral("-")}
        << QStringLiteral("-") << tous << QStringList{};
}

// Rebuilds each TSV line of the verb's output in the window's quoted form. It then requires
// equality with both the window's own list and the row's fixed list, and exit 1 exactly when
// nothing was found.
void TestLigneCommandeCatalogue::chercherDonneLesLignesDeLaRechercheApprofondie() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, texte);
    QFETCH(unsigned, champs);
    QFETCH(QStringList, attendues);
    const Execution e = execute(arguments);
    // No row writes to the error stream, not even the rows that find nothing.
    QCOMPARE(e.erreurs, QString());
    QStringList obtenues;
    for (const QString& l : lignes(e.sortie))
        obtenues << commeLaFenetre(l);
    // Same file, text and mask as the verb, so a difference can only come from the verb's search
    // or its output.
    const ResultatsApprofondis fenetre = ResultatsApprofondis::cherche(m_archive, texte, champs);
    QStringList deLaFenetre;
    // nombre() and ligne(i) give the window's rows in display order, and that order must match the
    // verb's lines too.
    for (qsizetype i = 0; i < fenetre.nombre(); ++i)
        deLaFenetre << fenetre.ligne(i);
    QCOMPARE(obtenues, deLaFenetre);
    QCOMPARE(obtenues, attendues);
    QCOMPARE(e.code, attendues.isEmpty() ? 1 : 0);
}

void TestLigneCommandeCatalogue::chercherEcritLEnregistrementEntier() {
    // The TSV line holds all seven fields in archive order: rubrique, category, contenu, program,
    // file, comment and CD. Backslashes are doubled, so C:\ete is written as C:\\ete.
    const Execution e = execute({QStringLiteral("chercher"), QStringLiteral("mystérieuse")});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie,
             QStringLiteral("Jeux\tAventure\tMyst\tC:\\\\ete\\\\lance.exe\tD:\\\\myst.exe\t"
                            "l'île, mystérieuse\tMyst CD1\n"));
    const Execution tab = execute({QStringLiteral("chercher"), QStringLiteral("tab")});
    // A tab and CR LF inside the comment are written as the two-character pairs \t, \r and \n, so
    // a record stays on one line. The empty fields appear as adjacent tabs, and the empty CD
    // leaves a tab before the newline.
    QCOMPARE(tab.sortie, QStringLiteral("Musique\tRock\tabba\t\t\tété\\ttab\\r\\nligne 2\t\n"));
}

void TestLigneCommandeCatalogue::chercherLoinDansUneGrandeArchive() {
    // Lines found close together and far apart, the records between them
    // long, some on several lines.
    QList<QStringList> enregistrements;
    // i % 700 < 3 marks i = 0, 1, 2, 700, 701, 702 and so on up to 2802: five clusters of three,
    // 15 found records with 697 between clusters. Every record's comment is 300 x's when i % 3 ==
    // 0, otherwise 30, then CR LF and the number, so each comment spans two lines.
    for (int i = 0; i < 3000; ++i) {
        const QString numero = QString::number(i);
        enregistrements << QStringList{
            QStringLiteral("R"),
            QStringLiteral("C"),
            (i % 700 < 3 ? QStringLiteral("trouvé ") : QString()) + numero,
            QString(),
            QString(),
            QString(i % 3 == 0 ? 300 : 30, QLatin1Char('x')) + QStringLiteral("\r\n") + numero,
            QString()};
    }
    // Written beside Archive.arv and reached through a relative --archive name.
    m_dossier->ecrit(QStringLiteral("grande.arv"), DossierTest::lignes(enregistrements));
    // Upper-case accented text must still match the lower-case "trouvé" prefix.
    const Execution e = execute({QStringLiteral("chercher"), QStringLiteral("TROUVÉ"),
                                 QStringLiteral("--archive=grande.arv")});
    QStringList obtenues;
    for (const QString& l : lignes(e.sortie))
        obtenues << commeLaFenetre(l) + l.section(QLatin1Char('\t'), 5);
    QStringList attendues;
    // For i = 700 (700 % 3 is 1) this expects the quoted "R", "C" and "trouvé 700", then 30 x's,
    // the literal \r\n pair, 700, and the tab before the empty CD.
    for (const QStringList& enregistrement : enregistrements) {
        if (enregistrement[2].startsWith(QStringLiteral("trouvé")))
            attendues << QStringLiteral("\"R\"\"C\"\"%1\"").arg(enregistrement[2]) +
                             QString(enregistrement[5])
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")) +
                             QLatin1Char('\t');
    }
    // Guards the count, so that a change to the loop cannot leave both lists empty and equal.
    QCOMPARE(attendues.size(), 15);
    QCOMPARE(obtenues, attendues);
}

// Each row pairs the verb's options with the three starting texts, for rubrique, category and
// contenu, that are passed to ResultatsRecherche::filtre. A level with no option corresponds to an
// empty start.
void TestLigneCommandeCatalogue::debutDonneLesLignesDeLaRechercheRapide_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("debuts");
    // No option gives empty starts on all three levels. The slot compares the verb with whatever
    // filtre returns for that.
    QTest::newRow("tout") << QStringList{QStringLiteral("debut")}
                          << QStringList{QString(), QString(), QString()};
    QTest::newRow("contenu") << QStringList{QStringLiteral("debut"), QStringLiteral("--contenu"),
                                            QStringLiteral("e")}
                             << QStringList{QString(), QString(), QStringLiteral("e")};
    // The starts differ in case from the records ("MU", "r", "AB"), and the two abba records are
    // still expected.
    QTest::newRow("trois") << QStringList{QStringLiteral("debut"), QStringLiteral("--rubrique=MU"),
                                          QStringLiteral("--categorie=r"),
                                          QStringLiteral("--contenu=AB")}
                           << QStringList{QStringLiteral("MU"), QStringLiteral("r"),
                                          QStringLiteral("AB")};
    // No rubrique begins with x, so both lists are empty and the exit code is 1.
    QTest::newRow("rien") << QStringList{QStringLiteral("debut"), QStringLiteral("--rubrique=x")}
                          << QStringList{QStringLiteral("x"), QString(), QString()};
}

void TestLigneCommandeCatalogue::debutDonneLesLignesDeLaRechercheRapide() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, debuts);
    const Execution e = execute(arguments);
    // filtre takes an atomic flag. It is held false here for the whole call.
    const std::atomic<bool> jamais{false};
    const auto fenetre =
        ResultatsRecherche::filtre(m_archive, {debuts[0], debuts[1], debuts[2]}, jamais);
    QStringList deLaFenetre;
    for (qsizetype i = 0; i < fenetre->nombre(); ++i)
        deLaFenetre << fenetre->ligne(i);
    QStringList obtenues;
    for (const QString& l : lignes(e.sortie))
        obtenues << commeLaFenetre(l);
    QCOMPARE(obtenues, deLaFenetre);
    // Here exit 1 is tied to the window's list being empty, not to a fixed expectation.
    QCOMPARE(e.code, deLaFenetre.isEmpty() ? 1 : 0);
    // Only the "trois" row also checks fixed content: the same abba line twice, because Rock holds
    // two records named abba.
    if (QByteArray(QTest::currentDataTag()) == "trois")
        QCOMPARE(obtenues, QStringList{QStringLiteral("\"Musique\"\"Rock\"\"abba\"")} +
                               QStringList{QStringLiteral("\"Musique\"\"Rock\"\"abba\"")});
}

void TestLigneCommandeCatalogue::listerSuitLOrdreDesListes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("attendue");
    QTest::addColumn<int>("code");
    // With no argument the rubriques are listed. The expected order ignores accents and case, so
    // écoles sorts under e, before Jeux and Musique.
    QTest::newRow("rubriques") << QStringList{QStringLiteral("lister")}
                               << QStringLiteral("écoles\nJeux\nMusique\n") << 0;
    // One argument lists the categories of that rubrique, sorted the same way.
    QTest::newRow("catégories") << QStringList{QStringLiteral("lister"), QStringLiteral("Musique")}
                                << QStringLiteral("Jazz\nRock\n") << 0;
    // Small letters before capitals among equals; duplicates stay, as in the window.
    QTest::newRow("contenus") << QStringList{QStringLiteral("lister"), QStringLiteral("Musique"),
                                             QStringLiteral("Rock")}
                              << QStringLiteral("abba\nabba\nÉcho\nÉTÉ 85\nÉté indien\nZappa\n")
                              << 0;
    // An unknown rubrique prints nothing and gives 1, not 2: it is treated as an empty result, not
    // as bad input.
    QTest::newRow("rubrique absente")
        << QStringList{QStringLiteral("lister"), QStringLiteral("Rien")} << QString() << 1;
}

void TestLigneCommandeCatalogue::listerSuitLOrdreDesListes() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, attendue);
    QFETCH(int, code);
    const Execution e = execute(arguments);
    // The whole output is compared at once, so both the order and the final newline count.
    QCOMPARE(e.sortie, attendue);
    QCOMPARE(e.code, code);
}

void TestLigneCommandeCatalogue::compterDonneLesNombresDeLaFenetre() {
    // The window's counter on the same file supplies the numbers the verb must print.
    const CompteurArchive compte = CompteurArchive::compte(m_archive);
    const Execution e = execute({QStringLiteral("compter")});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.sortie, QStringLiteral("rubriques\t%1\ncategories\t%2\ncontenus\t%3\ntotal\t%4\n")
                           .arg(compte.rubriques)
                           .arg(compte.categories)
                           .arg(compte.contenus)
                           .arg(compte.total()));
    // Pins the seeded figures too: 3 rubriques, 3 categories, 7 contenus and a total of 13, which
    // is 3 + 3 + 7.
    QCOMPARE(e.sortie, QStringLiteral("rubriques\t3\ncategories\t3\ncontenus\t7\ntotal\t13\n"));
    // An empty file is still read as an archive: compter reports zeros rather than an error.
    m_dossier->ecrit(QStringLiteral("vide.arv"), {});
    // With --format=json the counts come as one object on one line, with the keys in the same
    // order as the TSV lines.
    QCOMPARE(
        execute({QStringLiteral("compter"), QStringLiteral("--archive=vide.arv"),
                 QStringLiteral("--format=json")})
            .sortie,
        QStringLiteral("{\"rubriques\": 0, \"categories\": 0, \"contenus\": 0, \"total\": 0}\n"));
}

void TestLigneCommandeCatalogue::formats_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("attendue");
    // CSV output starts with a header naming seven columns and ends each row with CR LF.
    // Backslashes are written as they are, and only the field that holds a comma is quoted.
    QTest::newRow("csv") << QStringList{QStringLiteral("chercher"), QStringLiteral("myst"),
                                        QStringLiteral("--format"), QStringLiteral("csv")}
                         << QByteArray("rubrique,categorie,contenu,ouvrir_avec,fichier,commentaire,"
                                       "cd\r\nJeux,Aventure,Myst,C:\\ete\\lance.exe,D:\\myst.exe,"
                                       "\"l'\xC3\xAEle, myst\xC3\xA9rieuse\",Myst CD1\r\n");
    // A field holding a tab or CR LF is quoted and keeps those characters raw, unlike the TSV
    // escapes. The empty CD leaves a trailing comma before the CR LF.
    QTest::newRow("csv, fin de ligne dans un champ")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("ligne 2"),
                       QStringLiteral("--format=csv")}
        << QByteArray("rubrique,categorie,contenu,ouvrir_avec,fichier,commentaire,cd\r\nMusique,"
                      "Rock,abba,,,\"\xC3\xA9t\xC3\xA9\ttab\r\nligne 2\",\r\n");
    // --code cp1252 changes only the encoding: the accented first letter of the first rubrique
    // takes one byte here, against two in the UTF-8 rows.
    QTest::newRow("cp1252") << QStringList{QStringLiteral("lister"), QStringLiteral("--code"),
                                           QStringLiteral("cp1252")}
                            << QByteArray("\xE9"
                                          "coles\nJeux\nMusique\n");
    // A search that finds nothing still writes a valid JSON document, an empty array.
    QTest::newRow("json vide") << QStringList{QStringLiteral("chercher"), QStringLiteral("zzz"),
                                              QStringLiteral("--format=json")}
                               << QByteArray("[]\n");
    // Plain names become a JSON array of strings, one per line, with brackets on lines of their
    // own.
    QTest::newRow("json des noms")
        << QStringList{QStringLiteral("lister"), QStringLiteral("--format=json")}
        << QByteArray("[\n\"\xC3\xA9"
                      "coles\",\n\"Jeux\",\n\"Musique\"\n]\n");
}

void TestLigneCommandeCatalogue::formats() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, attendue);
    const Execution e = execute(arguments);
    QCOMPARE(e.erreurs, QString());
    // octets holds the raw bytes rather than decoded text, so the encoding and the CR LF endings
    // are checked exactly.
    QCOMPARE(e.octets, attendue);
}

void TestLigneCommandeCatalogue::jsonSeLit() {
    const Execution e = execute(
        {QStringLiteral("chercher"), QStringLiteral("été"), QStringLiteral("--format=json")});
    QJsonParseError erreur;
    // Parses the verb's bytes with Qt's own JSON reader, so the output is checked as real JSON and
    // not only as text.
    const QJsonDocument document = QJsonDocument::fromJson(e.octets, &erreur);
    QCOMPARE(erreur.error, QJsonParseError::NoError);
    const QJsonArray tableau = document.array();
    // Three objects, in the same order as the TSV search for this text gives its lines.
    QCOMPARE(tableau.size(), 3);
    QCOMPARE(tableau[0].toObject()[QStringLiteral("contenu")].toString(),
             QStringLiteral("Été indien"));
    // The third record's comment comes back with its tab and CR LF as real characters once the
    // JSON is parsed.
    QCOMPARE(tableau[2].toObject()[QStringLiteral("commentaire")].toString(),
             QStringLiteral("été\ttab\r\nligne 2"));
    QCOMPARE(tableau[0].toObject()[QStringLiteral("cd")].toString(), QStringLiteral("Vacances"));
}

void TestLigneCommandeCatalogue::mauvaiseEntreeNeFaitRien_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // With no verb at all, the message lists every verb the command accepts.
    QTest::newRow("aucun verbe") << QStringList{}
                                 << QStringLiteral("rangix-cli : un verbe est attendu : chercher, "
                                                   "debut, lister, compter, exporter, importer, "
                                                   "verifier, reparer (voir rangix-cli "
                                                   "--help)\n");
    // An unknown verb is rejected before its argument x is looked at.
    QTest::newRow("verbe inconnu") << QStringList{QStringLiteral("trouver"), QStringLiteral("x")}
                                   << QStringLiteral("rangix-cli : verbe inconnu : « trouver » "
                                                     "(voir rangix-cli --help)\n");
    QTest::newRow("option inconnue")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("x"), QStringLiteral("--tout")}
        << QStringLiteral("rangix-cli : option inconnue : --tout (voir rangix-cli --help)\n");
    // Options are checked against the verb: --champs exists, but the shown rows use it only with
    // chercher.
    QTest::newRow("option d'un autre verbe")
        << QStringList{QStringLiteral("lister"), QStringLiteral("--champs=cd")}
        << QStringLiteral("rangix-cli : l'option --champs ne va pas avec le verbe lister\n");
    // An option that needs a value and comes last is refused, rather than left without one.
    QTest::newRow("valeur manquante")
        << QStringList{QStringLiteral("compter"), QStringLiteral("--archive")}
        << QStringLiteral("rangix-cli : l'option --archive attend une valeur\n");
    // compter accepts no positional argument, and the extra one is quoted in the message.
    QTest::newRow("argument de trop")
        << QStringList{QStringLiteral("compter"), QStringLiteral("x")}
        << QStringLiteral("rangix-cli : le verbe compter ne prend pas d'argument : « x » est de "
                          "trop\n");
    QTest::newRow("texte manquant") << QStringList{QStringLiteral("chercher")}
                                    << QStringLiteral("rangix-cli : usage : rangix-cli chercher "
                                                      "TEXTE\n");
    // A missing archive is bad input (2), and the relative name is shown made absolute from the
    // current folder.
    QTest::newRow("archive absente")
        << QStringList{QStringLiteral("compter"), QStringLiteral("--archive"),
                       QStringLiteral("absente.arv")}
        << QStringLiteral("rangix-cli : l'archive « %DOSSIER%/absente.arv » n'existe pas\n");
    // "." names a folder, which is refused as an archive even though it exists.
    QTest::newRow("archive dossier")
        << QStringList{QStringLiteral("lister"), QStringLiteral("--archive"), QStringLiteral(".")}
        << QStringLiteral("rangix-cli : « %DOSSIER%/. » n'est pas un fichier d'archive\n");
    // Text that a Windows-1252 archive cannot hold is refused, and the message names the first
    // such character: ç passes, ✓ does not.
    QTest::newRow("hors Windows-1252")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("ça ✓")}
        << QStringLiteral("rangix-cli : le texte cherché contient le caractère « ✓ », qu'une "
                          "archive (Windows-1252) ne peut pas contenir\n");
    // The same check applies to the starting texts of debut, naming the first character of the
    // two.
    QTest::newRow("hors Windows-1252, début")
        << QStringList{QStringLiteral("debut"), QStringLiteral("--contenu=日本")}
        << QStringLiteral("rangix-cli : le début cherché contient le caractère « 日 », qu'une "
                          "archive (Windows-1252) ne peut pas contenir\n");
    // € is accepted in the CD name, since Windows-1252 holds it; the following ✓ is the one
    // refused.
    QTest::newRow("hors Windows-1252, import")
        << QStringList{QStringLiteral("importer"), QStringLiteral("."),
                       QStringLiteral("--rubrique=Musique"), QStringLiteral("--categorie=Rock"),
                       QStringLiteral("--cd=€ ✓")}
        << QStringLiteral("rangix-cli : le nom du CD contient le caractère « ✓ », qu'une "
                          "archive (Windows-1252) ne peut pas contenir\n");
    // A double quote inside a category name is refused outright.
    QTest::newRow("guillemet dans la catégorie")
        << QStringList{QStringLiteral("importer"), QStringLiteral("."),
                       QStringLiteral("--rubrique=Musique"), QStringLiteral("--categorie=\"Rock\"")}
        << QStringLiteral("rangix-cli : guillemet (\") dans la catégorie\n");
    // Importing into a category the rubrique lacks is refused, and the message says nothing was
    // written.
    QTest::newRow("catégorie absente")
        << QStringList{QStringLiteral("importer"), QStringLiteral("."),
                       QStringLiteral("--rubrique=Musique"), QStringLiteral("--categorie=Pop")}
        << QStringLiteral("rangix-cli : l'archive n'a pas de catégorie « Pop » dans la rubrique "
                          "« Musique » ; rien n'a été écrit\n");
    QTest::newRow("format inconnu")
        << QStringList{QStringLiteral("compter"), QStringLiteral("--format=xml")}
        << QStringLiteral("rangix-cli : format inconnu : « xml » ; tsv, csv ou json\n");
    QTest::newRow("code inconnu")
        << QStringList{QStringLiteral("compter"), QStringLiteral("--code=latin9")}
        << QStringLiteral("rangix-cli : code inconnu : « latin9 » ; utf-8 ou cp1252\n");
    // JSON is always written in UTF-8, so asking for cp1252 together with it is refused as a
    // conflict.
    QTest::newRow("json en cp1252")
        << QStringList{QStringLiteral("lister"), QStringLiteral("--code=cp1252"),
                       QStringLiteral("--format=json")}
        << QStringLiteral("rangix-cli : le JSON s'écrit en UTF-8 : --code cp1252 ne va pas avec "
                          "--format json\n");
    // One unknown name in the field list rejects the whole option, and the message lists the
    // accepted names.
    QTest::newRow("champ inconnu")
        << QStringList{QStringLiteral("chercher"), QStringLiteral("x"),
                       QStringLiteral("--champs=contenu,titre")}
        << QStringLiteral("rangix-cli : champ inconnu : « titre » ; rubrique, categorie, contenu, "
                          "commentaire, cd ou fichier\n");
}

void TestLigneCommandeCatalogue::mauvaiseEntreeNeFaitRien() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The test folder is made for each row.
    message.replace(QStringLiteral("%DOSSIER%"), QDir::currentPath());
    // Snapshots the archive bytes and the folder listing before the run.
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const QStringList fichiers = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);
    const Execution e = execute(arguments);
    QCOMPARE(e.erreurs, message);
    // Refused input writes only the message: nothing on standard output, and exit 2.
    QCOMPARE(e.sortie, QString());
    QCOMPARE(e.code, 2);
    // The archive bytes and the folder listing must both be unchanged, so a refused run leaves no
    // trace in the folder.
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(QDir(m_dossier->chemin(QString())).entryList(QDir::AllEntries | QDir::Hidden),
             fichiers);
}

void TestLigneCommandeCatalogue::importerAjouteCeQueProposeLaFenetre() {
    QTemporaryDir disque;
    // Writes a file under the temporary folder, creating its subfolders first. A failed open
    // records the test failure and ends only this lambda call.
    const auto fichier = [&](const QString& nom, const QByteArray& octets) {
        QDir(disque.path()).mkpath(QFileInfo(disque.filePath(nom)).path());
        QFile f(disque.filePath(nom));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets);
    };
    // Zappa is already a contenu of Musique › Rock, so this file is expected to be set aside.
    fichier(QStringLiteral("Zappa.mp3"), "z");
    fichier(QStringLiteral("Nouveau.mp3"), QByteArray(2048, 'n'));
    // A second file named Nouveau sits in a subfolder. The first one met is kept, and this one is
    // reported as a duplicate.
    fichier(QStringLiteral("sous/Autre.ogg"), "a");
    fichier(QStringLiteral("sous/Nouveau.ogg"), "n");
    // A double quote in a file name makes that file be set aside.
    fichier(QStringLiteral("Mauvais \"nom\".mp3"), "m");
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    // --categorie takes its value as the next argument here, while the other options use =.
    const Execution e = execute(
        {QStringLiteral("importer"), disque.path(), QStringLiteral("--rubrique=Musique"),
         QStringLiteral("--categorie"), QStringLiteral("Rock"), QStringLiteral("--cd=Disque 1")});
    QCOMPARE(e.code, 0);
    // Only the two accepted files are counted. Each contenu is its file name without the
    // extension, for example Zappa.mp3 gives Zappa.
    QCOMPARE(e.sortie,
             QStringLiteral("2 contenus importés dans « Musique » › « Rock », CD « Disque 1 »\n"));
    QStringList refus = lignes(e.erreurs);
    // Sorted before comparing, so the check does not depend on the order the rejections are
    // reported in.
    refus.sort();
    QCOMPARE(refus, (QStringList{
                        QStringLiteral("rangix-cli : laissé de côté, déjà dans la catégorie : "
                                       "« Zappa » D:\\Zappa.mp3"),
                        QStringLiteral("rangix-cli : laissé de côté, guillemet (\") dans le nom : "
                                       "« Mauvais \"nom\" » D:\\Mauvais \"nom\".mp3"),
                        QStringLiteral("rangix-cli : laissé de côté, nom en double dans la liste "
                                       ": « Nouveau » D:\\sous\\Nouveau.ogg"),
                    }));
    // Appended after the records that were there, in the explorer's order.
    const QByteArray apres = m_dossier->lit(QStringLiteral("Archive.arv"));
    // The old bytes must be a prefix of the new, so the import only appended.
    QVERIFY(apres.startsWith(avant));
    LecteurArchive lecteur(m_archive);
    QStringList contenus;
    QStringList cds;
    Enregistrement enregistrement;
    while (!lecteur.finFichier()) {
        lecteur.lit(enregistrement);
        contenus << enregistrement.Contenu;
        cds << enregistrement.NomCd;
    }
    // Nouveau from the top folder comes before Autre from sous, so a folder's files are added
    // before those of its subfolder.
    QCOMPARE(contenus.mid(CatalogueLigne::enregistrements().size()),
             (QStringList{QStringLiteral("Nouveau"), QStringLiteral("Autre")}));
    // The last appended record carries the --cd name.
    QCOMPARE(cds.constLast(), QStringLiteral("Disque 1"));
    // The new contenus then sort among the old ones: Autre after abba, Nouveau between Été indien
    // and Zappa.
    QCOMPARE(execute({QStringLiteral("lister"), QStringLiteral("Musique"), QStringLiteral("Rock")})
                 .sortie,
             QStringLiteral("abba\nabba\nAutre\nÉcho\nÉTÉ 85\nÉté indien\nNouveau\nZappa\n"));
}

void TestLigneCommandeCatalogue::importerSansContenuNEcritRien() {
    QTemporaryDir disque;
    // A file named Zappa with no extension matches the existing Zappa contenu, so nothing is left
    // to import.
    QFile f(disque.filePath(QStringLiteral("Zappa")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const Execution e =
        execute({QStringLiteral("importer"), disque.path(), QStringLiteral("--rubrique=Musique"),
                 QStringLiteral("--categorie=Rock"), QStringLiteral("--par-entree")});
    // Nothing to import gives exit 1 with two messages, and the archive bytes stay the same.
    QCOMPARE(e.code, 1);
    QCOMPARE(e.erreurs,
             QStringLiteral("rangix-cli : laissé de côté, déjà dans la catégorie : "
                            "« Zappa » D:\\Zappa\nrangix-cli : aucun contenu à importer\n"));
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), avant);
}

// Each row gives the arguments after the verb, the expected standard output and error texts, and
// the appended records in the form that ajoutes builds.
void TestLigneCommandeCatalogue::importerDepuisUnCatalogue_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sortie");
    QTest::addColumn<QString>("erreurs");
    QTest::addColumn<QStringList>("ajoutes");
    const QString gocatcli = donnee("exemple-gocatcli.json");
    // Photos is a new rubrique, so a rubrique record and then a category record come before the
    // contenus. The category is the disc's name, and size and date are folded into each comment
    // after a dash.
    QTest::newRow("gocatcli, une ligne hors Windows-1252")
        << QStringList{QStringLiteral("--depuis"), QStringLiteral("gocatcli"), gocatcli,
                       QStringLiteral("--rubrique=Photos")}
        << QStringLiteral("2 contenus importés de « %1 » dans « Photos »\n").arg(gocatcli)
        << QStringLiteral("rangix-cli : laissé de côté, caractère « М » hors Windows-1252 dans le "
                          "nom (--translitterer l'écrirait en lettres de l'archive) : « Москва » "
                          "D:\\Été\\Москва.jpg, CD « Photos 2019 »\n")
        << QStringList{QStringLiteral("Photos|||||"), QStringLiteral("Photos|Photos 2019||||"),
                       QStringLiteral("Photos|Photos 2019|plage|D:\\Été\\plage.jpg|2,0 Ko — "
                                      "5 août 2019|Photos 2019"),
                       QStringLiteral("Photos|Photos 2019|photos|D:\\photos.zip|4,0 Ko — "
                                      "5 août 2019|Photos 2019")};
    // Musique › Rock already exist, so only contenus are appended. With --par-entree the folder
    // Été itself becomes one contenu with its folder path, and no refusal is reported.
    QTest::newRow("gocatcli translittéré, par entrée, catégorie fixe")
        << QStringList{QStringLiteral("--depuis=catcli"),    gocatcli,
                       QStringLiteral("--rubrique=Musique"), QStringLiteral("--categorie=Rock"),
                       QStringLiteral("--par-entree"),       QStringLiteral("--translitterer")}
        << QStringLiteral("2 contenus importés de « %1 » dans « Musique »\n").arg(gocatcli)
        << QString()
        << QStringList{QStringLiteral("Musique|Rock|Été|D:\\Été|3,0 Ko — 5 août 2019|Photos 2019"),
                       QStringLiteral("Musique|Rock|photos|D:\\photos.zip|4,0 Ko — "
                                      "5 août 2019|Photos 2019")};
    const QString vvv = donnee("exemple-vvv.csv");
    // With --categorie-par=dossier, files at the disc root go into a category named after the
    // disc, and Joyride from Roxette\Live goes into Roxette. So 3 contenus cost 6 records once the
    // rubrique and two category records are counted.
    QTest::newRow("vvv, catégorie par dossier")
        << QStringList{QStringLiteral("--depuis=vvv"), vvv, QStringLiteral("--rubrique=Import"),
                       QStringLiteral("--categorie-par=dossier")}
        << QStringLiteral("3 contenus importés de « %1 » dans « Import »\n").arg(vvv)
        << QStringLiteral("rangix-cli : laissé de côté, guillemet (\") dans le nom "
                          "(--translitterer l'écrirait en lettres de l'archive) : « pochette "
                          "\"bleue\" » D:\\Roxette\\pochette \"bleue\".jpg, CD « Musique 1 »\n"
                          "rangix-cli : laissé de côté, caractère « ż » hors Windows-1252 dans le "
                          "nom (--translitterer l'écrirait en lettres de l'archive) : « plaża » "
                          "D:\\Łódź\\plaża.jpg, CD « Фото »\n")
        << QStringList{
               QStringLiteral("Import|||||"),
               QStringLiteral("Import|Musique 1||||"),
               QStringLiteral("Import|Roxette||||"),
               QStringLiteral("Import|Musique 1|lisez-moi|D:\\lisez-moi.txt|Le disque de "
                              "l'été, gravé\tà Noël — 1,2 Ko — 31 décembre 2008|Musique 1"),
               QStringLiteral("Import|Roxette|The look|D:\\Roxette\\The look.mp3|1,1 Mo — "
                              "22 juin 2003|Musique 1"),
               QStringLiteral("Import|Roxette|Joyride|D:\\Roxette\\Live\\Joyride.mp3|Une "
                              "ligne\npuis une autre — 4,0 Mo — 1er février 2004|Musique 1")};
    const QString csv = donnee("exemple.csv");
    const QString colonne = QStringLiteral("--colonne");
    // Each --colonne maps an archive field to a CSV header. Only one line is kept, and each
    // refused line is reported with its number. The program column is read, but ajoutes does not
    // show that field.
    QTest::newRow("csv, chaque champ d'une colonne")
        << QStringList{QStringLiteral("--depuis=csv"),
                       csv,
                       colonne,
                       QStringLiteral("contenu=Nom"),
                       colonne,
                       QStringLiteral("cd=Disque"),
                       colonne,
                       QStringLiteral("fichier=Chemin"),
                       colonne,
                       QStringLiteral("categorie=Genre"),
                       colonne,
                       QStringLiteral("commentaire=Commentaire"),
                       colonne,
                       QStringLiteral("ouvrir_avec=Programme"),
                       QStringLiteral("--rubrique=Import")}
        << QStringLiteral("1 contenu importé de « %1 » dans « Import »\n").arg(csv)
        << QStringLiteral(
               "rangix-cli : laissé de côté, guillemet (\") dans le commentaire (--translitterer "
               "l'écrirait en lettres de l'archive), ligne 2 : « The look » "
               "D:\\Roxette\\The look.mp3, CD « Musique 1 »\n"
               "rangix-cli : laissé de côté, caractère « М » hors Windows-1252 dans le nom "
               "(--translitterer l'écrirait en lettres de l'archive), ligne 5 : « Москва » "
               "D:\\Москва.jpg, CD « Фото »\n"
               "rangix-cli : laissé de côté, caractère « ą » hors Windows-1252 dans le nom "
               "(--translitterer l'écrirait en lettres de l'archive), ligne 6 : « Wąż » "
               "D:\\Wąż.jpg, CD « Фото »\n"
               "rangix-cli : laissé de côté, caractère « 北 » hors Windows-1252 dans le nom "
               "(--translitterer l'écrirait en lettres de l'archive), ligne 7 : « 北京 » "
               "D:\\北京.jpg, CD « Фото »\n")
        << QStringList{QStringLiteral("Import|||||"), QStringLiteral("Import|Textes||||"),
                       QStringLiteral("Import|Textes|lisez-moi|D:\\lisez-moi.txt|Deux "
                                      "lignes\r\nde commentaire|Musique 1")};
    // #1 picks a column by its number. Fixed --cd and --categorie apply to every line.
    // Transliteration turns Москва and Wąż into Moskva and Waz, but 北京 has none and is still
    // refused.
    QTest::newRow("csv translittéré, colonne par son numéro, textes pour tout")
        << QStringList{QStringLiteral("--depuis=csv"),
                       csv,
                       QStringLiteral("--colonne=contenu=#1"),
                       QStringLiteral("--cd=Vieux"),
                       QStringLiteral("--categorie=Divers"),
                       QStringLiteral("--rubrique=Import"),
                       QStringLiteral("--separateur=point-virgule"),
                       QStringLiteral("--encodage=utf-8"),
                       QStringLiteral("--translitterer")}
        << QStringLiteral("4 contenus importés de « %1 » dans « Import »\n").arg(csv)
        << QStringLiteral("rangix-cli : laissé de côté, caractère « 北 » hors Windows-1252 dans "
                          "le nom, sans translittération, ligne 7 : « 北京 », CD « Vieux »\n")
        << QStringList{QStringLiteral("Import|||||"),
                       QStringLiteral("Import|Divers||||"),
                       QStringLiteral("Import|Divers|The look|||Vieux"),
                       QStringLiteral("Import|Divers|lisez-moi|||Vieux"),
                       QStringLiteral("Import|Divers|Moskva|||Vieux"),
                       QStringLiteral("Import|Divers|Waz|||Vieux")};
    // The rubrique comes from a column whose header differs in case (genre for Genre), and the
    // summary counts 3 rubriques. All rubrique records come before the category records, which
    // come before the contenus.
    QTest::newRow("csv, rubrique d'une colonne")
        << QStringList{QStringLiteral("--depuis=csv"),
                       csv,
                       QStringLiteral("--colonne=rubrique=genre"),
                       QStringLiteral("--colonne=categorie=Disque"),
                       QStringLiteral("--colonne=contenu=Nom"),
                       QStringLiteral("--cd=X"),
                       QStringLiteral("--translitterer")}
        << QStringLiteral("4 contenus importés de « %1 » dans 3 rubriques\n").arg(csv)
        << QStringLiteral("rangix-cli : laissé de côté, caractère « 北 » hors Windows-1252 dans "
                          "le nom, sans translittération, ligne 7 : « 北京 », CD « X »\n")
        << QStringList{QStringLiteral("Pop|||||"),
                       QStringLiteral("Textes|||||"),
                       QStringLiteral("Photos|||||"),
                       QStringLiteral("Pop|Musique 1||||"),
                       QStringLiteral("Textes|Musique 1||||"),
                       QStringLiteral("Photos|Foto||||"),
                       QStringLiteral("Pop|Musique 1|The look|||X"),
                       QStringLiteral("Textes|Musique 1|lisez-moi|||X"),
                       QStringLiteral("Photos|Foto|Moskva|||X"),
                       QStringLiteral("Photos|Foto|Waz|||X")};
    const QString wii = donnee("exemple-wii.xml");
    // Categories come from the source file (Images, Vacances 2019, Code). The XML comment's angle
    // brackets and ampersand arrive as plain characters, and the Greek folder name is
    // transliterated in the path.
    QTest::newRow("wii translittéré, catégorie de la source")
        << QStringList{QStringLiteral("--depuis=wii"), wii, QStringLiteral("--rubrique=Import"),
                       QStringLiteral("--categorie-par=source"), QStringLiteral("--translitterer")}
        << QStringLiteral("4 contenus importés de « %1 » dans « Import »\n").arg(wii) << QString()
        << QStringList{QStringLiteral("Import|||||"),
                       QStringLiteral("Import|Images||||"),
                       QStringLiteral("Import|Vacances 2019||||"),
                       QStringLiteral("Import|Code||||"),
                       QStringLiteral("Import|Images|plage|D:\\Photos\\plage.jpg|2,0 Ko — 1er août "
                                      "2019|Vacances 2019"),
                       QStringLiteral("Import|Vacances 2019|lisez-moi|D:\\lisez-moi.txt|À lire "
                                      "<d'abord> & vite — 512 octets — 30 juillet 2019|Vacances "
                                      "2019"),
                       QStringLiteral("Import|Images|Kerkyra|D:\\Photos\\Grèce\\Kerkyra.jpg|1,0 Ko "
                                      "— 2 août 2019|Vacances 2019"),
                       QStringLiteral("Import|Code|Makefile|D:\\projet\\Makefile|300 octets — 15 "
                                      "janvier 2020|Sources")};
}

void TestLigneCommandeCatalogue::importerDepuisUnCatalogue() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, sortie);
    QFETCH(QString, erreurs);
    QFETCH(QStringList, ajoutes);
    // The rows leave out the verb so their lists stay short; it is prepended here.
    arguments.prepend(QStringLiteral("importer"));
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const Execution e = execute(arguments);
    QCOMPARE(e.erreurs, erreurs);
    QCOMPARE(e.sortie, sortie);
    QCOMPARE(e.code, 0);
    // The import only appends: the seeded bytes stay as the prefix of the file.
    QVERIFY(m_dossier->lit(QStringLiteral("Archive.arv")).startsWith(avant));
    // The fetched list is also named ajoutes, so the helper is reached through :: qualification.
    QCOMPARE(::ajoutes(m_archive), ajoutes);
}

void TestLigneCommandeCatalogue::importerDepuisUnMauvaisFichierNEcritRien_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    // Both lists read c.json, whose bytes each row supplies. The file name does not choose the
    // format; --depuis does.
    const QStringList gocatcli{QStringLiteral("--depuis=gocatcli"), QStringLiteral("c.json"),
                               QStringLiteral("--rubrique=Photos")};
    const QStringList cdcat{QStringLiteral("--depuis=cdcat"), QStringLiteral("c.json"),
                            QStringLiteral("--rubrique=Photos")};
    QTest::newRow("vide") << gocatcli << QByteArray()
                          << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » est vide (0 "
                                            "octet) : il n'y a rien à importer. Rien n'a été "
                                            "écrit.\n");
    // A JSON syntax error is reported with its line, column and byte offset.
    QTest::newRow("JSON mal formé")
        << gocatcli << QByteArray("{\"storages\": [\n  {\"name\": }\n]}")
        << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » n'est pas un JSON valable à la "
                          "ligne 2, colonne 13 (octet 27) : une valeur était attendue. Rien n'a "
                          "été écrit.\n");
    // Truncated XML gets a message of its own, with the position where the input stops.
    QTest::newRow("XML tronqué")
        << cdcat << QByteArray("<?xml version=\"1.0\"?>\n<catalog name=\"a\">\n<media")
        << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » s'arrête avant la fin de son "
                          "XML, à la ligne 3, colonne 6 : il est tronqué. Rien n'a été écrit.\n");
    // A missing source file is plain bad input, and the message has no "Rien n'a été écrit"
    // sentence.
    QTest::newRow("absent") << QStringList{QStringLiteral("--depuis=cdcat"),
                                           QStringLiteral("absent.hcf"),
                                           QStringLiteral("--rubrique=Photos")}
                            << QByteArray()
                            << QStringLiteral("rangix-cli : le fichier « %DOSSIER%/absent.hcf » "
                                              "n'existe pas\n");
    // An unknown --depuis value is refused, and the message lists every accepted format name.
    QTest::newRow("format inconnu")
        << QStringList{QStringLiteral("--depuis=cathy"), QStringLiteral("c.json"),
                       QStringLiteral("--rubrique=Photos")}
        << QByteArray("{}")
        << QStringLiteral("rangix-cli : format de catalogue inconnu : « cathy » ; cdcat, gocatcli, "
                          "catcli, vvv, wii ou csv\n");
    QTest::newRow("--cd") << QStringList{gocatcli} + QStringList{QStringLiteral("--cd=X")}
                          << QByteArray("{}")
                          << QStringLiteral("rangix-cli : l'option --cd ne va pas avec --depuis : "
                                            "chaque disque du catalogue donne son nom de CD\n");
    // --categorie-par is refused when importing from a folder.
    QTest::newRow("--categorie-par sans --depuis")
        << QStringList{QStringLiteral("."), QStringLiteral("--rubrique=Musique"),
                       QStringLiteral("--categorie=Rock"), QStringLiteral("--categorie-par=disque")}
        << QByteArray("{}")
        << QStringLiteral("rangix-cli : l'option --categorie-par ne va qu'avec --depuis\n");
    QTest::newRow("deux façons de nommer la catégorie")
        << QStringList{gocatcli} + QStringList{QStringLiteral("--categorie=Rock"),
                                               QStringLiteral("--categorie-par=disque")}
        << QByteArray("{}")
        << QStringLiteral("rangix-cli : --categorie et --categorie-par s'excluent : une catégorie "
                          "pour tout, ou une par disque, source ou dossier\n");
    QTest::newRow("--categorie-par inconnu")
        << QStringList{gocatcli} + QStringList{QStringLiteral("--categorie-par=annee")}
        << QByteArray("{}")
        << QStringLiteral("rangix-cli : --categorie-par attend disque, source ou dossier, pas "
                          "« annee »\n");
    // c.json holds CSV bytes in the CSV rows, since only --depuis sets the format.
    const QStringList csv{QStringLiteral("--depuis=csv"),        QStringLiteral("c.json"),
                          QStringLiteral("--colonne=contenu=a"), QStringLiteral("--cd=X"),
                          QStringLiteral("--rubrique=R"),        QStringLiteral("--categorie=C")};
    // The third line has one field against a two-field header. The message names the separator
    // that was taken from the file, since no --separateur is given.
    QTest::newRow("csv, un champ de moins")
        << csv << QByteArray("a;b\n1;2\n3\n")
        << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » a 1 champ à la ligne 3, quand sa "
                          "ligne d'en-têtes en a 2 (séparateur : point-virgule). Rien n'a été "
                          "écrit.\n");
    QTest::newRow("csv, guillemet jamais fermé")
        << csv << QByteArray("a,b\n\"1,2\n")
        << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » s'arrête dans un champ entre "
                          "guillemets ouvert à la ligne 2 : il est tronqué. Rien n'a été écrit.\n");
    QTest::newRow("csv vide") << csv << QByteArray()
                              << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » est vide (0 "
                                                "octet) : il n'y a rien à importer. Rien n'a été "
                                                "écrit.\n");
    // A header line alone gives nothing to import, and it is refused like an empty file.
    QTest::newRow("csv, l'en-tête seul")
        << csv << QByteArray("a;b\r\n")
        << QStringLiteral("rangix-cli : Le fichier « %FICHIER% » n'a que sa ligne d'en-têtes : il "
                          "n'y a rien à importer. Rien n'a été écrit.\n");
    // csv.mid(0, 2) keeps --depuis=csv and c.json, so the other options can differ in this row.
    QTest::newRow("csv, colonne absente")
        << QStringList{csv.mid(0, 2)} +
               QStringList{QStringLiteral("--colonne=contenu=Nom"), QStringLiteral("--cd=X"),
                           QStringLiteral("--rubrique=R"), QStringLiteral("--categorie=C")}
        << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : « %FICHIER% » n'a pas de colonne « Nom » ; ses colonnes : "
                          "« a », « b »\n");
    QTest::newRow("csv, sans colonne du contenu")
        << QStringList{csv.mid(0, 2)} + QStringList{QStringLiteral("--cd=X"),
                                                    QStringLiteral("--rubrique=R"),
                                                    QStringLiteral("--categorie=C")}
        << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : importer --depuis csv demande --colonne contenu=COLONNE ; "
                          "ses colonnes : « a », « b »\n");
    // csv.mid(0, 3) also keeps --colonne=contenu=a, so only the CD source is missing.
    QTest::newRow("csv, sans nom de CD")
        << QStringList{csv.mid(0, 3)} +
               QStringList{QStringLiteral("--rubrique=R"), QStringLiteral("--categorie=C")}
        << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : importer --depuis csv demande --colonne cd=COLONNE ou --cd "
                          "NOM ; ses colonnes : « a », « b »\n");
    // A fixed rubrique and a rubrique column cannot be given together.
    QTest::newRow("csv, rubrique deux fois")
        << csv + QStringList{QStringLiteral("--colonne=rubrique=b")} << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : --rubrique et --colonne rubrique s'excluent : un texte "
                          "pour tout, ou une colonne\n");
    QTest::newRow("csv, champ inconnu")
        << csv + QStringList{QStringLiteral("--colonne=titre=b")} << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : --colonne attend CHAMP=COLONNE, CHAMP étant rubrique, "
                          "categorie, contenu, ouvrir_avec, fichier, commentaire ou cd, pas "
                          "« titre=b »\n");
    QTest::newRow("csv, séparateur inconnu")
        << csv + QStringList{QStringLiteral("--separateur=barre")} << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : --separateur attend virgule, point-virgule ou tabulation, "
                          "pas « barre »\n");
    // --par-entree has no meaning for CSV, where each line is one contenu.
    QTest::newRow("csv, --par-entree")
        << csv + QStringList{QStringLiteral("--par-entree")} << QByteArray("a;b\n1;2\n")
        << QStringLiteral("rangix-cli : l'option --par-entree ne va pas avec --depuis csv : "
                          "chaque ligne du fichier est un contenu\n");
    QTest::newRow("--colonne sans csv")
        << gocatcli + QStringList{QStringLiteral("--colonne=contenu=a")} << QByteArray("{}")
        << QStringLiteral("rangix-cli : l'option --colonne ne va qu'avec --depuis csv\n");
    // Shared ending of the messages for paths that are not ordinary files.
    const QString fin = QStringLiteral(", pas un catalogue : Rangix n'importe que depuis un "
                                       "fichier ordinaire.\n");
    // tube is the FIFO the slot creates. It is refused by its kind, and its name is shown made
    // absolute.
    QTest::newRow("un tube") << QStringList{QStringLiteral("--depuis=gocatcli"),
                                            QStringLiteral("tube"),
                                            QStringLiteral("--rubrique=Photos")}
                             << QByteArray()
                             << QStringLiteral("rangix-cli : « %DOSSIER%/tube » est un tube nommé "
                                               "(FIFO)") +
                                    fin;
    // csv.constFirst() is --depuis=csv and csv.mid(2) holds the options after the file, so only
    // the path changes.
    QTest::newRow("csv, un tube")
        << QStringList{csv.constFirst(), QStringLiteral("tube")} + csv.mid(2) << QByteArray()
        << QStringLiteral("rangix-cli : « %DOSSIER%/tube » est un tube nommé (FIFO)") + fin;
    // A character device and a virtual file under /proc are each refused by kind, each with its
    // own wording.
    QTest::newRow("un périphérique")
        << QStringList{QStringLiteral("--depuis=wii"), QStringLiteral("/dev/null"),
                       QStringLiteral("--rubrique=Photos")}
        << QByteArray() << QStringLiteral("rangix-cli : « /dev/null » est un périphérique") + fin;
    QTest::newRow("la mémoire du processus")
        << QStringList{QStringLiteral("--depuis=cdcat"), QStringLiteral("/proc/self/mem"),
                       QStringLiteral("--rubrique=Photos")}
        << QByteArray()
        << QStringLiteral("rangix-cli : « /proc/self/mem » est un fichier virtuel du système") +
               fin;
    QTest::newRow("csv, un fichier de /proc")
        << QStringList{csv.constFirst(), QStringLiteral("/proc/self/status")} + csv.mid(2)
        << QByteArray()
        << QStringLiteral("rangix-cli : « /proc/self/status » est un fichier virtuel du système") +
               fin;
    // Without --depuis the argument must be a folder, and a FIFO is not one. The name is shown as
    // typed, not made absolute.
    QTest::newRow("un tube pour dossier")
        << QStringList{QStringLiteral("tube"), QStringLiteral("--rubrique=Musique"),
                       QStringLiteral("--categorie=Rock")}
        << QByteArray() << QStringLiteral("rangix-cli : « tube » n'est pas un dossier\n");
    // The rubrique is checked against Windows-1252 like any other text written to the archive.
    QTest::newRow("rubrique hors Windows-1252")
        << QStringList{QStringLiteral("--depuis=gocatcli"), QStringLiteral("c.json"),
                       QStringLiteral("--rubrique=Фото")}
        << QByteArray("{}")
        << QStringLiteral("rangix-cli : la rubrique contient le caractère « Ф », qu'une archive "
                          "(Windows-1252) ne peut pas contenir\n");
}

void TestLigneCommandeCatalogue::importerDepuisUnMauvaisFichierNEcritRien() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    // Every row gets a c.json, empty in some rows. The rows that name another path ignore it.
    m_dossier->ecrit(QStringLiteral("c.json"), contenu);
    // Nobody writes into it: reading it would wait for ever.
    QCOMPARE(::mkfifo("tube", 0600), 0);
    // %FICHIER% becomes c.json's absolute path, and %DOSSIER% the current folder that holds tube.
    message.replace(QStringLiteral("%FICHIER%"), m_dossier->chemin(QStringLiteral("c.json")));
    message.replace(QStringLiteral("%DOSSIER%"), QDir::currentPath());
    arguments.prepend(QStringLiteral("importer"));
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const Execution e = execute(arguments);
    QCOMPARE(e.erreurs, message);
    QCOMPARE(e.sortie, QString());
    // Even a malformed source counts as bad input (2), and the archive bytes must stay as they
    // were, so no partial import happens.
    QCOMPARE(e.code, 2);
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), avant);
}

void TestLigneCommandeCatalogue::importerDepuisUnCatalogueCommeProcessus() {
    const QStringList arguments{QStringLiteral("importer"),
                                QStringLiteral("--depuis"),
                                QStringLiteral("cdcat"),
                                donnee("exemple-cdcat.hcf"),
                                QStringLiteral("--rubrique=Import"),
                                QStringLiteral("--categorie-par=source"),
                                QStringLiteral("--archive"),
                                m_archive};
    // Runs through lance instead of execute. Its output and errors are bytes, so they are decoded
    // here.
    const CatalogueLigne::Resultat premier = CatalogueLigne::lance(arguments);
    // The Polish disc's names are left out, each said with its reason.
    QCOMPARE(
        QString::fromUtf8(premier.erreurs),
        QStringLiteral("rangix-cli : laissé de côté, caractère « ą » hors Windows-1252 dans le "
                       "nom (--translitterer l'écrirait en lettres de l'archive) : « Wąż » "
                       "D:\\Zdjęcia\\Wąż.jpg, CD « Łódź 2 »\n"
                       "rangix-cli : laissé de côté, caractère « ő » hors Windows-1252 dans le "
                       "nom (--translitterer l'écrirait en lettres de l'archive) : « Győr » "
                       "D:\\Győr.txt, CD « Łódź 2 »\n"));
    QCOMPARE(QString::fromUtf8(premier.sortie),
             QStringLiteral("3 contenus importés de « %1 » dans « Import »\n")
                 .arg(donnee("exemple-cdcat.hcf")));
    // The two names set aside do not change the exit code: 0 as long as something was imported.
    QCOMPARE(premier.code, 0);
    // The catégories are the source's: a folder's, else its disc's.
    QCOMPARE(ajoutes(m_archive),
             (QStringList{QStringLiteral("Import|||||"), QStringLiteral("Import|Pop||||"),
                          QStringLiteral("Import|Musique||||"),
                          QStringLiteral("Import|Pop|The look|D:\\Roxette\\The look.mp3|Roxette, "
                                         "The look, Look Sharp!, 1988, Un commentaire d'étiquette "
                                         "— 1,1 Mo — 22 juin 2003|Musique 1"),
                          QStringLiteral("Import|Pop|pochette|D:\\Roxette\\pochette.jpg|La "
                                         "pochette — 20,0 Ko — 22 juin 2003|Musique 1"),
                          QStringLiteral("Import|Musique|lisez-moi|D:\\lisez-moi.txt|512 octets "
                                         "— 22 juin 2003|Musique 1")}));
    // Everything is there now: a second run writes nothing.
    const QByteArray apres = m_dossier->lit(QStringLiteral("Archive.arv"));
    // Same arguments again: all three contenus now exist in their categories.
    const CatalogueLigne::Resultat second = CatalogueLigne::lance(arguments);
    QCOMPARE(second.code, 1);
    // Only the final line of the error text is fixed; whatever precedes it is not checked.
    QVERIFY(second.erreurs.endsWith("rangix-cli : aucun contenu à importer\n"));
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), apres);
}

void TestLigneCommandeCatalogue::verifierNommeLaLigneEtLOctet() {
    const Execution entiere = execute({QStringLiteral("verifier")});
    QCOMPARE(entiere.code, 0);
    // The 13 seeded records read without error, and the message names the archive's absolute path.
    QCOMPARE(entiere.sortie,
             QStringLiteral("L'archive « %1 » est lisible en entier : 13 enregistrements.\n")
                 .arg(m_archive));
    // The third record cut short by the end of the file.
    const QByteArray deux = DossierTest::lignes(CatalogueLigne::enregistrements().mid(0, 2));
    // Two whole records, then a third line with two quoted fields and a trailing comma before CR
    // LF, then a field with no closing quote or line end.
    m_dossier->ecrit(QStringLiteral("coupee.arv"), deux + "\"Musique\",\"Rock\",\r\n\"x\"");
    const Execution coupee = execute(
        {QStringLiteral("verifier"), QStringLiteral("--archive"), QStringLiteral("coupee.arv")});
    // A damaged archive gives exit 1 and nothing on standard output; the message goes to the error
    // stream.
    QCOMPARE(coupee.code, 1);
    QCOMPARE(coupee.sortie, QString());
    // The offset counts from the start of the file: deux.size() bytes of whole records, plus 17
    // for "Musique", comma, "Rock" and comma with their quotes, which lands on the CR.
    QCOMPARE(coupee.erreurs,
             QStringLiteral("rangix-cli : l'archive « %1 » cesse d'être dans la forme qu'écrit "
                            "Rangix à la ligne 3, octet %2, après 2 enregistrements entiers : la "
                            "ligne finit après 2 champs, il en faut 7\n")
                 .arg(m_dossier->chemin(QStringLiteral("coupee.arv")))
                 .arg(deux.size() + 17));
}

void TestLigneCommandeCatalogue::exporterRefuseUnFormatInconnu_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Without --format, exporter is refused rather than choosing a format.
    QTest::newRow("sans format") << QStringList{QStringLiteral("exporter")}
                                 << QStringLiteral("rangix-cli : exporter demande --format csv, "
                                                   "json ou html\n");
    // tsv serves the other verbs but is not an export format.
    QTest::newRow("tsv") << QStringList{QStringLiteral("exporter"), QStringLiteral("--format=tsv"),
                                        QStringLiteral("sortie.tsv")}
                         << QStringLiteral("rangix-cli : format d'export inconnu : « tsv » ; csv, "
                                           "json ou html\n");
    // --code is refused with exporter, even together with a valid format.
    QTest::newRow("code") << QStringList{QStringLiteral("exporter"), QStringLiteral("--format=csv"),
                                         QStringLiteral("--code=cp1252")}
                          << QStringLiteral("rangix-cli : l'export s'écrit toujours en UTF-8 : "
                                            "--code ne va pas avec exporter\n");
    // At most one output name is accepted, as the usage line shows.
    QTest::newRow("deux fichiers")
        << QStringList{QStringLiteral("exporter"), QStringLiteral("--format=csv"),
                       QStringLiteral("a"), QStringLiteral("b")}
        << QStringLiteral("rangix-cli : usage : rangix-cli exporter [FICHIER|-]\n");
}

void TestLigneCommandeCatalogue::exporterRefuseUnFormatInconnu() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Execution e = execute(arguments);
    QCOMPARE(e.code, 2);
    QCOMPARE(e.erreurs, message);
    // The tsv row names sortie.tsv, and no row may create it.
    QVERIFY(!m_dossier->existe(QStringLiteral("sortie.tsv")));
}

void TestLigneCommandeCatalogue::leProgrammeRepondCommeLaBibliotheque_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("trouvé") << QStringList{QStringLiteral("chercher"), QStringLiteral("été")} << 0;
    QTest::newRow("rien") << QStringList{QStringLiteral("chercher"), QStringLiteral("zzz")} << 1;
    // ✓ cannot be held in a Windows-1252 archive, so this search is refused with 2.
    QTest::newRow("erreur") << QStringList{QStringLiteral("chercher"), QStringLiteral("✓")} << 2;
    QTest::newRow("verbe inconnu") << QStringList{QStringLiteral("effacer")} << 2;
    QTest::newRow("lister") << QStringList{QStringLiteral("lister"), QStringLiteral("Musique"),
                                           QStringLiteral("Rock"), QStringLiteral("--format=csv")}
                            << 0;
    QTest::newRow("compter") << QStringList{QStringLiteral("compter")} << 0;
    // --help comes first with no verb, so no --archive is appended to it.
    QTest::newRow("aide") << QStringList{QStringLiteral("--help")} << 0;
    // --version given after a verb still gives exit 0 and the version line.
    QTest::newRow("version") << QStringList{QStringLiteral("lister"), QStringLiteral("--version")}
                             << 0;
}

void TestLigneCommandeCatalogue::leProgrammeRepondCommeLaBibliotheque() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QStringList avecArchive = arguments;
    // --archive is appended only when the first argument is not an option, so both runs read the
    // seeded archive by its absolute path.
    if (!arguments.isEmpty() && !arguments.constFirst().startsWith(QLatin1Char('-')))
        avecArchive << QStringLiteral("--archive") << m_archive;
    const CatalogueLigne::Resultat programme = CatalogueLigne::lance(avecArchive);
    const Execution bibliotheque = execute(avecArchive);
    QCOMPARE(programme.code, code);
    QCOMPARE(bibliotheque.code, code);
    // lance's output bytes must equal execute's byte output, and lance's error bytes, read as
    // UTF-8, must equal execute's error text.
    QCOMPARE(programme.sortie, bibliotheque.octets);
    QCOMPARE(QString::fromUtf8(programme.erreurs), bibliotheque.erreurs);
    // Error output appears exactly when the code is 2. Found, nothing found, help and version all
    // keep it empty.
    QCOMPARE(programme.erreurs.isEmpty(), code != 2);
    if (QByteArray(QTest::currentDataTag()) == "version")
        QCOMPARE(programme.sortie, QByteArray("rangix-cli (Rangix) " VERSION_PROJET "\n"));
    if (QByteArray(QTest::currentDataTag()) == "aide")
        QVERIFY(programme.sortie.startsWith("Usage : rangix-cli VERBE [OPTIONS] [ARGUMENTS]\n"));
}

void TestLigneCommandeCatalogue::exporterNeRemplacePasLArchive_data() {
    QTest::addColumn<QString>("lien");
    // The export target is the archive itself, a symbolic link to it, or a hard link to it. Each
    // row expects the same refusal.
    QTest::newRow("son nom") << QString();
    QTest::newRow("un lien symbolique") << QStringLiteral("symbolique");
    QTest::newRow("un lien dur") << QStringLiteral("dur");
}

void TestLigneCommandeCatalogue::exporterNeRemplacePasLArchive() {
    QFETCH(QString, lien);
    QString cible = QStringLiteral("Archive.arv");
    if (!lien.isEmpty()) {
        cible = QStringLiteral("liste.csv");
        // ::link gives the same file a second name, and ::symlink makes a link by path. Both must
        // return 0, in the current folder.
        QCOMPARE(lien == u"dur" ? ::link("Archive.arv", "liste.csv")
                                : ::symlink("Archive.arv", "liste.csv"),
                 0);
    }
    const QByteArray avant = m_dossier->lit(QStringLiteral("Archive.arv"));
    const QStringList fichiers = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);
    // The message shows the target made absolute through chemin, next to the archive path.
    const QString message =
        QStringLiteral("rangix-cli : L'export ne peut pas s'écrire dans « %1 » : c'est l'archive "
                       "« %2 » elle-même.\n")
            .arg(m_dossier->chemin(cible), m_archive);
    // --archive is given explicitly, so the same list can also be passed to lance.
    const QStringList arguments{QStringLiteral("exporter"), QStringLiteral("--format=csv"), cible,
                                QStringLiteral("--archive"), m_archive};
    const Execution e = execute(arguments);
    QCOMPARE(e.erreurs, message);
    QCOMPARE(e.code, 2);
    const CatalogueLigne::Resultat programme = CatalogueLigne::lance(arguments);
    QCOMPARE(QString::fromUtf8(programme.erreurs), message);
    QCOMPARE(programme.code, 2);
    // Neither run may alter the archive bytes or add or remove a name in the folder.
    QCOMPARE(m_dossier->lit(QStringLiteral("Archive.arv")), avant);
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden), fichiers);
}

void TestLigneCommandeCatalogue::exporterDansCeQuiNEstPasUnFichier_data() {
    QTest::addColumn<QString>("cible");
    QTest::addColumn<int>("sorte");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    // /dev/full accepts the open, but its writes fail for lack of space. The verb reports a full
    // disc and exits 2.
    QTest::newRow("un périphérique plein")
        << QStringLiteral("/dev/full") << int(S_IFCHR)
        << QStringLiteral("rangix-cli : Disque plein : /dev/full\n") << 2;
    // /dev/null accepts everything, so exporting to it succeeds with no message.
    QTest::newRow("un périphérique")
        << QStringLiteral("/dev/null") << int(S_IFCHR) << QString() << 0;
    // The folder sous, which the slot creates, is refused as a target.
    QTest::newRow("un dossier") << QStringLiteral("sous") << int(S_IFDIR)
                                << QStringLiteral("rangix-cli : « %DOSSIER%/sous » est un dossier "
                                                  ": l'export s'écrit dans un fichier.\n")
                                << 2;
    // A FIFO with a reader attached is written through, with exit 0.
    QTest::newRow("un tube") << QStringLiteral("tube") << int(S_IFIFO) << QString() << 0;
}

void TestLigneCommandeCatalogue::exporterDansCeQuiNEstPasUnFichier() {
    QFETCH(QString, cible);
    QFETCH(int, sorte);
    QFETCH(QString, message);
    QFETCH(int, code);
    message.replace(QStringLiteral("%DOSSIER%"), QDir::currentPath());
    // sous exists for every row, so its name is part of the listing taken before the run.
    QVERIFY(QDir().mkdir(QStringLiteral("sous")));
    // The stream a reader gets from a FIFO, or nothing.
    const auto lecteur = cible == u"tube" ? std::make_unique<LecteurTube>(cible) : nullptr;
    const QStringList fichiers = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);
    const Execution e =
        execute({QStringLiteral("exporter"), QStringLiteral("--format=json"), cible});
    QCOMPARE(e.erreurs, message);
    QCOMPARE(e.code, code);
    // An export to a named target never writes to standard output.
    QCOMPARE(e.sortie, QString());
    if (lecteur)
        QCOMPARE(lecteur->lus(),
                 execute({QStringLiteral("exporter"), QStringLiteral("--format=json")}).octets);
    // The target keeps its kind: the device, folder or FIFO was not replaced by a regular file.
    QCOMPARE(int(::sorte(cible)), sorte);
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden), fichiers);
    // The export wrote nothing inside the folder it refused.
    QVERIFY(QDir(QStringLiteral("sous"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestLigneCommandeCatalogue::exporterRemplaceUnFichier() {
    // A regular file with older content already holds the target name.
    m_dossier->ecrit(QStringLiteral("liste.html"), "ancien");
    const Execution e = execute({QStringLiteral("exporter"), QStringLiteral("--format=html"),
                                 QStringLiteral("liste.html")});
    QCOMPARE(e.erreurs, QString());
    QCOMPARE(e.code, 0);
    // The file now holds exactly the bytes an export to standard output gives.
    QCOMPARE(m_dossier->lit(QStringLiteral("liste.html")),
             execute({QStringLiteral("exporter"), QStringLiteral("--format=html")}).octets);
    // Only Archive.arv and liste.html remain as files, so no side file stays behind. Subfolders
    // are not listed by QDir::Files.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Archive.arv"), QStringLiteral("liste.html")}));
}

void TestLigneCommandeCatalogue::ecritureNonConfirmee_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("ecrit");
    QTest::addColumn<QString>("sortie");
    // Three contenus with transliteration, where the same import without it added two.
    QTest::newRow("importer") << QStringList{QStringLiteral("importer"),
                                             QStringLiteral("--depuis=gocatcli"),
                                             donnee("exemple-gocatcli.json"),
                                             QStringLiteral("--rubrique=Photos"),
                                             QStringLiteral("--translitterer")}
                              << QStringLiteral("Archive.arv")
                              << QStringLiteral("3 contenus importés de « %1 » dans « Photos »\n")
                                     .arg(donnee("exemple-gocatcli.json"));
    // The export writes liste.csv and prints nothing.
    QTest::newRow("exporter") << QStringList{QStringLiteral("exporter"),
                                             QStringLiteral("--format=csv"),
                                             QStringLiteral("liste.csv")}
                              << QStringLiteral("liste.csv") << QString();
}

// Each system call of the run fails in turn: the failures that come once all
// is written, the folder's sync, have their own exit code.
void TestLigneCommandeCatalogue::ecritureNonConfirmee() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, ecrit);
    QFETCH(QString, sortie);
    // Seeded archive bytes, restored before every attempt.
    const QByteArray archive = m_dossier->lit(QStringLiteral("Archive.arv"));
    // A run with no armed failure gives the expected bytes of the written file, kept in apres.
    const Execution reussie = execute(arguments);
    QCOMPARE(reussie.code, 0);
    const QByteArray apres = m_dossier->lit(ecrit);
    QStringList nonConfirmees;
    // AppelsSysteme::arme gets the step number and EIO. The loop ends at the first step for which
    // panneSurvenue reports that no failure fired.
    for (int etape = 1;; ++etape) {
        // Each attempt starts from the seeded archive and no liste.csv, so avant is the state
        // before any writing.
        m_dossier->ecrit(QStringLiteral("Archive.arv"), archive);
        QFile::remove(QStringLiteral("liste.csv"));
        const QByteArray avant = m_dossier->lit(ecrit);
        AppelsSysteme::arme(etape, EIO);
        const Execution e = execute(arguments);
        const bool panne = AppelsSysteme::panneSurvenue();
        // Disarmed before any check, so a failing QCOMPARE, which returns early, cannot leave the
        // calls armed.
        AppelsSysteme::desarme();
        if (!panne)
            break;
        // A call whose failure is got round, or an error before all is written.
        if (e.code == 0 || e.code == 2) {
            // Code 0 must leave the complete result and code 2 the file exactly as before. The
            // step number and error text label a failure.
            QVERIFY2(m_dossier->lit(ecrit) == (e.code == 0 ? apres : avant),
                     qPrintable(QString::number(etape) + e.erreurs));
            continue;
        }
        // Any other code must be NonConfirme: the data is already in place and standard output is
        // as in a good run.
        QCOMPARE(e.code, int(LigneCommandeCatalogue::NonConfirme));
        // "Input/output error" is the system's message text for EIO.
        QCOMPARE(e.erreurs,
                 QStringLiteral("rangix-cli : La modification est écrite dans %1, mais le disque "
                                "n'a pas confirmé qu'elle survivrait à une coupure de courant "
                                "(Input/output error).\n")
                     .arg(m_dossier->chemin(ecrit)));
        QCOMPARE(e.sortie, sortie);
        QCOMPARE(m_dossier->lit(ecrit), apres);
        nonConfirmees << QString::number(etape);
    }
    // At least one step must reach this case, so the test cannot pass with every failure landing
    // before the write or being worked around.
    QVERIFY(!nonConfirmees.isEmpty());
}

// QTEST_GUILESS_MAIN supplies a main that runs every slot without a GUI application. The included
// moc file holds the slot table for the Q_OBJECT class defined in this source.
QTEST_GUILESS_MAIN(TestLigneCommandeCatalogue)
#include "TestLigneCommandeCatalogue.moc"
