#include "DossierTest.h"
#include "archive/CodageArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/OrdreNoms.h"
#include "recherche/ResultatsApprofondis.h"
#include "recherche/ResultatsRecherche.h"

#include <QtTest>

#include <algorithm>

// Both searches read a large archive in parts side by side: what they find
// is what a reading from the start finds, in the same order, whether the
// parts join or not.
class TestRecherchesEnParties : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rapide_data();
    void rapide();
    void approfondie_data();
    void approfondie();

private:
    DossierTest m_dossier;
};

namespace {
using Noms = std::array<QString, 3>;

// Large enough to be read in parts: records of a few rubriques and catégories
// in mixed order, some with comments of several lines. With piege, a bare
// field ending in a quote then a line end between fields looks like a
// record's start everywhere.
QByteArray archive(bool piege) {
    QByteArray octets;
    quint32 hasard = 7;
    const auto tirage = [&](quint32 n) {
        hasard = hasard * 1103515245u + 12345u;
        return (hasard >> 8) % n;
    };
    const QList<QByteArray> mots{"lettre",
                                 "\xe9t\xe9",
                                 "Ch\xe2teau",
                                 "pi\xe8"
                                 "ce",
                                 "rapport",
                                 "Lettre",
                                 "\xc9t\xe9",
                                 "noel"};
    for (int i = 0; octets.size() < (12 << 20); ++i) {
        const QByteArray rubrique = "Rubrique " + QByteArray::number(tirage(7));
        const QByteArray categorie = mots[tirage(8)] + ' ' + QByteArray::number(tirage(9));
        const QByteArray contenu =
            mots[tirage(8)] + ' ' + mots[tirage(8)] + " n\xb0" + QByteArray::number(i % 5000);
        const QByteArray commentaire =
            i % 5 == 0 ? "premi\xe8re ligne\r\n\xab deuxi\xe8me \xbb " + mots[tirage(8)]
                       : QByteArray();
        if (piege)
            octets += '"' + rubrique + "\",\"" + categorie + "\",\"" + contenu +
                      "\",\"\",\"\",nu\"\r\n\"" + commentaire + "\"\r\n";
        else
            octets += '"' + rubrique + "\",\"" + categorie + "\",\"" + contenu + "\",\"\",\"D:\\f" +
                      QByteArray::number(i) + "\",\"" + commentaire + "\",\"CD 1\"\r\n";
    }
    return octets;
}

// Every record of the file, read from its start.
QList<std::array<QString, 7>> enregistrements(const QString& chemin) {
    QList<std::array<QString, 7>> tous;
    LecteurArchive lecteur(chemin);
    while (!lecteur.finFichier()) {
        const LecteurArchive::ChampsBruts& champs = lecteur.litBrut();
        std::array<QString, 7> e;
        for (std::size_t i = 0; i < e.size(); ++i)
            e[i] = CodageArchive::decode(champs[i]);
        tous << e;
    }
    return tous;
}

QStringList lignes(const LignesResultats& resultats) {
    QStringList l;
    for (qsizetype i = 0; i < resultats.nombre(); ++i)
        l << resultats.ligne(i);
    return l;
}

QString ligne(const QString& a, const QString& b, const QString& c) {
    const QChar g = QLatin1Char('"');
    return g + a + g + g + b + g + g + c + g;
}
} // namespace

void TestRecherchesEnParties::initTestCase() {
    m_dossier.ecrit(QStringLiteral("jointes.arv"), archive(false));
    m_dossier.ecrit(QStringLiteral("piege.arv"), archive(true));
}

void TestRecherchesEnParties::rapide_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<Noms>("debuts");
    for (const char* fichier : {"jointes.arv", "piege.arv"}) {
        const QString f = QString::fromLatin1(fichier);
        QTest::addRow("%s, tout", fichier) << f << Noms{};
        QTest::addRow("%s, rubrique", fichier) << f << Noms{QStringLiteral("rubrique 3")};
        QTest::addRow("%s, catégorie et contenu", fichier)
            << f << Noms{QString(), QStringLiteral("été"), QStringLiteral("LETTRE É")};
    }
}

void TestRecherchesEnParties::rapide() {
    QFETCH(QString, fichier);
    QFETCH(Noms, debuts);
    const QString chemin = m_dossier.chemin(fichier);
    QList<Noms> attendus;
    for (const auto& e : enregistrements(chemin)) {
        bool garde = true;
        for (std::size_t i = 0; i < 3; ++i)
            garde = garde && e[i].startsWith(debuts[i], Qt::CaseInsensitive);
        if (garde)
            attendus.append({e[0], e[1], e[2]});
    }
    std::stable_sort(attendus.begin(), attendus.end(), [](const Noms& a, const Noms& b) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (a[i] != b[i])
                return OrdreNoms::avant(a[i], b[i]);
        }
        return false;
    });
    QStringList attendu;
    for (const Noms& n : attendus)
        attendu << ligne(n[0], n[1], n[2]);
    QVERIFY(attendu.size() > 100);
    const std::atomic<bool> jamais{false};
    const auto lu = ResultatsRecherche::filtre(chemin, debuts, jamais);
    QVERIFY(lu);
    QVERIFY(!lu->erreur());
    QCOMPARE(lignes(*lu), attendu);
    // Cut from the whole archive's lines, the same.
    if (debuts != Noms{}) {
        const auto tout = ResultatsRecherche::filtre(chemin, {}, jamais);
        QCOMPARE(lignes(*ResultatsRecherche::filtre(*tout, debuts, jamais)), attendu);
    }
}

void TestRecherchesEnParties::approfondie_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<unsigned>("champs");
    const unsigned tous =
        ResultatsApprofondis::ChampRubrique | ResultatsApprofondis::ChampCategorie |
        ResultatsApprofondis::ChampContenu | ResultatsApprofondis::ChampNomFichier |
        ResultatsApprofondis::ChampCommentaire | ResultatsApprofondis::ChampNomCd;
    for (const char* fichier : {"jointes.arv", "piege.arv"}) {
        const QString f = QString::fromLatin1(fichier);
        QTest::addRow("%s, peu", fichier) << f << QStringLiteral("n°4999") << tous;
        QTest::addRow("%s, beaucoup", fichier) << f << QStringLiteral("ÉTÉ") << tous;
        QTest::addRow("%s, commentaires", fichier)
            << f << QStringLiteral("LIGNE\r\n« DEUX")
            << unsigned(ResultatsApprofondis::ChampCommentaire | ResultatsApprofondis::ChampNomCd);
    }
}

void TestRecherchesEnParties::approfondie() {
    QFETCH(QString, fichier);
    QFETCH(QString, texte);
    QFETCH(unsigned, champs);
    const QString chemin = m_dossier.chemin(fichier);
    QStringList attendu;
    for (const auto& e : enregistrements(chemin)) {
        bool tient = false;
        for (std::size_t i = 0; i < e.size(); ++i)
            tient = tient || ((champs & (1u << i)) && e[i].contains(texte, Qt::CaseInsensitive));
        if (tient)
            attendu << ligne(e[0], e[1], e[2]);
    }
    QVERIFY(!attendu.isEmpty());
    const ResultatsApprofondis trouves = ResultatsApprofondis::cherche(chemin, texte, champs);
    QVERIFY(!trouves.erreur());
    QCOMPARE(lignes(trouves), attendu);
}

QTEST_GUILESS_MAIN(TestRecherchesEnParties)
#include "TestRecherchesEnParties.moc"
