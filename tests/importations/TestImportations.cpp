/*
 * Runs Qt Test cases over the catalogue importers: SourceCatalogue::lit turns a CdCat, gocatcli or
 * catcli JSON, VVV or WII file into a CatalogueImporte, and LecteurCsv::lit turns a free CSV into
 * a TableCsv. LignesImport then builds lines from either source, with a name, path, disc,
 * category, comment and a reason when a line cannot be written, and finally the Enregistrement
 * records. Most cases read a fixture from DOSSIER_DONNEES or a file written into a DossierTest
 * folder, build LignesImport with a Correspondance or ColonnesCsv, and compare whole columns
 * gathered by the colonne helper. Other cases shift files across the end of the first 1 << 18 byte
 * piece, check the exact error each bad file gives, and check transliteration, duplicates and
 * existing archive entries.
 */
#include "DossierTest.h"
#include "importations/CatalogueImporte.h"
#include "importations/ColonnesCsv.h"
#include "importations/LecteurCdcat.h"
#include "importations/LecteurCsv.h"
#include "importations/LignesImport.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "importations/Translitteration.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QStringEncoder>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

// Lets QTest carry Enregistrement values, so that QList<Enregistrement> can be a data column in
// csvRaisons_data and records can be compared with QCOMPARE.
Q_DECLARE_METATYPE(Enregistrement)

class TestImportations : public QObject {
    Q_OBJECT
private slots:
    void source_data();
    void source();
    void cdcat();
    void cdcatNonCompresse();
    void gocatcli();
    void catcli();
    void jsonTextes_data();
    void jsonTextes();
    void jsonOrdreDesMembres();
    void jsonEntreDeuxMorceaux();
    void xmlEntitesEtSections();
    void xmlEntreDeuxMorceaux_data();
    void xmlEntreDeuxMorceaux();
    void vvv();
    void vvvSeparateursEtEnTete_data();
    void vvvSeparateursEtEnTete();
    void vvvOrdreDesDates_data();
    void vvvOrdreDesDates();
    void vvvEntreDeuxMorceaux();
    void vvvWindows1252_data();
    void vvvWindows1252();
    void wii();
    void correspondances_data();
    void correspondances();
    void parEntree();
    void taillesCdcat_data();
    void taillesCdcat();
    void mauvaisFichiers_data();
    void mauvaisFichiers();
    void annulation();
    void lectureEnPanne_data();
    void lectureEnPanne();
    void valeursDemesurees();
    void translitteration_data();
    void translitteration();
    void lignesHorsWindows1252();
    void doublesEtExistants();
    void enregistrements();
    void cheminHorsWindows1252();
    void csvDecoupage_data();
    void csvDecoupage();
    void csvColonnesDevinees_data();
    void csvColonnesDevinees();
    void csvLignes();
    void csvRaisons_data();
    void csvRaisons();
    void csvExportDeRangix();
    void csvMauvaisFichiers_data();
    void csvMauvaisFichiers();
    void sourcesQuiNeSontPasDesFichiers_data();
    void sourcesQuiNeSontPasDesFichiers();
};

namespace {
using R = QStringList;

QString donnee(const QString& nom) {
    // DOSSIER_DONNEES must expand to a string literal, since it is pasted into QStringLiteral; the
    // result is that folder, a slash, then the fixture's name.
    return QStringLiteral(DOSSIER_DONNEES "/") + nom;
}

QByteArray octets(const QString& nom) {
    QFile f(donnee(nom));
    // A missing fixture stops the whole run with qFatal rather than handing an empty array to a
    // case, which would fail later with a misleading message.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture introuvable");
    return f.readAll();
}

std::shared_ptr<const CatalogueImporte> lit(SourceCatalogue::Format format, const QString& nom) {
    // Wrapped in a shared pointer to const because LignesImport is built from such a pointer to
    // the catalogue.
    return std::make_shared<const CatalogueImporte>(SourceCatalogue::lit(format, donnee(nom)));
}

qint64 secondes(int a, int m, int j, int h, int mi) {
    // A QDateTime built from a date and a time alone is in local time, so the expected seconds
    // follow the time zone of the run; secondes(2004, 2, 1, 8, 0) is 1 February 2004 at 08:00
    // local.
    return QDateTime(QDate(a, m, j), QTime(h, mi)).toSecsSinceEpoch();
}

// champ points to a LignesImport accessor taking a line index, so one helper gathers any column as
// a list with one text per line from 0 to nombre() - 1, e.g. colonne(lignes, &LignesImport::cd).
QStringList colonne(const LignesImport& lignes, QString (LignesImport::*champ)(qsizetype) const) {
    QStringList textes;
    for (qsizetype i = 0; i < lignes.nombre(); ++i)
        textes << (lignes.*champ)(i);
    return textes;
}

// The lines of exemple-vvv.csv as fields, to write them again in VVV's
// other forms.
const QList<QStringList> LignesVvv{
    {"Musique 1", "", "lisez-moi.txt", "1200", "txt", "31/12/2008 14:05:00",
     "Le disque de l'été, gravé\tà Noël"},
    {"Musique 1", "\\Roxette", "The look.mp3", "1153433", "mp3", "22/06/2003 12:36:00", ""},
    {"Musique 1", "\\Roxette", "pochette \"bleue\".jpg", "20480", "jpg", "22/06/2003 12:37:00", ""},
    {"Musique 1", "\\Roxette\\Live", "Joyride.mp3", "4194304", "mp3", "01/02/2004 08:00:00",
     "Une ligne\npuis une autre"},
    {"Фото", "/Łódź", "plaża.jpg", "2048", "jpg", "01/08/2019 10:00:00", ""},
};

// Writes lines as VVV does: texts between quotes, the size and date bare.
QByteArray exportVvv(const QList<QStringList>& lignes, const QString& separateur, bool entete) {
    QString texte;
    // The header line is written bare, without quotes, and joined by the same separator as the
    // data lines.
    if (entete)
        texte +=
            QStringList{"Volume", "Path", "Name", "Size", "Ext", "Last modified", "Description"}
                .join(separateur) +
            QLatin1Char('\n');
    for (const QStringList& champs : lignes) {
        QStringList sortie;
        for (qsizetype i = 0; i < champs.size(); ++i) {
            QString champ = champs.at(i);
            // Indices 3 and 5 are the size and the date and stay bare; every other field has its
            // quotes doubled and is wrapped, so pochette "bleue".jpg becomes "pochette
            // ""bleue"".jpg".
            sortie << (i == 3 || i == 5
                           ? champ
                           : QLatin1Char('"') +
                                 champ.replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                                 QLatin1Char('"'));
        }
        texte += sortie.join(separateur) + QLatin1Char('\n');
    }
    // Returned as UTF-8; vvvSeparateursEtEnTete re-encodes it when its row asks for another
    // encoding.
    return texte.toUtf8();
}

std::shared_ptr<const CatalogueImporte> litJson(const QByteArray& json) {
    // Every JSON case goes through the Gocatcli reader, which also reads the catcli form; each
    // call writes c.json into its own DossierTest folder.
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("c.json"), json);
    return std::make_shared<const CatalogueImporte>(
        SourceCatalogue::lit(SourceCatalogue::Gocatcli, dossier.chemin(QStringLiteral("c.json"))));
}

// A catalogue of one disc whose files are named as given, at its root.
std::shared_ptr<const CatalogueImporte> disque(const QString& nomDisque, const QStringList& noms) {
    // Each name is added at the root, parent -1, as a file and not a folder, with size 10 and no
    // known date, under the single disc added first.
    auto catalogue = std::make_shared<CatalogueImporte>();
    catalogue->ajouteDisque(nomDisque);
    for (const QString& nom : noms)
        catalogue->ajoute(nom, -1, false, 10, CatalogueImporte::DateInconnue);
    return catalogue;
}
} // namespace

void TestImportations::source_data() {
    // Rows show that names match regardless of case (CdCat, VVV, CSV), that catcli is read by the
    // Gocatcli format, and that an unknown or empty name gives no format, written here as -1.
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("format");
    QTest::newRow("cdcat") << "cdcat" << int(SourceCatalogue::Cdcat);
    QTest::newRow("majuscules") << "CdCat" << int(SourceCatalogue::Cdcat);
    QTest::newRow("gocatcli") << "gocatcli" << int(SourceCatalogue::Gocatcli);
    QTest::newRow("catcli") << "catcli" << int(SourceCatalogue::Gocatcli);
    QTest::newRow("vvv") << "VVV" << int(SourceCatalogue::Vvv);
    QTest::newRow("wii") << "wii" << int(SourceCatalogue::Wii);
    QTest::newRow("csv") << "CSV" << int(SourceCatalogue::Csv);
    QTest::newRow("inconnu") << "cathy" << -1;
    QTest::newRow("vide") << "" << -1;
}

void TestImportations::source() {
    QFETCH(QString, nom);
    QFETCH(int, format);
    const auto trouve = SourceCatalogue::source(nom);
    // An empty optional is compared as -1 so that both outcomes fit one int column.
    QCOMPARE(trouve ? int(*trouve) : -1, format);
    // Round trip: the name of the found format must lead back to that same format, so nom and
    // source stay consistent with each other.
    if (trouve)
        QCOMPARE(SourceCatalogue::source(SourceCatalogue::nom(*trouve)), trouve);
}

void TestImportations::cdcat() {
    const auto catalogue = lit(SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.hcf"));
    // The .hcf fixture is the gzip-compressed form; cdcatNonCompresse checks that it reads the
    // same as the plain XML one.
    QCOMPARE(catalogue->disques.size(), 2);
    // ISO-8859-2 decoded: the Polish letters are there as they were.
    QCOMPARE(catalogue->disques.at(1).nom, QStringLiteral("Łódź 2"));
    QCOMPARE(catalogue->disques.at(0).commentaire,
             QStringLiteral("Disque de vacances ; prêté à Le voisin"));
    QCOMPARE(catalogue->disques.at(0).categorie, QStringLiteral("Musique"));

    // A default Correspondance gives one line per file, with the category taken from the disc's
    // name, which is why the cd and categorie columns below are equal.
    const LignesImport lignes(catalogue, Correspondance{});
    QCOMPARE(colonne(lignes, &LignesImport::nom),
             (R{"The look", "pochette", "lisez-moi", "Wąż", "Győr"}));
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
             (R{"D:\\Roxette\\The look.mp3", "D:\\Roxette\\pochette.jpg", "D:\\lisez-moi.txt",
                "D:\\Zdjęcia\\Wąż.jpg", "D:\\Győr.txt"}));
    QCOMPARE(colonne(lignes, &LignesImport::cd),
             (R{"Musique 1", "Musique 1", "Musique 1", "Łódź 2", "Łódź 2"}));
    QCOMPARE(colonne(lignes, &LignesImport::categorie),
             (R{"Musique 1", "Musique 1", "Musique 1", "Łódź 2", "Łódź 2"}));
    QCOMPARE(lignes.rubrique(0), QStringLiteral("Import"));
    // The comment joins the source's texts, then the size with one decimal and a decimal comma,
    // then the date in French, separated by em dashes.
    QCOMPARE(lignes.commentaire(0),
             QStringLiteral("Roxette, The look, Look Sharp!, 1988, Un commentaire d'étiquette "
                            "\u2014 1,1 Mo \u2014 22 juin 2003"));
    QCOMPARE(lignes.commentaire(1),
             QStringLiteral("La pochette \u2014 20,0 Ko \u2014 22 juin 2003"));
    // The first versions' dates.
    QCOMPARE(lignes.commentaire(2), QStringLiteral("512 octets \u2014 22 juin 2003"));
    // elements holds folders as well as files, so its indices are not the line indices.
    QCOMPARE(catalogue->elements.at(1).date, secondes(2003, 6, 22, 12, 36));
}

