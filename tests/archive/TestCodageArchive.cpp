/*
 * Checks the single-byte text coding of archives. decode maps every byte to one character and
 * encode maps it back. represente tells whether a code point has a byte of its own, and encode
 * writes byte 0x1A for any character that has none. The table-driven case pairs code points with
 * the expected answer through Qt's _data mechanism.
 */
#include "archive/CodageArchive.h"

#include <QtTest>

class TestCodageArchive : public QObject {
    Q_OBJECT
private slots:
    void chaqueOctetRevientLeMeme();
    void represente_data();
    void represente();
    void unCaractereAbsentDonneUnOctet();
};

// All 256 bytes in order, so texte.at(o) is the character for byte o; a 256-character result that
// encodes back to the same bytes proves decode is one-to-one over the whole byte range.
void TestCodageArchive::chaqueOctetRevientLeMeme() {
    QByteArray octets;
    for (int o = 0; o < 256; ++o)
        octets += static_cast<char>(o);
    const QString texte = CodageArchive::decode(octets);
    QCOMPARE(texte.size(), 256);
    QCOMPARE(CodageArchive::encode(texte), octets);
    for (const QChar c : texte)
        QVERIFY(CodageArchive::represente(c.unicode()));
    // Bytes 0x80 and 0x9F must decode to characters above 0xFF, so the coding is the 1252 code
    // page and not plain Latin-1.
    QCOMPARE(texte.at(0x80), QChar(0x20AC));
    QCOMPARE(texte.at(0x9F), QChar(0x0178));
    // The five bytes the code page leaves unassigned.
    for (int o : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(texte.at(o), QChar(o));
}

// Rows cover Latin-1 characters, characters the code page adds above 0xFF (€, œ) and ones outside
// it, including a code point past the 16-bit range, which is why the column is uint and not QChar.
void TestCodageArchive::represente_data() {
    QTest::addColumn<uint>("caractere");
    QTest::addColumn<bool>("oui");
    QTest::newRow("é") << uint(0xE9) << true;
    QTest::newRow("espace insécable") << uint(0xA0) << true;
    QTest::newRow("€") << uint(0x20AC) << true;
    QTest::newRow("œ") << uint(0x153) << true;
    QTest::newRow("guillemet") << uint('"') << true;
    QTest::newRow("Ł") << uint(0x141) << false;
    QTest::newRow("→") << uint(0x2192) << false;
    QTest::newRow("日") << uint(0x65E5) << false;
    QTest::newRow("manette") << uint(0x1F3AE) << false;
}

void TestCodageArchive::represente() {
    QFETCH(uint, caractere);
    QFETCH(bool, oui);
    QCOMPARE(CodageArchive::represente(caractere), oui);
}

// The emoji takes two UTF-16 units yet yields a single 0x1A, as the arrow does, so four characters
// give four bytes.
void TestCodageArchive::unCaractereAbsentDonneUnOctet() {
    QCOMPARE(CodageArchive::encode(QStringLiteral("a🎮é→")), QByteArray("a\x1a\xE9\x1a"));
}

QTEST_APPLESS_MAIN(TestCodageArchive)
#include "TestCodageArchive.moc"
