#include "CatalogueLigne.h"
#include "DossierTest.h"
#include "ligne/LigneCommandeCatalogue.h"

#include <QBuffer>
#include <QtTest>

namespace {
using Execution = CatalogueLigne::Execution;
constexpr auto execute = &CatalogueLigne::execute;

QByteArray enregistrement(const QList<QByteArray>& champs) {
    QList<QByteArray> sept = champs;
    while (sept.size() < 7)
        sept << QByteArray();
    return DossierTest::ligneBrute(sept);
}

// Records as the program writes them, one with a comment of two lines.
const QByteArray Jeux = enregistrement({"Jeux"});
const QByteArray Action = enregistrement({"Jeux", "Action"});
const QByteArray Doom =
    enregistrement({"Jeux", "Action", "Doom", "Start", "D:\\doom.exe", "vite,\r\nfort", "CD 1"});
const QByteArray Art = enregistrement({"Art"});
const QByteArray Peinture = enregistrement({"Art", "Peinture"});

QString octets(qint64 debut, qint64 fin) {
    return QStringLiteral("octets %1 à %2").arg(debut).arg(fin - 1);
}
} // namespace

// verifier says where an archive leaves the program's form, reparer keeps
// every whole record around the damage.
class TestReparationLigne : public QObject {
    Q_OBJECT
private slots:
    void init();
    void endommagee_data();
    void endommagee();
    void saine_data();
    void saine();
    void unNomDejaPrisNEstPasEcrase();
    void leProgrammeRepondCommeLaBibliotheque();

private:
    std::unique_ptr<DossierTest> m_dossier;
};

void TestReparationLigne::init() {
    m_dossier.reset();
    m_dossier = std::make_unique<DossierTest>();
}