void TestImportations::cdcatNonCompresse() {
    const auto compresse = lit(SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.hcf"));
    const auto texte = lit(SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.xml"));
    // Only paths and comments are compared: the two fixtures hold the same catalogue, one
    // gzip-compressed, one plain XML.
    const LignesImport a(compresse, Correspondance{});
    const LignesImport b(texte, Correspondance{});
    QCOMPARE(colonne(a, &LignesImport::nomFichier), colonne(b, &LignesImport::nomFichier));
    QCOMPARE(colonne(a, &LignesImport::commentaire), colonne(b, &LignesImport::commentaire));
}

void TestImportations::gocatcli() {
    const auto catalogue = lit(SourceCatalogue::Gocatcli, QStringLiteral("exemple-gocatcli.json"));
    QCOMPARE(catalogue->disques.size(), 1);
    // The disc's comment is its description, then its tags after « étiquettes : », joined with " ;
    // ".
    QCOMPARE(catalogue->disques.at(0).commentaire,
             QStringLiteral("le CD bleu ; étiquettes : photos, famille"));
    const LignesImport lignes(catalogue, Correspondance{});
    // The files inside the archive are not files of the disc.
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
             (R{"D:\\Été\\plage.jpg", "D:\\Été\\Москва.jpg", "D:\\photos.zip"}));
    // This file has no text of its own, so its comment is only the size and the date.
    QCOMPARE(lignes.commentaire(0), QStringLiteral("2,0 Ko \u2014 5 août 2019"));
}

void TestImportations::catcli() {
    const auto catalogue = lit(SourceCatalogue::Gocatcli, QStringLiteral("exemple-catcli.json"));
    QCOMPARE(catalogue->disques.size(), 1);
    // In the catcli form the disc's name and category come from its storage node.
    QCOMPARE(catalogue->disques.at(0).nom, QStringLiteral("sauvegarde"));
    QCOMPARE(catalogue->disques.at(0).categorie, QStringLiteral("travail"));
    const LignesImport lignes(catalogue, Correspondance{});
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier), R{"D:\\notes.txt"});
    QCOMPARE(lignes.commentaire(0), QStringLiteral("100 octets \u2014 31 décembre 2019"));
}

void TestImportations::jsonTextes_data() {
    // Each row puts raw bytes inside a JSON string and gives the name expected once they are
    // decoded.
    QTest::addColumn<QByteArray>("ecrit");
    QTest::addColumn<QString>("nom");
    QTest::newRow("UTF-8") << QByteArray("Łódź €") << QStringLiteral("Łódź €");
    QTest::newRow("échappements simples")
        << QByteArray(R"(a\"b\\c\/d\te\nf\rg\bh\fi)") << QStringLiteral("a\"b\\c/d\te\nf\rg\bh\fi");
    QTest::newRow("\\u") << QByteArray(R"(\u00e9t\u00C9 \u0141)") << QStringLiteral("étÉ Ł");
    QTest::newRow("paire de demi-caractères")
        << QByteArray(R"(photo \ud83d\ude00.jpg)") << QStringLiteral("photo 😀.jpg");
    // A high surrogate with no low one after it becomes U+FFFD, and the text after it is kept.
    QTest::newRow("premier demi-caractère seul")
        << QByteArray(R"(a\ud83d.jpg)") << QStringLiteral("a\uFFFD.jpg");
    // The escape after the lone high surrogate is still decoded, so the newline survives.
    QTest::newRow("premier demi-caractère devant un échappement")
        << QByteArray(R"(a\ud83d\n)") << QStringLiteral("a\uFFFD\n");
    // Each lone low surrogate becomes its own U+FFFD.
    QTest::newRow("second demi-caractère seul")
        << QByteArray(R"(\udcff\udcfe.txt)") << QStringLiteral("\uFFFD\uFFFD.txt");
    // Of two high surrogates in a row, the first is replaced and the second pairs with the low
    // surrogate that follows it.
    QTest::newRow("deux premiers puis un second")
        << QByteArray(R"(\ud83d\ud83d\ude00)") << QStringLiteral("\uFFFD😀");
    // The literal is split so that the hex escape does not take in the b; each of the two bytes
    // that are not UTF-8 becomes one U+FFFD.
    QTest::newRow("octets qui ne sont pas de l'UTF-8") << QByteArray("a\xFF\xFE"
                                                                     "b")
                                                       << QStringLiteral("a\uFFFD\uFFFDb");
}

// A name that no character holds stays a name, so that its line shows why it
// cannot be written.
void TestImportations::jsonTextes() {
    QFETCH(QByteArray, ecrit);
    QFETCH(QString, nom);
    // The bytes are spliced into a minimal gocatcli document: one storage holding one file of size
    // 1.
    const auto catalogue = litJson(R"({"storages": [{"name": "d", "children": [{"name": ")" +
                                   ecrit + R"(", "filetype": "file", "size": 1}]}]})");
    QCOMPARE(catalogue->elements.size(), 1);
    // nom(0) is the catalogue's raw name, before LignesImport looks for characters it cannot
    // write.
    QCOMPARE(catalogue->nom(0).toString(), nom);
}

// JSON keeps no order between members: a node may tell its kind and name
// after its children, and a catcli disc be told from other nodes at its end.
void TestImportations::jsonOrdreDesMembres() {
    // The nodes tell their children before their name and kind: a folder, an archive with a
    // member, an archived node, a file with null children, then a disc whose tags come last.
    const auto gocatcli = litJson(
        R"({"storages": [{"children": [)"
        R"({"children": [{"name": "a.txt", "filetype": "file", "size": 5}],)"
        R"( "name": "Dossier", "filetype": "dir"},)"
        R"({"children": [{"name": "x", "filetype": "file"}], "filetype": "archive",)"
        R"( "name": "b.zip", "size": 7, "maccess": 1565000000},)"
        R"({"children": [{"name": "y", "filetype": "file"}], "filetype": "archived", "name": "z"},)"
        R"({"children": null, "name": "c.txt", "filetype": "file", "size": 9}],)"
        R"( "name": "Disque", "tags": [" t ", ""]}]})");
    QCOMPARE(gocatcli->disques.size(), 1);
    QCOMPARE(gocatcli->disques.at(0).nom, QStringLiteral("Disque"));
    // The tag " t " is trimmed and the empty tag dropped, leaving t as the disc's category.
    QCOMPARE(gocatcli->disques.at(0).categorie, QStringLiteral("t"));
    const LignesImport lignes(gocatcli, Correspondance{});
    // Neither x inside b.zip, nor the archived node z, nor its child y gives a line.
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
             (R{"D:\\Dossier\\a.txt", "D:\\b.zip", "D:\\c.txt"}));
    // b.zip keeps its own size and maccess: 7 bytes and 1565000000 seconds, shown as 5 août 2019.
    QCOMPARE(lignes.commentaire(1), QStringLiteral("7 octets \u2014 5 août 2019"));

    // catcli form: a meta node before the storage is skipped, and the top node's type is only told
    // at its end.
    const auto catcli =
        litJson(R"({"children": [{"children": [{"name": "n.txt", "type": "file", "size": 1}],)"
                R"( "type": "meta", "name": "m"},)"
                R"({"children": [{"name": "o.txt", "type": "file", "size": 2}], "name": "s",)"
                R"( "type": "storage", "attr": "a, b"}], "name": "top", "type": "top"})");
    QCOMPARE(catcli->disques.size(), 1);
    QCOMPARE(catcli->disques.at(0).nom, QStringLiteral("s"));
    // The storage's attr text becomes the disc's comment after « étiquettes : ».
    QCOMPARE(catcli->disques.at(0).commentaire, QStringLiteral("étiquettes : a, b"));
    QCOMPARE(colonne(LignesImport(catcli, Correspondance{}), &LignesImport::nomFichier),
             R{"D:\\o.txt"});
}

// The file is read a piece at a time: wherever a piece ends, in a name, an
// escape, a number or a word, the catalogue read is the same.
void TestImportations::jsonEntreDeuxMorceaux() {
    const QByteArray json = octets(QStringLiteral("exemple-gocatcli.json"))
                                .replace("\"Été\"", R"("\u00c9t\u00e9")")
                                .replace("Москва", R"(\u041c\u043e\u0441\u043a\u0432\u0430)");
    const auto attendu = lit(SourceCatalogue::Gocatcli, QStringLiteral("exemple-gocatcli.json"));
    const LignesImport lignesAttendues(attendu, Correspondance{});
    // The size of the pieces FluxGzip gives.
    constexpr qsizetype Morceau = 1 << 18;
    // Every third byte, to stay short: each kind of token is still cut in many places.
    for (qsizetype coupe = 1; coupe < json.size(); coupe += 3) {
        // Padding with Morceau - coupe spaces leaves exactly coupe bytes of the JSON in the first
        // piece: coupe = 1 gives 262143 spaces, so only the opening brace is in it.
        const auto catalogue = litJson(QByteArray(Morceau - coupe, ' ') + json);
        const LignesImport lignes(catalogue, Correspondance{});
        // The disc's comment, the paths and the comments must all match the unpadded read.
        QCOMPARE(catalogue->disques.at(0).commentaire, attendu->disques.at(0).commentaire);
        QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
                 colonne(lignesAttendues, &LignesImport::nomFichier));
        QCOMPARE(colonne(lignes, &LignesImport::commentaire),
                 colonne(lignesAttendues, &LignesImport::commentaire));
    }
}

void TestImportations::xmlEntitesEtSections() {
    DossierTest dossier;
    // The document mixes a DOCTYPE with an internal subset, a comment holding angle brackets, a
    // processing instruction, named and numeric entities, a tab and a newline inside an attribute,
    // and a CDATA section.
    dossier.ecrit(QStringLiteral("c.xml"),
                  "<?xml version='1.0' encoding='UTF-8'?>\n"
                  "<!DOCTYPE HyperCDCatalogFile [ <!ELEMENT catalog ANY> ]>\n"
                  "<catalog name='x'><!-- un <commentaire> -->\n"
                  " <media name='D &amp; &#233;&#x141;'>\n"
                  "  <?autre chose?>\n"
                  "  <file name=\"a &lt;b&gt; &quot;c&quot; &apos;d&apos;\tet\ne\" size='1.00 Kb'>"
                  "<comment><![CDATA[x <y> & z]]> &amp; fin</comment></file>\n"
                  " </media>\n"
                  "</catalog>\n");
    const auto catalogue = std::make_shared<const CatalogueImporte>(
        SourceCatalogue::lit(SourceCatalogue::Cdcat, dossier.chemin(QStringLiteral("c.xml"))));
    // &amp;, &#233; and &#x141; are all decoded inside the attribute value.
    QCOMPARE(catalogue->disques.at(0).nom, QStringLiteral("D & éŁ"));
    // The tab and the newline inside the quoted value come out as spaces, as XML attribute
    // normalization requires.
    QCOMPARE(catalogue->nom(0).toString(), QStringLiteral("a <b> \"c\" 'd' et e"));
    // The CDATA text is kept as written and joined with the decoded text after it.
    QCOMPARE(catalogue->commentaire(0), QStringLiteral("x <y> & z & fin"));
    // The size attribute is read as CdCat sizes are: 1.00 Kb is 1024 bytes.
    QCOMPARE(catalogue->elements.at(0).taille, qint64(1024));
}

