/*
 * Tests the archive's text form from both ends. formate and ecrit must produce seven quoted,
 * comma-separated fields ending in CR LF. LecteurArchive must read that form back, and also read
 * hand-written variants such as bare words, LF ends, a byte order mark and trailing blanks, or
 * fail with the expected error number. Helpers build an Enregistrement from a string list, read a
 * whole file into records and render records as bracketed text, so one QCOMPARE shows every field.
 * Reading is also checked against buffer size, field masks and reuse of one Enregistrement across
 * records.
 */
#include "DossierTest.h"
#include "archive/EcrivainArchive.h"
#include "archive/Enregistrement.h"
#include "archive/LecteurArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QtTest>
#include <algorithm>

namespace {
// Fields past the list's end come out empty through QStringList::value, so {"Jeux"} gives a
// rubrique record with six empty fields.
Enregistrement enregistrement(const QStringList& champs) {
    Enregistrement e;
    for (int i = 0; i < Enregistrement::NombreChamps; ++i)
        e.champ(i) = champs.value(i);
    return e;
}

// Reads until finFichier into a fresh Enregistrement each time, so nothing carries over between
// records; an ErreurRangix from lit reaches the caller.
QList<Enregistrement> litTout(const QString& chemin, qsizetype tampon = 1 << 20) {
    LecteurArchive lecteur(chemin, tampon);
    QList<Enregistrement> lus;
    while (!lecteur.finFichier()) {
        Enregistrement e;
        lecteur.lit(e);
        lus << e;
    }
    return lus;
}

// Brackets make empty and space-only fields visible: a rubrique renders as "[Jeux] [] [] [] [] []
// []". Records are joined by '\n', so an empty list gives an empty string, which is what the
// empty-file row expects.
QString decrit(const QList<Enregistrement>& enregistrements) {
    QStringList lignes;
    for (const Enregistrement& e : enregistrements) {
        QStringList champs;
        for (int i = 0; i < Enregistrement::NombreChamps; ++i)
            champs << QLatin1Char('[') + e.champ(i) + QLatin1Char(']');
        lignes << champs.join(QLatin1Char(' '));
    }
    return lignes.join(QLatin1Char('\n'));
}
} // namespace

class TestFormeTexte : public QObject {
    Q_OBJECT
private slots:
    void ecritLaFormeExacte();
    void allerRetourDeTousLesChamps_data();
    void allerRetourDeTousLesChamps();
    void lecture_data();
    void lecture();
    void lectureIndependanteDuTampon_data();
    void lectureIndependanteDuTampon();
    void champsNonDemandesRestentVides();
    void decodageDansUnMemeEnregistrement_data();
    void decodageDansUnMemeEnregistrement();
};

// A rubrique alone still gets all six empty quoted fields after it, and the line ends in CR LF.
void TestFormeTexte::ecritLaFormeExacte() {
    QByteArray octets;
    EcrivainArchive::formate(enregistrement({QStringLiteral("Jeux")}), octets);
    QCOMPARE(octets, QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));

    octets.clear();
    // Commas, leading and trailing spaces and CR LF must stay inside the quotes untouched, and É
    // and é must be written as the single bytes 0xC9 and 0xE9, not as UTF-8.
    EcrivainArchive::formate(enregistrement({QStringLiteral("Jeux, divers"), QStringLiteral("Été"),
                                             QStringLiteral(" x "), QStringLiteral("Notepad"),
                                             QStringLiteral("D:\\a.txt"),
                                             QStringLiteral("l1\r\nl2"), QStringLiteral("CD 1")}),
                             octets);
    QCOMPARE(octets, QByteArray("\"Jeux, divers\",\"\xC9t\xE9\",\" x \",\"Notepad\","
                                "\"D:\\a.txt\",\"l1\r\nl2\",\"CD 1\"\r\n"));
}