void TestReparationLigne::endommagee_data() {
    QTest::addColumn<QByteArray>("archive");
    // Where verifier stops, and what it says there.
    QTest::addColumn<QString>("lieu");
    QTest::addColumn<QString>("quoi");
    QTest::addColumn<QByteArray>("reparee");
    QTest::addColumn<QString>("resume");
    // What reparer says it left out, one line each.
    QTest::addColumn<QStringList>("pertes");

    const QByteArray perdue = "Ligne perdue\r\n";
    QTest::newRow("ligne égarée au milieu")
        << Jeux + Action + perdue + Doom + Art
        << QStringLiteral("à la ligne 3, octet %1, après 2 enregistrements entiers")
               .arg(Jeux.size() + Action.size())
        << QStringLiteral("cette ligne n'est pas un enregistrement, elle ne commence pas par un "
                          "guillemet")
        << Jeux + Action + Doom + Art
        << QStringLiteral("4 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 3, %1 : « Ligne perdue »")
                           .arg(octets(Jeux.size() + Action.size(),
                                       Jeux.size() + Action.size() + perdue.size()))};

    // Cut short and followed at once by the next record, on the same line.
    const QByteArray coupee = "\"Jeux\",\"Action\"" + Action;
    QTest::newRow("enregistrement coupé sans fin de ligne")
        << Jeux + coupee + Doom + Art
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
               .arg(Jeux.size() + 15)
        << QStringLiteral("après le champ 2 (catégorie) vient « \" » au lieu d'une virgule")
        << Jeux + Doom + Art << QStringLiteral("3 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 2, %1 : « %2 »")
                           .arg(octets(Jeux.size(), Jeux.size() + coupee.size()),
                                QString::fromLatin1(coupee.chopped(2)))};

    const QByteArray nu = "\"Jeux\",\"Action\",Doom,\"\",\"\",\"\",\"\"\r\n";
    QTest::newRow("champ sans guillemets")
        << Jeux + nu + Art
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
               .arg(Jeux.size() + 16)
        << QStringLiteral("le champ 3 (contenu) ne commence pas par un guillemet") << Jeux + Art
        << QStringLiteral("2 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 2, %1 : « %2 »")
                           .arg(octets(Jeux.size(), Jeux.size() + nu.size()),
                                QString::fromLatin1(nu.chopped(2)))};

    // Six fields: the reader would take the seventh from the next line.
    const QByteArray six = "\"Jeux\",\"Action\",\"Doom\",\"\",\"\",\"\"\r\n";
    QTest::newRow("champs décalés")
        << Jeux + six + Action + Doom
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
               .arg(Jeux.size() + six.size() - 2)
        << QStringLiteral("la ligne finit après 6 champs, il en faut 7") << Jeux + Action + Doom
        << QStringLiteral("3 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 2, %1 : « %2 »")
                           .arg(octets(Jeux.size(), Jeux.size() + six.size()),
                                QString::fromLatin1(six.chopped(2)))};

    const QByteArray huit = enregistrement({"Art", "Peinture", "Monet", "", "", "", "", "de trop"});
    QTest::newRow("un champ de trop")
        << Art + huit + Peinture
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier")
               .arg(Art.size() + huit.size() - 12)
        << QStringLiteral("l'enregistrement a plus de 7 champs") << Art + Peinture
        << QStringLiteral("2 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 2, %1 : « %2 »")
                           .arg(octets(Art.size(), Art.size() + huit.size()),
                                QString::fromLatin1(huit.chopped(2)))};

    // Two stretches: a blank line, then a comment's second line on its own.
    const QByteArray commentaire = "fort\",\"CD 1\"\r\n";
    QTest::newRow("deux endroits abîmés")
        << Jeux + "\r\n" + Action + commentaire + Art
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier").arg(Jeux.size())
        << QStringLiteral("une ligne vide sépare deux enregistrements") << Jeux + Action + Art
        << QStringLiteral("3 enregistrements gardés, 2 passages laissés de côté")
        << QStringList{
               QStringLiteral("ligne 2, %1 : « »").arg(octets(Jeux.size(), Jeux.size() + 2)),
               QStringLiteral("ligne 4, %1 : « fort\",\"CD 1\" »")
                   .arg(octets(Jeux.size() + 2 + Action.size(),
                               Jeux.size() + 2 + Action.size() + commentaire.size()))};

    const qint64 fin = Jeux.size() + Doom.size();
    QTest::newRow("coupée dans un champ, tout à la fin")
        << Jeux + Doom + "\"Art\",\"Pein"
        << QStringLiteral("à la ligne 4, octet %1, après 2 enregistrements entiers").arg(fin + 6)
        << QStringLiteral("le guillemet qui ouvre le champ 2 (catégorie) n'est jamais fermé")
        << Jeux + Doom << QStringLiteral("2 enregistrements gardés, 1 passage laissé de côté")
        << QStringList{
               QStringLiteral("ligne 4, %1 : « \"Art\",\"Pein »").arg(octets(fin, fin + 11))};

    QTest::newRow("coupée après une virgule, tout à la fin")
        << Jeux + "\"Art\","
        << QStringLiteral("à la ligne 2, octet %1, après 1 enregistrement entier").arg(Jeux.size())
        << QStringLiteral("le fichier finit au milieu d'un enregistrement, après 1 champ sur 7")
        << Jeux << QStringLiteral("1 enregistrement gardé, 1 passage laissé de côté")
        << QStringList{QStringLiteral("ligne 2, %1 : « \"Art\", »")
                           .arg(octets(Jeux.size(), Jeux.size() + 6))};

    // Line ends made by another system: every record is kept.
    QByteArray unix = Jeux + Action;
    unix.replace("\r\n", "\n");
    QTest::newRow("fins de ligne LF")
        << unix
        << QStringLiteral("à la ligne 1, octet %1, avant tout enregistrement entier")
               .arg(Jeux.size() - 2)
        << QStringLiteral("l'enregistrement finit par un saut de ligne (LF) sans retour chariot "
                          "(CR) avant")
        << Jeux + Action
        << QStringLiteral("2 enregistrements gardés, rien laissé de côté, 1 fin de ligne remise "
                          "en CR LF")
        << QStringList();
}

void TestReparationLigne::endommagee() {
    QFETCH(QByteArray, archive);
    QFETCH(QString, lieu);
    QFETCH(QString, quoi);
    QFETCH(QByteArray, reparee);
    QFETCH(QString, resume);
    QFETCH(QStringList, pertes);
    m_dossier->ecrit(QStringLiteral("cd.arv"), archive);
    const QString chemin = m_dossier->chemin(QStringLiteral("cd.arv"));
    const QStringList arguments{QStringLiteral("--archive"), QStringLiteral("cd.arv")};

    const Execution verifie = execute(QStringList{QStringLiteral("verifier")} + arguments);
    QCOMPARE(verifie.code, 1);
    QCOMPARE(verifie.sortie, QString());
    QCOMPARE(verifie.erreurs,
             QStringLiteral("rangix-cli : l'archive « %1 » cesse d'être dans la forme qu'écrit "
                            "Rangix %2 : %3\n")
                 .arg(chemin, lieu, quoi));

    const Execution repare = execute(QStringList{QStringLiteral("reparer")} + arguments);
    QCOMPARE(repare.code, 0);
    QStringList dites;
    for (const QString& perte : pertes)
        dites << QStringLiteral("rangix-cli : laissé de côté, ") + perte + u'\n';
    QCOMPARE(repare.erreurs, dites.join(QString()));
    QCOMPARE(repare.sortie,
             QStringLiteral("L'archive « %1 » est réparée : %2. Elle cessait d'être dans la forme "
                            "qu'écrit Rangix %3 : %4. L'archive endommagée est gardée telle "
                            "quelle sous « %1.endommagee ».\n")
                 .arg(chemin, resume, lieu, quoi));
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv")), reparee);
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv.endommagee")), archive);

    // Repaired, it is whole: nothing more to do.
    QCOMPARE(execute(QStringList{QStringLiteral("verifier")} + arguments).code, 0);
    const Execution encore = execute(QStringList{QStringLiteral("reparer")} + arguments);
    QCOMPARE(encore.code, 1);
    QCOMPARE(encore.erreurs, QStringLiteral("rangix-cli : l'archive « %1 » est dans la forme "
                                            "qu'écrit Rangix : rien à réparer\n")
                                 .arg(chemin));
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv")), reparee);
    QVERIFY(!m_dossier->existe(QStringLiteral("cd.arv.endommagee-2")));
}