void TestImportations::xmlEntreDeuxMorceaux_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("cdcat") << int(SourceCatalogue::Cdcat) << "exemple-cdcat.xml";
    QTest::newRow("wii") << int(SourceCatalogue::Wii) << "exemple-wii.xml";
}

// Wherever a piece of the file ends, in a tag, a value, a text or between
// the two bytes of a letter, the catalogue read is the same.
void TestImportations::xmlEntreDeuxMorceaux() {
    QFETCH(int, format);
    QFETCH(QString, fixture);
    const QByteArray xml = octets(fixture);
    const auto attendu = lit(SourceCatalogue::Format(format), fixture);
    const LignesImport lignesAttendues(attendu, Correspondance{});
    // declaration is the length of the first line with its newline; the XML declaration must stay
    // first, so the padding goes right after it.
    const qsizetype declaration = xml.indexOf('\n') + 1;
    constexpr qsizetype Morceau = 1 << 18;
    DossierTest dossier;
    // Every third byte, to stay short: each kind of token is still cut in many places.
    for (qsizetype coupe = 1; coupe < xml.size() - declaration; coupe += 3) {
        // A comment after the declaration brings the rest across the end of
        // the first piece.
        const QByteArray texte = xml.left(declaration) + "<!--" +
                                 QByteArray(Morceau - coupe - declaration - 7, ' ') + "-->" +
                                 xml.mid(declaration);
        // The bytes before the rest are declaration + 4 + (Morceau - coupe - declaration - 7) + 3
        // = Morceau - coupe, so the rest of the XML starts coupe bytes before the first piece
        // ends.
        dossier.ecrit(QStringLiteral("c.xml"), texte);
        const auto catalogue = std::make_shared<const CatalogueImporte>(SourceCatalogue::lit(
            SourceCatalogue::Format(format), dossier.chemin(QStringLiteral("c.xml"))));
        const LignesImport lignes(catalogue, Correspondance{});
        // Disc count, first disc's comment, and every line's path and comment must match the
        // unpadded read.
        QCOMPARE(catalogue->disques.size(), attendu->disques.size());
        QCOMPARE(catalogue->disques.at(0).commentaire, attendu->disques.at(0).commentaire);
        QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
                 colonne(lignesAttendues, &LignesImport::nomFichier));
        QCOMPARE(colonne(lignes, &LignesImport::commentaire),
                 colonne(lignesAttendues, &LignesImport::commentaire));
    }
}

void TestImportations::vvv() {
    const auto catalogue = lit(SourceCatalogue::Vvv, QStringLiteral("exemple-vvv.csv"));
    // The two discs come from the Volume column: Musique 1 and Фото.
    QCOMPARE(catalogue->disques.size(), 2);
    QCOMPARE(catalogue->disques.at(1).nom, QStringLiteral("Фото"));
    const LignesImport lignes(catalogue, Correspondance{});
    QCOMPARE(colonne(lignes, &LignesImport::nom),
             (R{"lisez-moi", "The look", "pochette \"bleue\"", "Joyride", "plaża"}));
    // The Path column's backslashes, and the forward slash of /Łódź, all become folders under D:\.
    QCOMPARE(
        colonne(lignes, &LignesImport::nomFichier),
        (R{"D:\\lisez-moi.txt", "D:\\Roxette\\The look.mp3", "D:\\Roxette\\pochette \"bleue\".jpg",
           "D:\\Roxette\\Live\\Joyride.mp3", "D:\\Łódź\\plaża.jpg"}));
    QCOMPARE(colonne(lignes, &LignesImport::cd),
             (R{"Musique 1", "Musique 1", "Musique 1", "Musique 1", "Фото"}));
    // The description first, then the size and the date; the file tells its
    // dates are day first by the 31st.
    QCOMPARE(lignes.commentaire(0),
             QStringLiteral("Le disque de l'été, gravé\tà Noël \u2014 1,2 Ko \u2014 31 décembre "
                            "2008"));
    QCOMPARE(catalogue->elements.at(0).date, secondes(2008, 12, 31, 14, 5));
    // A description holding a newline is kept whole across the two physical lines of the file.
    QCOMPARE(lignes.commentaire(3).left(26), QStringLiteral("Une ligne\npuis une autre \u2014"));
    // nom counts the folder entries too, so index 5 is Joyride.mp3 and not the sixth file.
    QCOMPARE(catalogue->nom(5), QStringLiteral("Joyride.mp3"));
    QCOMPARE(catalogue->elements.at(5).date, secondes(2004, 2, 1, 8, 0));
    // A double quote in the name holds the line back, and raison says why.
    QCOMPARE(lignes.raison(2), QStringLiteral("guillemet (\") dans le nom"));
    // The folders are the disc's, each made once.
    QCOMPARE(
        colonne(LignesImport(catalogue, {QStringLiteral("Import"),
                                         Correspondance::Categorie::NomDuDisque, QString(), false}),
                &LignesImport::nomFichier),
        (R{"D:\\lisez-moi.txt", "D:\\Roxette", "D:\\Łódź"}));
}

void TestImportations::vvvSeparateursEtEnTete_data() {
    // Rows cover tab, bar and comma separators with and without a header line, and UTF-8, UTF-16LE
    // and UTF-16BE files that begin with a byte-order mark.
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<bool>("entete");
    // The file saved again in this encoding, its byte-order mark first;
    // none: in UTF-8 without it, as VVV writes it.
    QTest::addColumn<QByteArray>("codage");
    QTest::newRow("tabulations") << QStringLiteral("\t") << false << QByteArray();
    QTest::newRow("barres") << QStringLiteral("|") << false << QByteArray();
    QTest::newRow("virgules") << QStringLiteral(",") << false << QByteArray();
    QTest::newRow("tabulations, en-tête") << QStringLiteral("\t") << true << QByteArray();
    QTest::newRow("barres, en-tête") << QStringLiteral("|") << true << QByteArray();
    QTest::newRow("virgules, en-tête") << QStringLiteral(",") << true << QByteArray();
    QTest::newRow("tabulations, marque UTF-8")
        << QStringLiteral("\t") << false << QByteArray("UTF-8");
    QTest::newRow("tabulations, en-tête, UTF-16 d'un tableur")
        << QStringLiteral("\t") << true << QByteArray("UTF-16LE");
    QTest::newRow("virgules, UTF-16 gros-boutiste")
        << QStringLiteral(",") << false << QByteArray("UTF-16BE");
}

void TestImportations::vvvSeparateursEtEnTete() {
    QFETCH(QString, separateur);
    QFETCH(bool, entete);
    QFETCH(QByteArray, codage);
    // The same five records as exemple-vvv.csv, so every form must read exactly as that fixture
    // reads.
    QByteArray texte = exportVvv(LignesVvv, separateur, entete);
    // QStringEncoder re-encodes the UTF-8 text into the named encoding, and WriteBom puts the mark
    // first.
    if (!codage.isEmpty())
        texte = QStringEncoder(codage.constData(), QStringConverter::Flag::WriteBom)
                    .encode(QString::fromUtf8(texte));
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("export.csv"), texte);
    const auto catalogue = std::make_shared<const CatalogueImporte>(
        SourceCatalogue::lit(SourceCatalogue::Vvv, dossier.chemin(QStringLiteral("export.csv"))));
    const auto exemple = lit(SourceCatalogue::Vvv, QStringLiteral("exemple-vvv.csv"));
    const LignesImport lues(catalogue, Correspondance{});
    const LignesImport attendues(exemple, Correspondance{});
    // Five lines: when present, the header line is not taken for a record.
    QCOMPARE(lues.nombre(), 5);
    QCOMPARE(colonne(lues, &LignesImport::nomFichier),
             colonne(attendues, &LignesImport::nomFichier));
    QCOMPARE(colonne(lues, &LignesImport::commentaire),
             colonne(attendues, &LignesImport::commentaire));
    QCOMPARE(colonne(lues, &LignesImport::cd), colonne(attendues, &LignesImport::cd));
}

void TestImportations::vvvOrdreDesDates_data() {
    // Each row lists one file's dates in order and the seconds expected for the first; the
    // day/month order is chosen for the whole file, not per line.
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<qint64>("premiere");
    // No number above 12 tells the order, so the day-first reading gives 1 February 2004.
    QTest::newRow("jour d'abord, sans jour au-delà de 12")
        << QStringList{"01/02/2004 08:00:00", "03/04/2005 09:00:00"} << secondes(2004, 2, 1, 8, 0);
    // 12/31 can only be month first, so 01/02/04 on the first line is read as 2 January 2004, the
    // two-digit year 04 as 2004.
    QTest::newRow("mois d'abord, dit par le 31")
        << QStringList{"01/02/04 8:00:00 AM", "12/31/08 2:05:00 PM"} << secondes(2004, 1, 2, 8, 0);
    // 2:05:00 PM becomes 14:05.
    QTest::newRow("l'heure de l'après-midi")
        << QStringList{"12/31/08 2:05:00 PM"} << secondes(2008, 12, 31, 14, 5);
    QTest::newRow("année d'abord")
        << QStringList{"2008-12-31 14:05:00"} << secondes(2008, 12, 31, 14, 5);
    // An unreadable date gives DateInconnue rather than an error.
    QTest::newRow("illisible") << QStringList{"hier"} << CatalogueImporte::DateInconnue;
}

void TestImportations::vvvOrdreDesDates() {
    QFETCH(QStringList, dates);
    QFETCH(qint64, premiere);
    QList<QStringList> lignes;
    // Each date gets a one-file line on volume V, size 1; the name f plus the date's first two
    // characters, e.g. f01 or f12, keeps the names apart.
    for (const QString& date : dates)
        lignes << QStringList{"V", "", "f" + date.left(2), "1", "", date, ""};
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("export.csv"), exportVvv(lignes, QStringLiteral("\t"), false));
    const CatalogueImporte catalogue =
        SourceCatalogue::lit(SourceCatalogue::Vvv, dossier.chemin(QStringLiteral("export.csv")));
    QCOMPARE(catalogue.elements.at(0).date, premiere);
}

// Wherever a piece of the file ends, in the line of headers, in a field,
// between quotes, at a line's end or between the two bytes of a letter, the
// catalogue read is the same.
void TestImportations::vvvEntreDeuxMorceaux() {
    // The tab-separated lines carry no header of their own; the padded header below stands in for
    // it.
    const QByteArray csv = exportVvv(LignesVvv, QStringLiteral("\t"), false);
    const auto attendu = lit(SourceCatalogue::Vvv, QStringLiteral("exemple-vvv.csv"));
    const LignesImport lignesAttendues(attendu, Correspondance{});
    // The size of the pieces FluxGzip gives.
    constexpr qsizetype Morceau = 1 << 18;
    // debutEntete ends by opening the Description header's quote, so the filler x bytes sit inside
    // a quoted field.
    const QByteArray debutEntete = "Volume\tPath\tName\tSize\tExt\tLast modified\t\"";
    const QByteArray finEntete = "\"\n";
    DossierTest dossier;
    // From coupe = -4 to -1 the cut falls in the header's end: with -1 only its final newline
    // lands in the second piece, with -2 its closing quote too.
    for (qsizetype coupe = -4; coupe < csv.size(); ++coupe) {
        // The headers' last field fills the first piece up to coupe bytes
        // into the lines.
        const QByteArray entete =
            debutEntete + QByteArray(Morceau - coupe - debutEntete.size() - finEntete.size(), 'x') +
            finEntete;
        // entete is Morceau - coupe bytes long, so coupe = 10 leaves the first ten bytes of the
        // data lines in the first piece.
        dossier.ecrit(QStringLiteral("export.csv"), entete + csv);
        const auto catalogue = std::make_shared<const CatalogueImporte>(SourceCatalogue::lit(
            SourceCatalogue::Vvv, dossier.chemin(QStringLiteral("export.csv"))));
        const LignesImport lignes(catalogue, Correspondance{});
        QCOMPARE(colonne(lignes, &LignesImport::cd), colonne(lignesAttendues, &LignesImport::cd));
        QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
                 colonne(lignesAttendues, &LignesImport::nomFichier));
        QCOMPARE(colonne(lignes, &LignesImport::commentaire),
                 colonne(lignesAttendues, &LignesImport::commentaire));
        // The lines are counted across the pieces.
        dossier.ecrit(QStringLiteral("abime.csv"), entete + csv + "\"V\"\t\"\"\t\"a\"\t1\n");
        try {
            SourceCatalogue::lit(SourceCatalogue::Vvv, dossier.chemin(QStringLiteral("abime.csv")));
            QFAIL("lu sans erreur");
        } catch (const ErreurRangix& erreur) {
            QVERIFY2(erreur.description().contains(QStringLiteral("a 4 champs à la ligne 8 ")),
                     qPrintable(erreur.description()));
        }
    }
}