void TestFormeTexte::allerRetourDeTousLesChamps_data() {
    QTest::addColumn<QStringList>("champs");
    QTest::newRow("rubrique") << QStringList{QStringLiteral("Jeux")};
    QTest::newRow("vides") << QStringList{QString(), QString(), QString(), QString(),
                                          QString(), QString(), QString()};
    QTest::newRow("espaces seuls") << QStringList{
        QStringLiteral("   "), QStringLiteral(" a "), QStringLiteral("b"), QString(), QString(),
        QStringLiteral("  "),  QStringLiteral(" ")};
    QTest::newRow("virgules") << QStringList{QStringLiteral("Jeux, divers"),
                                             QStringLiteral(",,"),
                                             QStringLiteral("a,b"),
                                             QStringLiteral(","),
                                             QString(),
                                             QString(),
                                             QStringLiteral("x,")};
    QTest::newRow("commentaire de trois lignes") << QStringList{
        QStringLiteral("R"),       QStringLiteral("C"),     QStringLiteral("N"),
        QStringLiteral("Notepad"), QStringLiteral("a.txt"), QStringLiteral("un\r\ndeux\r\ntrois"),
        QStringLiteral("CD")};
    QTest::newRow("accents et signes de 1252")
        << QStringList{QStringLiteral("Éléphants à l'œil"),
                       QStringLiteral("Prix en €"),
                       QStringLiteral("« guillemets » … – ‘ ’ “ ”"),
                       QStringLiteral("ÿÀß"),
                       QStringLiteral("ç"),
                       QStringLiteral("Š‰™"),
                       QStringLiteral("ñ")};
}

// A second record follows the one under test, so a field read too far or too short would shift
// into it and show in the rendering; the writer is closed in its own scope before the file is
// read.
void TestFormeTexte::allerRetourDeTousLesChamps() {
    QFETCH(QStringList, champs);
    DossierTest dossier;
    const Enregistrement attendu = enregistrement(champs);
    const Enregistrement suivant = enregistrement({QStringLiteral("Suite"), QStringLiteral("x")});
    {
        EcrivainArchive ecrivain(dossier.chemin(QStringLiteral("a.arv")),
                                 EcrivainArchive::Mode::DepuisVide);
        ecrivain.ecrit(attendu);
        ecrivain.ecrit(suivant);
        ecrivain.ferme();
    }
    const QList<Enregistrement> lus = litTout(dossier.chemin(QStringLiteral("a.arv")));
    QCOMPARE(decrit(lus), decrit({attendu, suivant}));
}