void TestReparationLigne::saine_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<int>("nombre");
    QTest::newRow("vide") << QByteArray() << 0;
    QTest::newRow("écrite par le programme") << Jeux + Action + Doom + Art + Peinture << 5;
    // What the reader takes for the end of the file.
    QTest::newRow("sans fin de ligne au bout") << Jeux + Doom.chopped(2) << 2;
    QTest::newRow("Ctrl-Z au bout") << Jeux + Doom + "\x1a" << 2;
    QTest::newRow("marque d'ordre UTF-8") << "\xEF\xBB\xBF" + Jeux + Art << 2;
}

void TestReparationLigne::saine() {
    QFETCH(QByteArray, archive);
    QFETCH(int, nombre);
    m_dossier->ecrit(QStringLiteral("cd.arv"), archive);
    const QString chemin = m_dossier->chemin(QStringLiteral("cd.arv"));
    const QStringList arguments{QStringLiteral("--archive"), QStringLiteral("cd.arv")};
    const Execution verifie = execute(QStringList{QStringLiteral("verifier")} + arguments);
    QCOMPARE(verifie.code, 0);
    QCOMPARE(verifie.erreurs, QString());
    QCOMPARE(verifie.sortie,
             QStringLiteral("L'archive « %1 » est lisible en entier : %2 enregistrements.\n")
                 .arg(chemin)
                 .arg(nombre));
    const Execution repare = execute(QStringList{QStringLiteral("reparer")} + arguments);
    QCOMPARE(repare.code, 1);
    QCOMPARE(repare.sortie, QString());
    QCOMPARE(repare.erreurs, QStringLiteral("rangix-cli : l'archive « %1 » est dans la forme "
                                            "qu'écrit Rangix : rien à réparer\n")
                                 .arg(chemin));
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv")), archive);
    QVERIFY(!m_dossier->existe(QStringLiteral("cd.arv.endommagee")));
}

void TestReparationLigne::unNomDejaPrisNEstPasEcrase() {
    const QByteArray archive = Jeux + "perdue\r\n" + Art;
    m_dossier->ecrit(QStringLiteral("cd.arv"), archive);
    m_dossier->ecrit(QStringLiteral("cd.arv.endommagee"), "à garder");
    const Execution repare =
        execute({QStringLiteral("reparer"), QStringLiteral("--archive"), QStringLiteral("cd.arv")});
    QCOMPARE(repare.code, 0);
    QVERIFY(
        repare.sortie.endsWith(QStringLiteral("gardée telle quelle sous « %1 ».\n")
                                   .arg(m_dossier->chemin(QStringLiteral("cd.arv.endommagee-2")))));
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv.endommagee")), QByteArray("à garder"));
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv.endommagee-2")), archive);
    QCOMPARE(m_dossier->lit(QStringLiteral("cd.arv")), Jeux + Art);
}

void TestReparationLigne::leProgrammeRepondCommeLaBibliotheque() {
    const QByteArray archive = Jeux + "perdue\r\n" + Art;
    const QString chemin = m_dossier->chemin(QStringLiteral("cd.arv"));
    for (const char* verbe : {"verifier", "reparer"}) {
        const QStringList arguments{QString::fromLatin1(verbe), QStringLiteral("--archive"),
                                    chemin};
        m_dossier->ecrit(QStringLiteral("cd.arv"), archive);
        QFile::remove(m_dossier->chemin(QStringLiteral("cd.arv.endommagee")));
        const Execution ici = execute(arguments);
        m_dossier->ecrit(QStringLiteral("cd.arv"), archive);
        QFile::remove(m_dossier->chemin(QStringLiteral("cd.arv.endommagee")));
        const CatalogueLigne::Resultat programme = CatalogueLigne::lance(arguments);
        QCOMPARE(programme.code, ici.code);
        QCOMPARE(QString::fromUtf8(programme.sortie), ici.sortie);
        QCOMPARE(QString::fromUtf8(programme.erreurs), ici.erreurs);
    }
}

QTEST_MAIN(TestReparationLigne)
#include "TestReparationLigne.moc"