// A file that is not UTF-8, even far from its start, is read in Windows'
// letters from its first line.
void TestImportations::vvvWindows1252_data() {
    QTest::addColumn<QByteArray>("debut");
    QTest::newRow("sans marque") << QByteArray();
    // The mark says UTF-8, the bytes after it do not: it is no text either way.
    QTest::newRow("marque UTF-8") << QByteArray("\xEF\xBB\xBF");
}

void TestImportations::vvvWindows1252() {
    QFETCH(QByteArray, debut);
    // The first name is valid UTF-8; the 1 << 18 carriage returns push the second line, whose
    // bytes are not UTF-8, past the first piece, so the encoding chosen late must also cover what
    // was read before.
    const QByteArray texte = debut + "\"V\"\t\"\"\t\"\xC3\xA9t\xC3\xA9\"\t1\t\"\"\t\t\"\"\n" +
                             QByteArray(1 << 18, '\r') +
                             "\n\"V\"\t\"\"\t\"No\xEBl \x80\"\t1\t\"\"\t\t\"\"\n";
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("export.csv"), texte);
    const auto catalogue = std::make_shared<const CatalogueImporte>(
        SourceCatalogue::lit(SourceCatalogue::Vvv, dossier.chemin(QStringLiteral("export.csv"))));
    const LignesImport lignes(catalogue, Correspondance{});
    // Read as Windows-1252 from its first line, the first name's UTF-8 bytes show as Ã©tÃ©, and
    // the byte 0x80 is the euro sign.
    QCOMPARE(colonne(lignes, &LignesImport::nom),
             (R{QStringLiteral("Ã©tÃ©"), QStringLiteral("Noël €")}));
    // The carriage returns make no line of their own: there are still only two records.
    QCOMPARE(colonne(lignes, &LignesImport::cd), (R{QStringLiteral("V"), QStringLiteral("V")}));
}

void TestImportations::wii() {
    const auto catalogue = lit(SourceCatalogue::Wii, QStringLiteral("exemple-wii.xml"));
    QCOMPARE(catalogue->disques.size(), 2);
    // Category taken from the source, one line per file.
    const LignesImport lignes(
        catalogue,
        {QStringLiteral("Import"), Correspondance::Categorie::CategorieSource, QString(), true});
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
             (R{"D:\\Photos\\plage.jpg", "D:\\lisez-moi.txt", "D:\\Photos\\Grèce\\Κέρκυρα.jpg",
                "D:\\projet\\Makefile"}));
    QCOMPARE(colonne(lignes, &LignesImport::cd),
             (R{"Vacances 2019", "Vacances 2019", "Vacances 2019", "Sources"}));
    // A file's category, else its folder's, else its disc's name.
    QCOMPARE(colonne(lignes, &LignesImport::categorie),
             (R{"Images", "Vacances 2019", "Images", "Code"}));
    // The comment's special characters come out as plain text.
    QCOMPARE(lignes.commentaire(1).left(24), QStringLiteral("À lire <d'abord> & vite "));
    QCOMPARE(catalogue->elements.at(1).date, secondes(2019, 8, 1, 10, 5));
    QCOMPARE(catalogue->commentaire(0), QStringLiteral("Les photos de l'été"));
    QCOMPARE(lignes.raison(2), QStringLiteral("caractère « Κ » hors Windows-1252 dans le nom"));
}

void TestImportations::correspondances_data() {
    QTest::addColumn<int>("categorie");
    QTest::addColumn<QStringList>("attendues");
    // Matches the default Correspondance, as in the cdcat case.
    QTest::newRow("nom du disque") << int(Correspondance::Categorie::NomDuDisque)
                                   << R{"Musique 1", "Musique 1", "Musique 1", "Łódź 2", "Łódź 2"};
    // The folder's category, else the disc's, else the disc's name.
    QTest::newRow("catégorie de la source") << int(Correspondance::Categorie::CategorieSource)
                                            << R{"Pop", "Pop", "Musique", "Łódź 2", "Łódź 2"};
    // The first folder under the root names the category; files at the root fall back to the
    // disc's name.
    QTest::newRow("premier dossier") << int(Correspondance::Categorie::PremierDossier)
                                     << R{"Roxette", "Roxette", "Musique 1", "Zdjęcia", "Łódź 2"};
    // Fixe gives categorieFixe to every line.
    QTest::newRow("la même") << int(Correspondance::Categorie::Fixe)
                             << R{"Vieux CD", "Vieux CD", "Vieux CD", "Vieux CD", "Vieux CD"};
}

void TestImportations::correspondances() {
    QFETCH(int, categorie);
    QFETCH(QStringList, attendues);
    Correspondance correspondance;
    correspondance.categorie = Correspondance::Categorie(categorie);
    // categorieFixe is set on every row, but only the Fixe row shows it.
    correspondance.categorieFixe = QStringLiteral("Vieux CD");
    const LignesImport lignes(lit(SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.hcf")),
                              correspondance);
    QCOMPARE(colonne(lignes, &LignesImport::categorie), attendues);
}

void TestImportations::parEntree() {
    Correspondance correspondance;
    // One line per entry at the disc's root: the folders Roxette and Zdjęcia stand for all they
    // hold.
    correspondance.parFichier = false;
    const LignesImport lignes(lit(SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.hcf")),
                              correspondance);
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier),
             (R{"D:\\Roxette", "D:\\lisez-moi.txt", "D:\\Zdjęcia", "D:\\Győr.txt"}));
    // A folder keeps its extension-like name and has the size of its files.
    QCOMPARE(lignes.nom(0), QStringLiteral("Roxette"));
    // The folder's size is that of the files under it, so it shows in Mo, followed by a date.
    QCOMPARE(lignes.commentaire(0), QStringLiteral("1,1 Mo \u2014 22 juin 2003"));
}

void TestImportations::taillesCdcat_data() {
    // Units are powers of 1024 and the product is rounded: 1.10 Mb is 1.10 × 1048576 = 1153433.6,
    // giving 1153434.
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint64>("octets");
    QTest::newRow("octets") << "512.00 byte" << qint64(512);
    QTest::newRow("Ko") << "20.00 Kb" << qint64(20480);
    QTest::newRow("Mo") << "1.10 Mb" << qint64(1153434);
    QTest::newRow("Go") << "4.00 Gb" << qint64(4) * 1024 * 1024 * 1024;
    // An unknown unit, a bare number, a negative value or one beyond qint64 each give -1, an
    // unknown size.
    QTest::newRow("unité inconnue") << "3 parsecs" << qint64(-1);
    QTest::newRow("sans unité") << "12" << qint64(-1);
    QTest::newRow("négatif") << "-1.00 Kb" << qint64(-1);
    QTest::newRow("démesuré") << "1e30 Gb" << qint64(-1);
}

void TestImportations::taillesCdcat() {
    QFETCH(QString, texte);
    QFETCH(qint64, octets);
    QCOMPARE(LecteurCdcat::taille(texte), octets);
}