// Each row holds raw bytes, the expected rendering and the expected ErreurRangix number; 0 means
// no error, and when an error is expected the rendering is not checked.
void TestFormeTexte::lecture_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("erreur");

    const QString jeux = QStringLiteral("[Jeux] [] [] [] [] [] []");
    QTest::newRow("fichier vide") << QByteArray() << QString() << 0;
    QTest::newRow("une rubrique") << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
                                  << jeux << 0;
    QTest::newRow("sans fin de ligne finale")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"") << jeux << 0;
    // Four fields and then the end of file: a line end does not close a record, so the reader runs
    // out of data inside the second record.
    QTest::newRow("finit après le quatrième champ")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\"A\",\"B\",\"C\",\"D\"\r\n")
        << QString() << 62;
    QTest::newRow("guillemet jamais fermé")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"sans fin\r\n") << QString() << 62;
    // Bare fields lose their leading and trailing spaces but keep inner ones, as in "c d".
    QTest::newRow("mots nus, espaces ôtés") << QByteArray(" a ,b,  c d  ,d,e,f,g\r\n")
                                            << QStringLiteral("[a] [b] [c d] [d] [e] [f] [g]") << 0;
    // Spaces before an opening quote are skipped, while the spaces inside the quotes are kept.
    QTest::newRow("espaces avant un champ entre guillemets")
        << QByteArray("  \" a \",   \"b\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[ a ] [b] [] [] [] [] []") << 0;
    QTest::newRow("virgules doublées et en fin de ligne")
        << QByteArray("a,,c,d,e,f,\r\n") << QStringLiteral("[a] [] [c] [d] [e] [f] []") << 0;
    // A line end separates fields like a comma, so one record may span lines; only the seventh
    // field closes it.
    QTest::newRow("la fin de ligne sépare les champs")
        << QByteArray("\"R\",\"C\",\"N\"\r\n\"O\",\"F\",\"M\",\"D\"\r\n")
        << QStringLiteral("[R] [C] [N] [O] [F] [M] [D]") << 0;
    QTest::newRow("commentaire de trois lignes")
        << QByteArray("\"R\",\"C\",\"N\",\"O\",\"F\",\"un\r\ndeux\r\ntrois\",\"D\"\r\n")
        << QStringLiteral("[R] [C] [N] [O] [F] [un\r\ndeux\r\ntrois] [D]") << 0;
    // A lone LF ends a record just as CR LF does.
    QTest::newRow("fins de ligne LF")
        << QByteArray("\"A\",\"\",\"\",\"\",\"\",\"\",\"\"\n\"B\",\"\",\"\",\"\",\"\",\"\",\"\"\n")
        << QStringLiteral("[A] [] [] [] [] [] []\n[B] [] [] [] [] [] []") << 0;
    // A record that starts in the form the program writes and leaves it
    // further on is read from its start again, field by field.
    QTest::newRow("un champ nu après des champs entre guillemets")
        << QByteArray(
               "\"a\",\"b\",c,\"d\",\"e\",\"f\",\"g\"\r\n\"h\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[a] [b] [c] [d] [e] [f] [g]\n[h] [] [] [] [] [] []") << 0;
    // Bytes between a closing quote and the next comma are dropped, not added to the field.
    QTest::newRow("octets entre le guillemet fermant et la virgule")
        << QByteArray("\"a\",\"b\"x y,\"c\",\"d\",\"e\",\"f\",\"g\"\r\n")
        << QStringLiteral("[a] [b] [c] [d] [e] [f] [g]") << 0;
    QTest::newRow("espace après une virgule")
        << QByteArray("\"a\", \"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n")
        << QStringLiteral("[a] [b] [c] [d] [e] [f] [g]") << 0;
    // A lone CR after the seventh field is enough to end the record, and the next one starts right
    // after it.
    QTest::newRow("CR seul après le dernier champ")
        << QByteArray(
               "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\"h\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[a] [b] [c] [d] [e] [f] [g]\n[h] [] [] [] [] [] []") << 0;
    QTest::newRow("champs de plus de seize octets")
        << QByteArray("\"une rubrique assez longue\",\"\",\"un contenu au nom de plus de "
                      "trente-deux octets\",\"\",\"\",\"\",\"disque\"\r\n")
        << QStringLiteral("[une rubrique assez longue] [] [un contenu au nom de plus de "
                          "trente-deux octets] [] [] [] [disque]")
        << 0;
    QTest::newRow("virgule entre guillemets")
        << QByteArray("\"Jeux\",\"Jeux, divers\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[Jeux] [Jeux, divers] [] [] [] [] []") << 0;
    // An eighth field becomes the first of the next record, which then lacks fields and hits the
    // end of file; six fields take the next line's first field, with the same result.
    QTest::newRow("huit champs décalent la suite")
        << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"\r\n") << QString() << 62;
    QTest::newRow("six champs prennent le premier de la ligne suivante")
        << QByteArray(
               "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n\"g\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QString() << 62;
    // Blank lines, tabs and a trailing Ctrl-Z after the last record count as end of file, but any
    // other byte starts a record and fails.
    QTest::newRow("lignes vides et blancs après le dernier enregistrement")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\r\n  \t\r\n\r\n\x1a") << jeux
        << 0;
    QTest::newRow("octets après le dernier enregistrement")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\nx\r\n") << QString() << 62;
    QTest::newRow("Jeux et jeux sont deux rubriques")
        << QByteArray("\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\"jeux\",\"\",\"\",\"\",\"\",\"\","
                      "\"\"\r\n")
        << QStringLiteral("[Jeux] [] [] [] [] [] []\n[jeux] [] [] [] [] [] []") << 0;
    // A UTF-8 byte order mark is skipped only at the very start of the file; inside a field its
    // three bytes decode as three characters.
    QTest::newRow("marque UTF-8 en tête")
        << QByteArray("\xEF\xBB\xBF\"Jeux\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n") << jeux << 0;
    QTest::newRow("marque UTF-8 seule") << QByteArray("\xEF\xBB\xBF") << QString() << 0;
    QTest::newRow("marque UTF-8 ailleurs qu'en tête")
        << QByteArray("\"Jeux\",\"\xEF\xBB\xBF\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[Jeux] [ï»¿] [] [] [] [] []") << 0;
    // Bytes decode through the code page, so 0x80 and 0x9C come back as € and œ, not as control
    // characters.
    QTest::newRow("1252 vers Unicode")
        << QByteArray("\"\xE9t\xE9\",\"\x80\",\"\x9C\",\"\",\"\",\"\",\"\"\r\n")
        << QStringLiteral("[été] [€] [œ] [] [] [] []") << 0;
}