void TestImportations::mauvaisFichiers_data() {
    // Each row gives a format, the file's bytes and the start of the message after « Le fichier «
    // path » »; mauvaisFichiers checks only that prefix.
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("debutMessage");
    const QByteArray hcf = octets(QStringLiteral("exemple-cdcat.hcf"));
    const QByteArray xml = octets(QStringLiteral("exemple-cdcat.xml"));
    const int cdcat = SourceCatalogue::Cdcat;
    const int json = SourceCatalogue::Gocatcli;
    QTest::newRow("vide") << cdcat << QByteArray()
                          << "est vide (0 octet) : il n'y a rien à importer.";
    QTest::newRow("vide, JSON") << json << QByteArray()
                                << "est vide (0 octet) : il n'y a rien à importer.";
    // Half the compressed fixture: the message names the byte where the gzip data stops,
    // hcf.size() / 2.
    QTest::newRow("gzip tronqué")
        << cdcat << hcf.left(hcf.size() / 2)
        << QStringLiteral("est tronqué : la compression gzip s'arrête à l'octet %1 sans sa fin.")
               .arg(hcf.size() / 2);
    // Bytes 20 to 59 set to 0xFF damage the compressed stream itself, so the message names only an
    // approximate byte.
    QByteArray abime = hcf;
    for (qsizetype i = 20; i < 60; ++i)
        abime[i] = char(0xFF);
    QTest::newRow("gzip abîmé") << cdcat << abime
                                << "est abîmé : la décompression gzip échoue vers l'octet";
    QTest::newRow("XML tronqué")
        << cdcat << xml.left(xml.indexOf("</media>"))
        << "s'arrête avant la fin de son XML, à la ligne 25, colonne 1 : il est tronqué.";
    QByteArray malForme = xml;
    // Changing one closing tag leaves a mismatched end tag, reported where it stands.
    malForme.replace("</directory>", "</dossier>");
    QTest::newRow("XML mal formé")
        << cdcat << malForme << "n'est pas un XML valable à la ligne 22, colonne 12 : ";
    // Well-formed XML whose root is not catalog is refused by its root's name.
    QTest::newRow("autre XML") << cdcat << QByteArray("<?xml version=\"1.0\"?>\n<html></html>")
                               << "commence par l'élément « html » à la ligne 2, colonne 6 au "
                                  "lieu de « catalog » : ce n'est pas un catalogue CdCat.";
    const QByteArray entete = "<?xml version=\"1.0\"?>\n<catalog name=\"x\">\n";
    QTest::newRow("XML, entité inconnue")
        << cdcat << entete + "<media name=\"a &eacute;\"/>\n</catalog>\n"
        << "n'est pas un XML valable à la ligne 3, colonne 26 : l'entité « &eacute; » n'existe "
           "pas.";
    QTest::newRow("XML, valeur sans guillemets")
        << cdcat << entete + "<media name=a/>\n</catalog>\n"
        << "n'est pas un XML valable à la ligne 3, colonne 13 : la valeur d'un attribut doit être "
           "entre guillemets.";
    QTest::newRow("XML, « < » dans une valeur")
        << cdcat << entete + "<media name=\"a<b\"/>\n</catalog>\n"
        << "n'est pas un XML valable à la ligne 3, colonne 15 : la valeur d'un attribut contient "
           "« < ».";
    // An encoding the reader does not know is refused at the declaration rather than read wrongly.
    QTest::newRow("XML, codage inconnu")
        << cdcat << QByteArray("<?xml version=\"1.0\" encoding=\"KLINGON\"?>\n<catalog/>\n")
        << "n'est pas un XML valable à la ligne 1, colonne 40 : il est écrit en « KLINGON », un "
           "codage que Rangix ne lit pas";
    QTest::newRow("XML, texte après la fin") << cdcat << QByteArray("<catalog/>\nplus")
                                             << "n'est pas un XML valable à la ligne 2, "
                                                "colonne 1 : du texte suit la fin du document.";
    QTest::newRow("XML, deux racines")
        << cdcat << QByteArray("<catalog/>\n<catalog/>\n")
        << "n'est pas un XML valable à la ligne 2, colonne 10 : un second élément suit l'élément "
           "racine.";
    QTest::newRow("XML tronqué dans une balise")
        << cdcat << entete + "<media name=\"a"
        << "s'arrête avant la fin de son XML, à la ligne 3, colonne 14 : il est tronqué.";
    QTest::newRow("XML tronqué dans un commentaire")
        << cdcat << entete + "<!-- a"
        << "s'arrête avant la fin de son XML, à la ligne 3, colonne 6 : il est tronqué.";
    // Bytes that are neither gzip nor XML get a message of their own.
    QTest::newRow("chiffré") << cdcat << QByteArray("Salted__\x01\x02\x03\x04 chiffre")
                             << "n'est ni compressé par gzip ni du XML";
    QTest::newRow("JSON mal formé")
        << json << QByteArray("{\n  \"storages\": [\n    {\"name\": \"a\",,}\n  ]\n}")
        << "n'est pas un JSON valable à la ligne 3, colonne 19 (octet 36)";
    QTest::newRow("JSON d'autre chose")
        << json << QByteArray("{\"a\": 1}") << "n'a ni « storages » (gocatcli) ni nœud « top »";
    const QByteArray gocatcli = octets(QStringLiteral("exemple-gocatcli.json"));
    // Cut after the first two letters of Москва, each two bytes in UTF-8, so the string is left
    // open.
    QTest::newRow("JSON tronqué")
        << json << gocatcli.left(gocatcli.indexOf("Москва") + 4)
        << "s'arrête avant la fin de son JSON, à la ligne 42, colonne 28 (octet 1004) : il est "
           "tronqué.";
    QTest::newRow("JSON tronqué dans un échappement")
        << json << QByteArray(R"({"storages": [{"name": "a\u00)")
        << "s'arrête avant la fin de son JSON, à la ligne 1, colonne 30 (octet 29)";
    QTest::newRow("JSON tronqué dans un mot")
        << json << QByteArray("{\"storages\": tr") << "s'arrête avant la fin de son JSON";
    QTest::newRow("JSON tronqué dans un nombre")
        << json << QByteArray("{\"storages\": [], \"a\": 1e")
        << "s'arrête avant la fin de son JSON";
    QTest::newRow("JSON fait de blancs")
        << json << QByteArray(" \n ") << "s'arrête avant la fin de son JSON, à la ligne 2";
    QTest::newRow("JSON, virgule de trop")
        << json << QByteArray("{\"storages\": [1,]}")
        << "n'est pas un JSON valable à la ligne 1, colonne 18 (octet 17) : une valeur était "
           "attendue.";
    QTest::newRow("JSON, mot inconnu") << json << QByteArray("{\"storages\": trou}")
                                       << "n'est pas un JSON valable à la ligne 1, colonne 17 "
                                          "(octet 16) : une valeur était attendue.";
    QTest::newRow("JSON, nombre mal écrit")
        << json << QByteArray("{\"storages\": [], \"a\": -.5}")
        << "n'est pas un JSON valable à la ligne 1, colonne 25 (octet 24) : un nombre est mal "
           "écrit.";
    // A leading zero ends the number at 0, so the 1 after it stands where « , » or « } » was
    // expected.
    QTest::newRow("JSON, zéro devant un nombre") << json << QByteArray("{\"a\": 01}")
                                                 << "n'est pas un JSON valable à la ligne 1, "
                                                    "colonne 9 (octet 8) : « , » ou « } »";
    QTest::newRow("JSON, échappement inconnu")
        << json << QByteArray(R"({"storages": [{"name": "a\x"}]})")
        << "n'est pas un JSON valable à la ligne 1, colonne 28 (octet 27) : un texte contient "
           "un échappement « \\x » qui n'existe pas.";
    QTest::newRow("JSON, \\u sans ses chiffres")
        << json << QByteArray(R"({"storages": [{"name": "\u12G4"}]})")
        << "n'est pas un JSON valable à la ligne 1, colonne 30 (octet 29) : un échappement "
           "« \\u » n'a pas ses quatre chiffres hexadécimaux.";
    QTest::newRow("JSON, caractère de contrôle")
        << json << QByteArray("{\"storages\": [{\"name\": \"a\tb\"}]}")
        << "n'est pas un JSON valable à la ligne 1, colonne 27 (octet 26) : un texte contient un "
           "caractère de contrôle sans échappement.";
    QTest::newRow("JSON, nom sans guillemets") << json << QByteArray("{storages: []}")
                                               << "n'est pas un JSON valable à la ligne 1, "
                                                  "colonne 3 (octet 2) : un nom entre guillemets";
    QTest::newRow("JSON, texte après la fin")
        << json << QByteArray("{\"storages\": []}\n}")
        << "n'est pas un JSON valable à la ligne 2, colonne 2 (octet 18) : du texte suit la fin "
           "du document.";
    // Far more opening brackets than the 2048 limit: the nesting error is reported before the
    // missing ends could be.
    QTest::newRow("JSON imbriqué sans fin")
        << json << QByteArray("{\"storages\": [{\"meta\": ") + QByteArray(5000, '[')
        << "n'est pas un JSON valable à la ligne 1, colonne 2071 (octet 2070) : il imbrique plus "
           "de 2048 objets ou tableaux.";
    // 600 folders take 1200 JSON levels, under the 2048 limit, but exceed the 512-folder limit.
    QByteArray profond = "{\"storages\": [{\"name\": \"d\", \"children\": ";
    for (int i = 0; i < 600; ++i)
        profond += "[{\"name\": \"a\", \"filetype\": \"dir\", \"children\": ";
    QTest::newRow("JSON, 600 dossiers imbriqués")
        << json << profond
        << "a des dossiers imbriqués sur plus de 512 niveaux : il est mal formé.";
    // A top-level array is neither form, even when it holds a valid document.
    QTest::newRow("JSON, une liste") << json << QByteArray("[{\"storages\": []}]")
                                     << "n'a ni « storages » (gocatcli) ni nœud « top »";
    QByteArray stockages = "{\"storages\": [";
    // d0 to d10000 make 10001 storages; the message names d10000, the first one past the limit.
    for (int i = 0; i <= 10000; ++i)
        stockages += "{\"name\": \"d" + QByteArray::number(i) + "\"},";
    stockages.chop(1);
    stockages += "]}";
    QTest::newRow("JSON, 10 001 disques")
        << json << stockages
        << QStringLiteral("compte plus de 10\u202F000 disques (le suivant est le disque "
                          "« d10000 ») : Rangix n'en importe pas autant d'un coup.");
    const int vvv = SourceCatalogue::Vvv;
    const QByteArray csv = exportVvv(LignesVvv, QStringLiteral("\t"), false);
    QTest::newRow("vide, VVV") << vvv << QByteArray()
                               << "est vide (0 octet) : il n'y a rien à importer.";
    QByteArray champEnMoins = csv;
    // Removing the Ext field of The look.mp3, the second line, leaves 6 fields.
    champEnMoins.replace("\"mp3\"\t22/06/2003 12:36:00", "22/06/2003 12:36:00");
    QTest::newRow("VVV, un champ de moins")
        << vvv << champEnMoins
        << "a 6 champs à la ligne 2 au lieu de 7 : ce n'est pas un export de Virtual Volumes "
           "View, ou il est abîmé.";
    QTest::newRow("VVV, un champ de trop, après une description sur deux lignes")
        << vvv << csv + "\"Фото\"\t\"\"\t\"a\"\t1\t\"\"\t\t\"\"\t\"de trop\"\n"
        << "a 8 champs à la ligne 7 au lieu de 7";
    // Six fields in another order, with a full path, are taken for a virtual folder's export.
    QTest::newRow("VVV, dossier virtuel")
        << vvv << QByteArray("\"a.txt\"\t1\t\"txt\"\t01/02/2004 08:00:00\t\"V\\a.txt\"\t\"\"\n")
        << "a 6 champs à la ligne 1 : c'est l'export d'un dossier virtuel.";
    // JSON offered as VVV fails on its first line.
    QTest::newRow("VVV, autre chose") << vvv << QByteArray("{\"storages\": []}\n")
                                      << "n'a pas, à la ligne 1, les 7 champs séparés";
    QTest::newRow("VVV tronqué")
        << vvv << csv.left(csv.indexOf("puis une"))
        << "s'arrête dans un champ entre guillemets ouvert à la ligne 4 : il est tronqué.";
    QByteArray tailleTexte = csv;
    tailleTexte.replace("\t20480\t", "\t20 Ko\t");
    QTest::newRow("VVV, taille qui n'est pas un nombre")
        << vvv << tailleTexte << "a une taille « 20 Ko » qui n'est pas un nombre à la ligne 3.";
    const int wii = SourceCatalogue::Wii;
    const QByteArray rapport = octets(QStringLiteral("exemple-wii.xml"));
    // Cut just before the Makefile name tag.
    QTest::newRow("WII tronqué") << wii << rapport.left(rapport.indexOf("<NAME>Makefile"))
                                 << "s'arrête avant la fin de son XML, à la ligne 55";
    QByteArray demo = rapport;
    // A name replaced by « *** DEMO *** » is refused, and the message names its line.
    demo.replace("<NAME>lisez-moi</NAME>", "<NAME>*** DEMO ***</NAME>");
    QTest::newRow("WII de démonstration")
        << wii << demo
        << "porte « *** DEMO *** » au lieu d'un nom à la ligne 29 : c'est le rapport d'une copie "
           "non enregistrée de Where Is It?";
    // A report whose items are disks rather than files.
    QTest::newRow("WII, rapport de disques")
        << wii
        << QByteArray("<?xml version=\"1.0\"?>\n<REPORT Title=\"Disks\">\n<ITEM ItemType=\"Disk\">"
                      "<NAME>a</NAME></ITEM>\n</REPORT>\n")
        << "décrit des disques, pas leurs fichiers (à la ligne 3)";
    QTest::newRow("WII, autre XML") << wii << QByteArray("<?xml version=\"1.0\"?>\n<catalog/>\n")
                                    << "commence par l'élément « catalog » à la ligne 2, colonne "
                                       "10 au lieu de « REPORT » : ce n'est pas un rapport XML de "
                                       "Where Is It?.";
    // A REPORT with no items parses but leaves nothing to import.
    QTest::newRow("WII vide") << wii << QByteArray("<REPORT Title=\"x\"></REPORT>")
                              << "ne contient aucun fichier : il n'y a rien à importer.";
    QByteArray volumes;
    for (int i = 0; i <= 10000; ++i)
        volumes += "\"v" + QByteArray::number(i) + "\"\t\"\"\t\"f\"\t1\t\"\"\t\t\"\"\n";
    QTest::newRow("VVV, 10 001 volumes")
        << vvv << volumes
        << QStringLiteral("compte plus de 10\u202F000 disques (le suivant est « v10000 », à la "
                          "ligne 10001) : Rangix n'en importe pas autant d'un coup.");
    QByteArray beaucoup("<?xml version=\"1.0\"?>\n<catalog name=\"x\">\n");
    for (int i = 0; i < 100000; ++i)
        beaucoup += "<media name=\"d\" type=\"CD\"/>\n";
    beaucoup += "</catalog>\n";
    QTest::newRow("100 000 disques")
        << cdcat << beaucoup
        << QStringLiteral("compte plus de 10\u202F000 disques (le suivant est à la "
                          "ligne 10003) : Rangix n'en importe pas autant d'un coup.");
}

void TestImportations::mauvaisFichiers() {
    QFETCH(int, format);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, debutMessage);
    DossierTest dossier;
    // The file has no extension: only the format given in the row chooses the reader.
    dossier.ecrit(QStringLiteral("catalogue"), contenu);
    const QString fichier = dossier.chemin(QStringLiteral("catalogue"));
    try {
        SourceCatalogue::lit(SourceCatalogue::Format(format), fichier);
        QFAIL("lu sans erreur");
    } catch (const ErreurRangix& erreur) {
        const QString attendu =
            QStringLiteral("Le fichier « ") + fichier + QStringLiteral(" » ") + debutMessage;
        // Only the start is compared, so rows may leave out the tail of long messages.
        QVERIFY2(erreur.description().startsWith(attendu), qPrintable(erreur.description()));
    }
}

void TestImportations::annulation() {
    const QList<std::pair<SourceCatalogue::Format, QString>> fixtures{
        {SourceCatalogue::Cdcat, QStringLiteral("exemple-cdcat.hcf")},
        {SourceCatalogue::Gocatcli, QStringLiteral("exemple-gocatcli.json")},
        {SourceCatalogue::Vvv, QStringLiteral("exemple-vvv.csv")},
        {SourceCatalogue::Wii, QStringLiteral("exemple-wii.xml")}};
    for (const auto& [format, fixture] : fixtures) {
        SuiviLecture suivi;
        // Cancelled before the read begins, each reader must still stop with the Annulation number
        // rather than return a catalogue.
        suivi.annule = true;
        try {
            SourceCatalogue::lit(format, donnee(fixture), &suivi);
            QFAIL(qPrintable(fixture + QStringLiteral(" lu malgré l'annulation")));
        } catch (const ErreurRangix& erreur) {
            QCOMPARE(erreur.numero(), int(ErreurRangix::Annulation));
        }
    }
}

void TestImportations::lectureEnPanne_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("cdcat") << int(SourceCatalogue::Cdcat) << "exemple-cdcat.hcf";
    QTest::newRow("gocatcli") << int(SourceCatalogue::Gocatcli) << "exemple-gocatcli.json";
    QTest::newRow("vvv") << int(SourceCatalogue::Vvv) << "exemple-vvv.csv";
    QTest::newRow("wii") << int(SourceCatalogue::Wii) << "exemple-wii.xml";
}

// A disc that fails under the reading: the error says so and names the file.
void TestImportations::lectureEnPanne() {
    QFETCH(int, format);
    QFETCH(QString, fixture);
    // The file opened, its first read fails.
    AppelsSysteme::arme(2, EIO);
    try {
        SourceCatalogue::lit(SourceCatalogue::Format(format), donnee(fixture));
        // desarme runs on both paths so the injected failure cannot reach the cases that follow.
        AppelsSysteme::desarme();
        QFAIL("lu malgré la panne");
    } catch (const ErreurRangix& erreur) {
        AppelsSysteme::desarme();
        QCOMPARE(erreur.numero(), int(ErreurRangix::ErreurEntreeSortie));
        // The message starts with the fixture's full path.
        QVERIFY2(erreur.description().startsWith(QStringLiteral("Erreur d'entrée/sortie sur ") +
                                                 donnee(fixture)),
                 qPrintable(erreur.description()));
    }
}

// Sizes and dates no qint64 or calendar holds are unknown, not garbage.
void TestImportations::valeursDemesurees() {
    DossierTest dossier;
    // File a has values far beyond qint64, b negative ones, c ones beyond a double's range, and d
    // a 30-digit size and a maccess too small for a double.
    dossier.ecrit(QStringLiteral("c.json"),
                  "{\"storages\": [{\"name\": \"d\", \"children\": ["
                  "{\"name\": \"a\", \"filetype\": \"file\", \"size\": 1e300, \"maccess\": 1e300},"
                  "{\"name\": \"b\", \"filetype\": \"file\", \"size\": -5, \"maccess\": -5},"
                  "{\"name\": \"c\", \"filetype\": \"file\", \"size\": 1e400, \"maccess\": -1e400},"
                  "{\"name\": \"d\", \"filetype\": \"file\", "
                  "\"size\": 123456789012345678901234567890, \"maccess\": 1e-400}]}]}");
    const auto catalogue = std::make_shared<const CatalogueImporte>(
        SourceCatalogue::lit(SourceCatalogue::Gocatcli, dossier.chemin(QStringLiteral("c.json"))));
    const LignesImport lignes(catalogue, Correspondance{});
    // Every comment is empty, so both size and date are dropped as unknown for all four files,
    // while their names are still imported.
    QCOMPARE(colonne(lignes, &LignesImport::commentaire), (R{"", "", "", ""}));
    QCOMPARE(colonne(lignes, &LignesImport::nomFichier), (R{"D:\\a", "D:\\b", "D:\\c", "D:\\d"}));
}

void TestImportations::translitteration_data() {
    // Each row gives a text, its Windows-1252 form, and whether such a form exists.
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<bool>("possible");
    QTest::newRow("déjà bon") << "Été à Noël"
                              << "Été à Noël" << true;
    QTest::newRow("polonais") << "Łódź, Wąż"
                              << "Lódz, Waz" << true;
    // The caron letters Windows-1252 has stay as they are.
    QTest::newRow("tchèque") << "Čeština, Šárka, Žižkov"
                             << "Ceština, Šárka, Žižkov" << true;
    QTest::newRow("hongrois") << "Győr, Fűzfő"
                              << "Györ, Füzfö" << true;
    QTest::newRow("croate") << "Đorđe"
                            << "Dorde" << true;
    // Cyrillic uses multi-letter forms: Щ becomes Shch.
    QTest::newRow("russe") << "Москва, Щука"
                           << "Moskva, Shchuka" << true;
    // Ї and и both become i here, giving Kiiv.
    QTest::newRow("ukrainien") << "Київ"
                               << "Kiiv" << true;
    QTest::newRow("grec") << "Αθήνα"
                          << "Athina" << true;
    // The ﬁ ligature is split into f and i.
    QTest::newRow("ligature") << "ﬁchier"
                              << "fichier" << true;
    // ǘ keeps the diaeresis that Windows-1252 has and drops the accent above it.
    QTest::newRow("marque gardée") << "ǘ"
                                   << "ü" << true;
    // A double quote, refused in names, becomes two single quotes.
    QTest::newRow("guillemet") << "dit \"oui\""
                               << "dit ''oui''" << true;
    QTest::newRow("chinois") << "北京.txt"
                             << "" << false;
    QTest::newRow("émoji") << "photo 😀"
                           << "" << false;
}

void TestImportations::translitteration() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QFETCH(bool, possible);
    const std::optional<QString> resultat = Translitteration::translittere(texte);
    QCOMPARE(resultat.has_value(), possible);
    if (possible)
        QCOMPARE(*resultat, attendu);
}

void TestImportations::lignesHorsWindows1252() {
    auto catalogue =
        disque(QStringLiteral("Москва"), {QStringLiteral("ok.txt"), QStringLiteral("北京.txt")});
    LignesImport lignes(catalogue, Correspondance{});
    QCOMPARE(lignes.nombreCoches(), 0);
    QCOMPARE(lignes.raison(0),
             QStringLiteral("caractère « М » hors Windows-1252 dans le nom du CD"));
    // fixeCoche refuses to tick a line that has a reason and returns false.
    QVERIFY(!lignes.fixeCoche(0, true));
    QVERIFY(lignes.translitterable(0));
    // Transliterating the line rewrites the disc's name, and the category taken from it, and ticks
    // the line.
    QVERIFY(lignes.translittere(0));
    QCOMPARE(lignes.cd(0), QStringLiteral("Moskva"));
    QCOMPARE(lignes.categorie(0), QStringLiteral("Moskva"));
    QVERIFY(lignes.coche(0));
    // Nothing stands for Chinese: the line stays unticked, never written with "?".
    QVERIFY(!lignes.translittere(1));
    QCOMPARE(lignes.raison(1), QStringLiteral("caractère « 北 » hors Windows-1252 dans le nom, "
                                              "sans translittération"));
    QVERIFY(!lignes.fixeCoche(1, true));
    QCOMPARE(lignes.nombreCoches(), 1);
    // Every field of every record is searched for « ? », the mark a lossy encoding would leave.
    const QList<Enregistrement> ecrits = lignes.enregistrements();
    for (const Enregistrement& e : ecrits)
        for (int i = 0; i < Enregistrement::NombreChamps; ++i)
            QVERIFY2(!e.champ(i).contains(QLatin1Char('?')), qPrintable(e.champ(i)));
}

void TestImportations::doublesEtExistants() {
    // Names are compared without extension, so a.doc doubles a.txt, and b.txt matches the existing
    // content b.
    auto catalogue = disque(QStringLiteral("CD"), {QStringLiteral("a.txt"), QStringLiteral("a.doc"),
                                                   QStringLiteral("b.txt")});
    ExistantArchive existant;
    existant.ajoute(QStringLiteral("Import"), QStringLiteral("CD"), QStringLiteral("b"));
    LignesImport lignes(catalogue, Correspondance{}, existant);
    // Only the first line of a double is left without a reason.
    QCOMPARE(colonne(lignes, &LignesImport::raison),
             (R{"", "nom en double dans la liste", "déjà dans la catégorie"}));
    QCOMPARE(lignes.nombreCoches(), 1);
    // Unticking a line with no reason succeeds and lowers the count.
    QVERIFY(lignes.fixeCoche(0, false));
    QCOMPARE(lignes.nombreCoches(), 0);
}

void TestImportations::enregistrements() {
    auto catalogue = std::make_shared<CatalogueImporte>();
    catalogue->ajouteDisque(QStringLiteral("Un"));
    catalogue->ajoute(QStringLiteral("x.txt"), -1, false, 1, CatalogueImporte::DateInconnue);
    catalogue->ajouteDisque(QStringLiteral("Deux"));
    catalogue->ajoute(QStringLiteral("y.txt"), -1, false, 2, CatalogueImporte::DateInconnue);
    ExistantArchive existant;
    // An empty category and content record that the rubrique Import exists; the second call
    // records the category Un.
    existant.ajoute(QStringLiteral("Import"), QString(), QString());
    existant.ajoute(QStringLiteral("Import"), QStringLiteral("Un"), QString());
    const LignesImport lignes(catalogue, Correspondance{}, existant);
    // Fields run rubrique, category, content, open-with, path, comment, disc name; the new
    // category Deux comes first, then each file, while Import and Un need no record.
    const QList<Enregistrement> attendus{
        {"Import", "Deux", "", "", "", "", ""},
        {"Import", "Un", "x", "", "D:\\x.txt", "1 octet", "Un"},
        {"Import", "Deux", "y", "", "D:\\y.txt", "2 octets", "Deux"},
    };
    QCOMPARE(lignes.enregistrements(), attendus);
    QCOMPARE(lignes.nouvellesRubriques(), R{});
    // With nothing existing, Import is a new rubrique and 5 records are written: the rubrique, two
    // categories and two files.
    const LignesImport nouvelles(catalogue, Correspondance{});
    QCOMPARE(nouvelles.nouvellesRubriques(), R{"Import"});
    QCOMPARE(nouvelles.enregistrements().size(), 5);
}