void TestFormeTexte::lecture() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, attendu);
    QFETCH(int, erreur);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), octets);
    // A read that does not throw must have expected error 0; a thrown ErreurRangix must carry the
    // row's number.
    try {
        const QString lu = decrit(litTout(dossier.chemin(QStringLiteral("a.arv"))));
        QCOMPARE(0, erreur);
        QCOMPARE(lu, attendu);
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), erreur);
    }
}

// 16 and 17 put field and record ends at different offsets within the buffer; the long comment is
// 500 lines of 10 characters, 5000 bytes, longer than every size tried.
void TestFormeTexte::lectureIndependanteDuTampon_data() {
    QTest::addColumn<int>("tampon");
    QTest::newRow("16 octets") << 16;
    QTest::newRow("17 octets") << 17;
    QTest::newRow("100 octets") << 100;
    QTest::newRow("4 Kio") << 4096;
}

void TestFormeTexte::lectureIndependanteDuTampon() {
    QFETCH(int, tampon);
    DossierTest dossier;
    QList<Enregistrement> ecrits;
    const QString longCommentaire = QString(QStringLiteral("ligne é,\r\n")).repeated(500);
    {
        EcrivainArchive ecrivain(dossier.chemin(QStringLiteral("a.arv")),
                                 EcrivainArchive::Mode::DepuisVide);
        // Three hundred varied records: an empty contenu every fifth, a field of spaces, a
        // 5000-byte comment every fiftieth, and € in every record, which needs the code page.
        for (int i = 0; i < 300; ++i) {
            Enregistrement e = enregistrement(
                {QStringLiteral("Rubrique %1").arg(i % 7), QStringLiteral("Cat, %1").arg(i % 3),
                 i % 5 ? QStringLiteral("Contenu %1").arg(i) : QString(), QStringLiteral("Notepad"),
                 QStringLiteral("  "), i % 50 == 0 ? longCommentaire : QStringLiteral("a\r\nb"),
                 QStringLiteral("€")});
            ecrivain.ecrit(e);
            ecrits << e;
        }
        ecrivain.ferme();
    }
    QCOMPARE(decrit(litTout(dossier.chemin(QStringLiteral("a.arv")), tampon)), decrit(ecrits));
}

// With a mask, lit fills only the named fields of the fresh record and leaves the others empty,
// yet it still consumes the whole record, so the second read starts at record S.
void TestFormeTexte::champsNonDemandesRestentVides() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"),
                  DossierTest::ligne({QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("N"),
                                      QStringLiteral("O"), QStringLiteral("F"), QStringLiteral("M"),
                                      QStringLiteral("D")}) +
                      DossierTest::ligne({QStringLiteral("S"), {}, {}, {}, {}, {}, {}}));
    LecteurArchive lecteur(dossier.chemin(QStringLiteral("a.arv")));
    Enregistrement e;
    lecteur.lit(e, LecteurArchive::ChampRubrique | LecteurArchive::ChampContenu);
    QCOMPARE(decrit({e}), QStringLiteral("[R] [] [N] [] [] [] []"));
    lecteur.lit(e, LecteurArchive::ChampRubrique);
    QCOMPARE(e.Rubrique, QStringLiteral("S"));
    QVERIFY(lecteur.finFichier());
}