// A file under a folder the archive cannot name is red too, and stays unticked.
void TestImportations::cheminHorsWindows1252() {
    auto catalogue = std::make_shared<CatalogueImporte>();
    catalogue->ajouteDisque(QStringLiteral("CD"));
    // ajoute returns the new entry's index, used below as a.txt's parent; -1 puts the folder at
    // the root.
    const qint32 dossier = catalogue->ajoute(QStringLiteral("Łódź"), -1, true, 0, 0);
    catalogue->ajoute(QStringLiteral("a.txt"), dossier, false, 1, CatalogueImporte::DateInconnue);
    LignesImport lignes(catalogue, Correspondance{});
    // The file's own name is writable, so the folder's Ł is reported as in the path.
    QCOMPARE(lignes.raison(0), QStringLiteral("caractère « Ł » hors Windows-1252 dans le chemin"));
    QVERIFY(!lignes.fixeCoche(0, true));
    // Transliteration rewrites the folder's part of the path as well.
    QVERIFY(lignes.translittere(0));
    QCOMPARE(lignes.nomFichier(0), QStringLiteral("D:\\Lódz\\a.txt"));
}

namespace {
std::shared_ptr<const TableCsv> table(const QByteArray& contenu,
                                      const LecteurCsv::Options& options = {}) {
    // Writes contenu to t.csv and reads it back with LecteurCsv, returning the table as a shared
    // pointer to const, as LignesImport takes it.
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("t.csv"), contenu);
    return std::make_shared<const TableCsv>(
        LecteurCsv::lit(dossier.chemin(QStringLiteral("t.csv")), options));
}

QByteArray utf16(const QString& texte) {
    // Raw UTF-16 code units in the host's byte order, with no mark; the caller puts one in front.
    return QByteArray(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2);
}

QList<QStringList> rangees(const TableCsv& t) {
    // Every data line as the list of its fields, column by column; the header is in colonnes, not
    // here.
    QList<QStringList> r;
    for (qsizetype i = 0; i < t.nombreLignes(); ++i) {
        QStringList champs;
        for (qsizetype c = 0; c < t.nombreColonnes(); ++c)
            champs << t.champ(i, c);
        r << champs;
    }
    return r;
}

// The columns of exemple.csv as the window guesses them.
ColonnesCsv colonnesExemple() {
    ColonnesCsv c;
    // Each record field takes a column index, while Rubrique, having no column in the file, takes
    // a constant text.
    c[ColonnesCsv::Contenu].colonne = 0;
    c[ColonnesCsv::NomCd].colonne = 1;
    c[ColonnesCsv::NomFichier].colonne = 2;
    c[ColonnesCsv::Categorie].colonne = 3;
    c[ColonnesCsv::Commentaire].colonne = 4;
    c[ColonnesCsv::OuvrirAvec].colonne = 5;
    c[ColonnesCsv::Rubrique].texte = QStringLiteral("Import");
    return c;
}
} // namespace

void TestImportations::csvDecoupage_data() {
    // Each row gives the file's bytes, a given separator (0 to guess) and encoding, and the
    // separator, headers and data lines expected.
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("separateurDonne");
    QTest::addColumn<int>("codageDonne");
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<QStringList>("colonnes");
    QTest::addColumn<QList<QStringList>>("lignes");
    const int auto_ = 0;
    const int automatique = int(TexteSepare::Codage::Automatique);
    QTest::newRow("virgules, sans fin de ligne finale")
        << QByteArray("a,b\n1,2\n3,4") << auto_ << automatique << "," << R{"a", "b"}
        << QList<QStringList>{{"1", "2"}, {"3", "4"}};
    QTest::newRow("points-virgules, des virgules dans les champs")
        << QByteArray("nom;prix\r\nx;1,5\r\ny;2,25\r\n") << auto_ << automatique << ";"
        << R{"nom", "prix"} << QList<QStringList>{{"x", "1,5"}, {"y", "2,25"}};
    QTest::newRow("tabulations") << QByteArray("a\tb\tc\n1\t\t3\n") << auto_ << automatique << "\t"
                                 << R{"a", "b", "c"} << QList<QStringList>{{"1", "", "3"}};
    QTest::newRow("guillemets : séparateur, guillemet doublé, sauts de ligne")
        << QByteArray("a,b\n\"x, y\",\"dit \"\"oui\"\"\"\n\"deux\r\nlignes\",\"une\nautre\"\n")
        << auto_ << automatique << "," << R{"a", "b"}
        << QList<QStringList>{{"x, y", "dit \"oui\""}, {"deux\r\nlignes", "une\nautre"}};
    QTest::newRow("un guillemet au milieu d'un champ est un caractère")
        << QByteArray("a,b\n12\" disque,\"\"\n") << auto_ << automatique << "," << R{"a", "b"}
        << QList<QStringList>{{"12\" disque", ""}};
    QTest::newRow("marque d'ordre UTF-8")
        << QByteArray("\xEF\xBB\xBFnom,cd\n\xC3\xA9t\xC3\xA9,1\n") << auto_ << automatique << ","
        << R{"nom", "cd"} << QList<QStringList>{{"été", "1"}};
    QTest::newRow("Windows-1252 quand ce n'est pas de l'UTF-8")
        << QByteArray("nom;cd\n\xE9t\xE9 \x80 \x9C\x75vre;1\n") << auto_ << automatique << ";"
        << R{"nom", "cd"} << QList<QStringList>{{"été € œuvre", "1"}};
    QTest::newRow("Latin-1 donné")
        << QByteArray("nom;cd\n\xE9\x80;1\n") << auto_ << int(TexteSepare::Codage::Latin1) << ";"
        << R{"nom", "cd"} << QList<QStringList>{{QStringLiteral("é\u0080"), "1"}};
    QTest::newRow("UTF-16 de « Texte Unicode »")
        << (QByteArray("\xFF\xFE") + utf16(QStringLiteral("nom\tcd\r\nЖ\t1\r\n"))) << auto_
        << automatique << "\t" << R{"nom", "cd"} << QList<QStringList>{{"Ж", "1"}};
    // A separator given by the caller wins over guessing, so the comma stays inside the field.
    QTest::newRow("séparateur donné") << QByteArray("a;b,c\n1;2,3\n") << int(u';') << automatique
                                      << ";" << R{"a", "b,c"} << QList<QStringList>{{"1", "2,3"}};
    QTest::newRow("le séparateur régulier plutôt que le plus fréquent de l'en-tête")
        << QByteArray("nom, prénom;cd\nDupont, Jean;1\nMartin;2\n") << auto_ << automatique << ";"
        << R{"nom, prénom", "cd"} << QList<QStringList>{{"Dupont, Jean", "1"}, {"Martin", "2"}};
    QTest::newRow("guillemets : CR avant, texte après, CR hors guillemets ôtés")
        << QByteArray("a,b\n\r\"x,\r\ny\"z\"\r,1\r2\r\n\"\"\"\"q,\"\"\n") << auto_ << automatique
        << "," << R{"a", "b"} << QList<QStringList>{{"x,\r\nyz\"", "12"}, {"\"q", ""}};
    QTest::newRow("deux marques d'ordre UTF-8, une ligne \"\" vide")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFnom\n\"\"\n\r\nx\n") << auto_ << automatique << ","
        << R{"nom"} << QList<QStringList>{{"x"}};
    {
        // A letter across the bytes looked at first, then a byte that is
        // not UTF-8 further on.
        const QByteArray debut = "nom,cd\n" + QByteArray((1 << 16) - 8, 'a');
        // 7 + 65528 = 65535 bytes come before é, so its two bytes straddle the offset 65536.
        QTest::newRow("UTF-8 sur plusieurs morceaux")
            << (debut + "\xC3\xA9,1\n") << auto_ << automatique << "," << R{"nom", "cd"}
            << QList<QStringList>{{QString((1 << 16) - 8, u'a') + u'é', "1"}};
        QTest::newRow("Windows-1252 loin dans le fichier")
            << (debut + "\xC3\xA9,1\nb\xE9,2\n") << auto_ << automatique << "," << R{"nom", "cd"}
            << QList<QStringList>{{QString((1 << 16) - 8, u'a') + QStringLiteral("Ã©"), "1"},
                                  {"bé", "2"}};
    }
    QTest::newRow("une seule colonne, lignes vides sautées")
        << QByteArray("\n\nnom\nx\n\ny\n\n") << auto_ << automatique << "," << R{"nom"}
        << QList<QStringList>{{"x"}, {"y"}};
}

void TestImportations::csvDecoupage() {
    QFETCH(QByteArray, contenu);
    QFETCH(int, separateurDonne);
    QFETCH(int, codageDonne);
    QFETCH(QString, separateur);
    QFETCH(QStringList, colonnes);
    QFETCH(QList<QStringList>, lignes);
    LecteurCsv::Options options;
    // 0 means no given separator, and Automatique lets the encoding be guessed.
    options.separateur = char16_t(separateurDonne);
    options.codage = TexteSepare::Codage(codageDonne);
    const auto t = table(contenu, options);
    QCOMPARE(QString(QChar(t->separateur)), separateur);
    QCOMPARE(t->colonnes, colonnes);
    QCOMPARE(rangees(*t), lignes);
}

void TestImportations::csvColonnesDevinees_data() {
    QTest::addColumn<QStringList>("entetes");
    // The column of each field, in the record's order; -1 for none.
    QTest::addColumn<QList<int>>("attendues");
    QTest::newRow("export de Rangix")
        << R{"Rubrique",       "Catégorie",   "Contenu",  "Ouvrir avec",
             "Nom du fichier", "Commentaire", "Nom du CD"}
        << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("rangix-cli") << R{"rubrique", "categorie",   "contenu", "ouvrir_avec",
                                     "fichier",  "commentaire", "cd"}
                                << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("anglais") << R{"Volume", "Path", "Name", "Comment", "Size"}
                             << QList<int>{-1, -1, 2, -1, 1, 3, 0};
    QTest::newRow("un mot de l'en-tête")
        << R{"N°", "Titre de l'album", "Disque n°", "Emplacement complet", "Notes perso"}
        << QList<int>{-1, -1, 1, -1, 3, 4, 2};
    QTest::newRow("le nom du disque n'est pas le contenu")
        << R{"Nom du disque", "Nom"} << QList<int>{-1, -1, 1, -1, -1, -1, 0};
    QTest::newRow("rien de connu") << R{"A", "B"} << QList<int>{-1, -1, -1, -1, -1, -1, -1};
}

void TestImportations::csvColonnesDevinees() {
    QFETCH(QStringList, entetes);
    QFETCH(QList<int>, attendues);
    // The second argument is stored as the category's text on every row, even where a category
    // column is found.
    const ColonnesCsv c = ColonnesCsv::devine(entetes, QStringLiteral("fichier"));
    QList<int> trouvees;
    for (const ColonnesCsv::Source& source : c.sources)
        trouvees << source.colonne;
    QCOMPARE(trouvees, attendues);
    // The rubrique's text is Import on every row.
    QCOMPARE(c[ColonnesCsv::Rubrique].texte, QStringLiteral("Import"));
    QCOMPARE(c[ColonnesCsv::Categorie].texte, QStringLiteral("fichier"));
}