// The 32-entry table gives the expected characters for bytes 0x80 to 0x9F; from 0xA0 up each byte
// reads as the code point of the same value.
void TestFormeTexte::decodageDansUnMemeEnregistrement_data() {
    QTest::addColumn<QByteArray>("champ");
    QTest::addColumn<QString>("attendu");

    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page: they
    // read as the control characters of the same number.
    const char16_t de80a9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray hauts;
    QString lusHauts;
    // lusHauts gets one character per byte, so 128 bytes give 128 characters.
    for (int octet = 0x80; octet <= 0xFF; ++octet) {
        hauts += static_cast<char>(octet);
        lusHauts += octet < 0xA0 ? QChar(de80a9F[octet - 0x80]) : QChar(octet);
    }
    QTest::newRow("tous les octets de 0x80 à 0xFF") << hauts << lusHauts;
    // The reversed row puts the high bytes in the other order, so each one also appears after a
    // different neighbour.
    QByteArray hautsARebours = hauts;
    std::reverse(hautsARebours.begin(), hautsARebours.end());
    QString lusARebours = lusHauts;
    std::reverse(lusARebours.begin(), lusARebours.end());
    QTest::newRow("de 0xFF à 0x80") << hautsARebours << lusARebours;
    QTest::newRow("vide") << QByteArray() << QString();
    // Lengths around 8, 16 and 32 put the high byte just before, on and just after these
    // boundaries, and plain ASCII runs of the same lengths serve as the reference.
    for (int n : {1, 7, 8, 15, 16, 17, 31, 32, 33, 48}) {
        QTest::addRow("%d octets ASCII puis 0x80", n)
            << QByteArray(n, 'a') + '\x80' << QString(n, u'a') + QChar(0x20AC);
        QTest::addRow("0x9C puis %d octets ASCII", n)
            << '\x9C' + QByteArray(n, 'b') << QChar(0x0153) + QString(n, u'b');
        QTest::addRow("%d octets ASCII", n) << QByteArray(n, 'c') << QString(n, u'c');
    }
}

// One record read over another, longer or shared with a copy, leaves nothing
// of it behind and changes no copy.
void TestFormeTexte::decodageDansUnMemeEnregistrement() {
    QFETCH(QByteArray, champ);
    QFETCH(QString, attendu);
    // Repeats the field in all seven slots, so a single read checks every field.
    const auto ligne = [](const QByteArray& c) {
        QByteArray octets;
        for (int i = 0; i < Enregistrement::NombreChamps; ++i)
            octets += '"' + c + (i + 1 < Enregistrement::NombreChamps ? "\"," : "\"\r\n");
        return octets;
    };
    // A 70-byte field and a two-byte one alternate with the row's field, so each read either grows
    // or shrinks the text left by the previous one.
    const QByteArray long_ = QByteArray(70, 'L');
    const QByteArray court = QByteArray("\x80z");
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"),
                  ligne(long_) + ligne(champ) + ligne(court) + ligne(champ) + ligne(long_));
    LecteurArchive lecteur(dossier.chemin(QStringLiteral("a.arv")));
    Enregistrement e;
    // Besides the text, checks that the character just past its end is a null, so a shorter read
    // leaves no trace of the longer one.
    const auto verifie = [&](const QString& texte) {
        for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
            QCOMPARE(e.champ(i), texte);
            QCOMPARE(e.champ(i).constData()[texte.size()], QChar());
        }
    };
    lecteur.lit(e);
    verifie(QString(70, u'L'));
    lecteur.lit(e);
    verifie(attendu);
    // copie shares the record's data with e; the next read into e must leave copie's fields as
    // they were.
    const Enregistrement copie = e;
    lecteur.lit(e);
    verifie(QChar(0x20AC) + QStringLiteral("z"));
    for (int i = 0; i < Enregistrement::NombreChamps; ++i)
        QCOMPARE(copie.champ(i), attendu);
    lecteur.lit(e);
    verifie(attendu);
    // The fifth read takes the last line, after which the reader is at the end of the file.
    lecteur.lit(e);
    QVERIFY(lecteur.finFichier());
}

QTEST_GUILESS_MAIN(TestFormeTexte)
#include "TestFormeTexte.moc"