void TestImportations::csvLignes() {
    const auto t = std::make_shared<const TableCsv>(LecteurCsv::lit(donnee("exemple.csv")));
    QCOMPARE(t->colonnes, (R{"Nom", "Disque", "Chemin", "Genre", "Commentaire", "Programme"}));
    ExistantArchive existant;
    // Pop already exists under Import, so it gets no category record below.
    existant.ajoute(QStringLiteral("Import"), QStringLiteral("Pop"), QString());
    LignesImport lignes(t, colonnesExemple(), existant);
    QCOMPARE(colonne(lignes, &LignesImport::nom),
             (R{"The look", "lisez-moi", "Москва", "Wąż", "北京"}));
    QCOMPARE(colonne(lignes, &LignesImport::ouvrirAvec), (R{"Winamp", "Notepad", "", "", ""}));
    QCOMPARE(colonne(lignes, &LignesImport::raison),
             (R{"guillemet (\") dans le commentaire", "",
                "caractère « М » hors Windows-1252 dans le nom",
                "caractère « ą » hors Windows-1252 dans le nom",
                "caractère « 北 » hors Windows-1252 dans le nom"}));
    // Only lisez-moi starts ticked.
    QCOMPARE(lignes.nombreCoches(), 1);
    // The line of the file, past the comment on two lines.
    QCOMPARE(lignes.ligneFichier(2), 5);
    // Three lines can be made writable, the comment's quote, Москва and Wąż, while 北京 cannot.
    QCOMPARE(lignes.translittereTout(), 3);
    // Фото becomes Foto on all three of its lines, the last one included, though that line's name
    // stays unwritable.
    QCOMPARE(colonne(lignes, &LignesImport::cd),
             (R{"Musique 1", "Musique 1", "Foto", "Foto", "Foto"}));
    // Nothing stands for Chinese: never written as "?".
    QCOMPARE(lignes.raison(4), QStringLiteral("caractère « 北 » hors Windows-1252 dans le nom, "
                                              "sans translittération"));
    // Written as read, the path as it stands, the comment's lines in CR LF.
    const QList<Enregistrement> attendus{
        {"Import", "Textes", "", "", "", "", ""},
        {"Import", "Photos", "", "", "", "", ""},
        {"Import", "Pop", "The look", "Winamp", "D:\\Roxette\\The look.mp3",
         "Un ''single'' de 1988; face A", "Musique 1"},
        {"Import", "Textes", "lisez-moi", "Notepad", "D:\\lisez-moi.txt",
         "Deux lignes\r\nde commentaire", "Musique 1"},
        {"Import", "Photos", "Moskva", "", "D:\\Moskva.jpg", "", "Foto"},
        {"Import", "Photos", "Waz", "", "D:\\Waz.jpg", "", "Foto"},
    };
    // The 北京 line is not written at all, and the new categories Textes and Photos come first.
    QCOMPARE(lignes.enregistrements(), attendus);
    QCOMPARE(lignes.nouvellesRubriques(), R{});
}

void TestImportations::csvRaisons_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("raisons");
    QTest::addColumn<QList<Enregistrement>>("ecrits");
    // Headers naming rubrique, category, content, disc and comment; csvRaisons maps them by index.
    const QByteArray entete("rubrique;categorie;nom;cd;commentaire\n");
    QTest::newRow("un même nom dans deux rubriques n'est pas un double")
        << entete + "A;C;x;1;\nB;C;x;1;\nA;C;x;2;\n"
        << R{"", "", "nom en double dans la liste"}
        << QList<Enregistrement>{
               {"A", "", "", "", "", "", ""},    {"B", "", "", "", "", "", ""},
               {"A", "C", "", "", "", "", ""},   {"B", "C", "", "", "", "", ""},
               {"A", "C", "x", "", "", "", "1"}, {"B", "C", "x", "", "", "", "1"}};
    QTest::newRow("champs vides") << entete + ";C;x;1;\nA;;y;1;\nA;C;;1;\nA;C;z;;\n"
                                  << R{"rubrique vide", "catégorie vide", "nom vide",
                                       "nom du CD vide"}
                                  << QList<Enregistrement>{};
    QTest::newRow("saut de ligne hors du commentaire")
        << entete + "A;C;\"deux\nlignes\";1;\nA;C;x;1;\"une\nautre\rfin\"\n"
        << R{"saut de ligne dans le nom", ""}
        << QList<Enregistrement>{{"A", "", "", "", "", "", ""},
                                 {"A", "C", "", "", "", "", ""},
                                 {"A", "C", "x", "", "", "une\r\nautre\r\nfin", "1"}};
    QTest::newRow("déjà dans l'archive") << entete + "Jeux;Action;Doom;1;\n"
                                         << R{"déjà dans la catégorie"} << QList<Enregistrement>{};
}

void TestImportations::csvRaisons() {
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, raisons);
    QFETCH(QList<Enregistrement>, ecrits);
    ColonnesCsv c;
    c[ColonnesCsv::Rubrique].colonne = 0;
    c[ColonnesCsv::Categorie].colonne = 1;
    c[ColonnesCsv::Contenu].colonne = 2;
    c[ColonnesCsv::NomCd].colonne = 3;
    c[ColonnesCsv::Commentaire].colonne = 4;
    // An empty manque() means the mapping lacks no field it needs.
    QCOMPARE(c.manque(), QString());
    ExistantArchive existant;
    // This entry matters only to the last row.
    existant.ajoute(QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"));
    const LignesImport lignes(table(contenu), c, existant);
    QCOMPARE(colonne(lignes, &LignesImport::raison), raisons);
    QCOMPARE(lignes.enregistrements(), ecrits);
}

// What rangix-cli exports comes back whole, the columns guessed.
void TestImportations::csvExportDeRangix() {
    // A UTF-8 mark, CR LF line ends, a quoted category holding a comma and a quoted comment over
    // two lines.
    const QByteArray exporte("\xEF\xBB\xBFRubrique,Catégorie,Contenu,Ouvrir avec,Nom du fichier,"
                             "Commentaire,Nom du CD\r\n"
                             "Jeux,,,,,,\r\n"
                             "Jeux,\"Action, tir\",Doom,C:\\doom.exe,D:\\doom,\"l'enfer\r\nsur "
                             "Mars\",Id 1\r\n");
    const auto t = table(exporte);
    // The headers are Rangix's own, so every field is found and manque() is empty.
    const ColonnesCsv c = ColonnesCsv::devine(t->colonnes, QStringLiteral("export"));
    QCOMPARE(c.manque(), QString());
    const LignesImport lignes(t, c);
    // The rubrique's own record has no content: it is a line without a name.
    QCOMPARE(colonne(lignes, &LignesImport::raison), (R{"nom vide", ""}));
    // The Jeux rubrique is written once; the category Action, tir gets its record from the file's
    // line, and the comment keeps its CR LF.
    QCOMPARE(lignes.enregistrements(),
             (QList<Enregistrement>{{"Jeux", "", "", "", "", "", ""},
                                    {"Jeux", "Action, tir", "", "", "", "", ""},
                                    {"Jeux", "Action, tir", "Doom", "C:\\doom.exe", "D:\\doom",
                                     "l'enfer\r\nsur Mars", "Id 1"}}));
}

void TestImportations::csvMauvaisFichiers_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("vide") << QByteArray() << "est vide (0 octet) : il n'y a rien à importer.";
    QTest::newRow("des lignes vides")
        << QByteArray("\r\n\n") << "n'a aucune ligne : il n'y a rien à importer.";
    QTest::newRow("l'en-tête seul")
        << QByteArray("nom;cd\r\n") << "n'a que sa ligne d'en-têtes : il n'y a rien à importer.";
    QTest::newRow("un champ de trop, après un champ sur deux lignes")
        << QByteArray("nom;cd\nx;\"1\n2\"\ny;2;3\n")
        << "a 3 champs à la ligne 4, quand sa ligne d'en-têtes en a 2 (séparateur : "
           "point-virgule).";
    QTest::newRow("un champ de moins")
        << QByteArray("a\tb\tc\n1\t2\t3\n1\t2\n")
        << "a 2 champs à la ligne 3, quand sa ligne d'en-têtes en a 3 (séparateur : tabulation).";
    QTest::newRow("un seul champ") << QByteArray("a,b\n1,2\n12\n")
                                   << "a 1 champ à la ligne 3, quand sa ligne d'en-têtes en a 2 "
                                      "(séparateur : virgule).";
    QTest::newRow("guillemet jamais fermé")
        << QByteArray("a,b\n1,2\n3,\"quatre\n5,6\n")
        << "s'arrête dans un champ entre guillemets ouvert à la ligne 3 : il est tronqué.";
}

void TestImportations::csvMauvaisFichiers() {
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("t.csv"), contenu);
    const QString fichier = dossier.chemin(QStringLiteral("t.csv"));
    try {
        LecteurCsv::lit(fichier);
        QFAIL("lu sans erreur");
    } catch (const ErreurRangix& erreur) {
        // Unlike mauvaisFichiers, the whole message is compared.
        QCOMPARE(erreur.description(),
                 QStringLiteral("Le fichier « ") + fichier + QStringLiteral(" » ") + message);
    }
}

void TestImportations::sourcesQuiNeSontPasDesFichiers_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("sorte");
    // Relative names are made in the test folder, absolute ones are system paths.
    QTest::newRow("un dossier") << QStringLiteral("dossier") << QStringLiteral("un dossier");
    QTest::newRow("un tube") << QStringLiteral("tube") << QStringLiteral("un tube nommé (FIFO)");
    QTest::newRow("un périphérique")
        << QStringLiteral("/dev/zero") << QStringLiteral("un périphérique");
    // Its size is 0, and reading it fails: neither empty nor a disc error.
    QTest::newRow("la mémoire du processus")
        << QStringLiteral("/proc/self/mem") << QStringLiteral("un fichier virtuel du système");
    QTest::newRow("un fichier de /proc lisible")
        << QStringLiteral("/proc/self/status") << QStringLiteral("un fichier virtuel du système");
    QTest::newRow("un fichier de /sys") << QStringLiteral("/sys/kernel/uevent_seqnum")
                                        << QStringLiteral("un fichier virtuel du système");
}

// Refused by name before anything is opened: a FIFO nobody writes never
// holds the reading.
void TestImportations::sourcesQuiNeSontPasDesFichiers() {
    QFETCH(QString, fichier);
    QFETCH(QString, sorte);
    DossierTest dossier;
    // The folder and the FIFO are made by relative name and then reached through dossier.chemin,
    // so the current directory must be that folder.
    QVERIFY(QDir().mkdir(QStringLiteral("dossier")));
    QCOMPARE(::mkfifo("tube", 0600), 0);
    if (!fichier.startsWith(QLatin1Char('/')))
        fichier = dossier.chemin(fichier);
    const QString attendu = QStringLiteral("« %1 » est %2, pas un catalogue : Rangix n'importe "
                                           "que depuis un fichier ordinaire.")
                                .arg(fichier, sorte);
    // Every format, CSV through LecteurCsv and the others through SourceCatalogue, must give the
    // same message and AccesImpossible.
    for (int format = 0; format < SourceCatalogue::NombreFormats; ++format) {
        try {
            if (format == SourceCatalogue::Csv)
                LecteurCsv::lit(fichier);
            else
                SourceCatalogue::lit(SourceCatalogue::Format(format), fichier);
            QFAIL("lu sans erreur");
        } catch (const ErreurRangix& erreur) {
            QCOMPARE(erreur.description(), attendu);
            QCOMPARE(erreur.numero(), int(ErreurRangix::AccesImpossible));
        }
    }
    // An ordinary fixture is not refused by pasUneSource.
    QVERIFY(!SourceCatalogue::pasUneSource(donnee(QStringLiteral("exemple-wii.xml"))));
}

// Runs the cases without a GUI application object.
QTEST_GUILESS_MAIN(TestImportations)
#include "TestImportations.moc"
