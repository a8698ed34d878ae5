/*
 * Tests ModuleArchive's operations on archive files. It loads the rubrique, catégorie and contenu
 * lists through ListesCatalogue, appends records, and deletes or replaces them by rewriting the
 * file. It also covers helpers that name the work copy, check a catégorie or go to a result.
 * Fixture and Foret supply the records. ListesEnMemoire stands in for the lists and logs every
 * cascade and sorted block, and LimiteTailleFichier makes writes fail as on a full disk. Failure
 * cases check that the file's bytes, mode and symlink survive, and that no lock, journal or extra
 * file stays behind.
 */
#include "DossierTest.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureCascade.h"
#include "archive/ListesCatalogue.h"
#include "archive/ModuleArchive.h"
#include "archive/OrdreNoms.h"
#include "plateforme/AppelsSysteme.h"
#include "plateforme/ErreurRangix.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Each record of the fixture, by its place in the file.
const QList<QStringList> Fixture{
    {QStringLiteral("Jeux"), {}, {}, {}, {}, {}, {}},                       // 0
    {QStringLiteral("Jeux"), QStringLiteral("Action"), {}, {}, {}, {}, {}}, // 1
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("D:\\doom"), QStringLiteral("a\r\nb"),
     QStringLiteral("CD 1")}, // 2
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"), {}, {}, {}, {}},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"), {}, {}, {}, {}},
    {QStringLiteral("Jeux"),
     QStringLiteral("Course, divers"),
     QStringLiteral("Rally"),
     {},
     {},
     {},
     {}},                                              // 5
    {QStringLiteral("Jeux "), {}, {}, {}, {}, {}, {}}, // 6
    {QStringLiteral("Jeux "), QStringLiteral("Action"), QStringLiteral("Doom"), {}, {}, {}, {}},
    {QStringLiteral("Bureau"), QStringLiteral("Action"), QStringLiteral("Doom"), {}, {}, {}, {}},
    {{}, QStringLiteral("Action"), QStringLiteral("Doom"), {}, {}, {}, {}}, // 9
    {QStringLiteral("jeux"), QStringLiteral("Action"), QStringLiteral("Doom"), {}, {}, {}, {}},
};

// Concatenates the Fixture records at the given indices in the written form, in the order given;
// an index listed twice repeats its line.
QByteArray lignes(const QList<int>& indices) {
    QByteArray octets;
    for (int i : indices)
        octets += DossierTest::ligne(Fixture[i]);
    return octets;
}

// Indices 0 to 10, every Fixture record in file order.
QList<int> tous() {
    QList<int> indices;
    for (int i = 0; i < Fixture.size(); ++i)
        indices << i;
    return indices;
}

// tous() without each listed index; an index not present is ignored by removeAll.
QList<int> sauf(const QList<int>& retires) {
    QList<int> indices = tous();
    for (int i : retires)
        indices.removeAll(i);
    return indices;
}

// The three lists in memory, each sorted in the plain order of texts. The order
// the reading is told may be the contrary one, so that it cannot recognise
// the first entries and must leave them to the cascade.
class ListesEnMemoire : public ListesCatalogue {
public:
    QString cheminArchive() const override { return chemin; }
    void fixeCheminArchive(const QString& c) override { chemin = c; }
    // Clearing a list also forgets its choice, since -1 marks no choice.
    void vide(Liste liste) override {
        listes[liste].clear();
        choisis[liste] = -1;
    }
    // Keeps each list sorted by QString's operator< whatever order names arrive in; avant may
    // report the opposite order.
    void ajoute(Liste liste, const QStringList& noms) override {
        listes[liste] << noms;
        std::stable_sort(listes[liste].begin(), listes[liste].end());
    }
    // A block the reading has sorted as it read: its names in that order.
    void ajouteBloc(Liste liste, BlocNoms&& noms) override {
        // Only blocks whose order the reading knows are recorded, though the base class still
        // receives every block.
        if (noms.ordreConnu()) {
            QStringList dansLOrdre;
            for (quint32 i : noms.prendOrdre())
                dansLOrdre << noms.texte(i);
            blocsTries << dansLOrdre;
        }
        ListesCatalogue::ajouteBloc(liste, std::move(noms));
    }
    int nombre(Liste liste) const override { return static_cast<int>(listes[liste].size()); }
    QString texte(Liste liste, int indice) const override { return listes[liste].value(indice); }
    // Every cascade is logged before the base class runs it, so a test can tell whether the
    // reading made the choice or the cascade did.
    void choisit(Liste liste, int indice) override {
        cascades << liste;
        ListesCatalogue::choisit(liste, indice);
    }
    // Sets the choice directly, with no cascade and no log entry.
    void choisitSansCascade(Liste liste, int indice) override { choisis[liste] = indice; }
    int choix(Liste liste) const override { return choisis[liste]; }
    // With ordreContraire the comparison is inverted: avant("Bois", "Mer") returns false, the
    // reverse of the sort the lists keep.
    bool avant(const QString& a, const QString& b) const override {
        return ordreContraire ? b < a : a < b;
    }

    QString chemin;
    bool ordreContraire = false;
    // Indexed by the ListesCatalogue list values, one list each for rubriques, catégories and
    // contenus.
    std::array<QStringList, 3> listes;
    std::array<int, 3> choisis{-1, -1, -1};
    // The list of each choisit call, in call order; empty when the reading chose everything
    // itself.
    QList<int> cascades;
    // The names of each known-order block, in the order the reading sorted them.
    QList<QStringList> blocsTries;
};

// Records in an order that tries the one-pass reading: the first rubrique and
// its first catégorie show up late, a catégorie of the same name lives in
// another rubrique and under an empty rubrique, a content is stored twice.
const QList<QStringList> Foret{
    {QStringLiteral("Zoo"), QStringLiteral("Lions"), QStringLiteral("Simba")},
    {QStringLiteral("Mer"), QStringLiteral("Poissons"), QStringLiteral("Nemo")},
    {{}, QStringLiteral("Chenes"), QStringLiteral("Orphelin")},
    {QStringLiteral("Mer"), QStringLiteral("Algues"), QStringLiteral("Varech")},
    {QStringLiteral("Bois")},
    {QStringLiteral("Mer"), QStringLiteral("Algues"), QStringLiteral("Kelp")},
    {QStringLiteral("Bois"), QStringLiteral("Pins"), QStringLiteral("Sapin")},
    {QStringLiteral("Zoo"), QStringLiteral("Aigles"), QStringLiteral("Pygargue")},
    {QStringLiteral("Bois"), QStringLiteral("Chenes")},
    {QStringLiteral("Bois"), QStringLiteral("Pins"), QStringLiteral("Pin noir")},
    {QStringLiteral("Bois"), QStringLiteral("Chenes"), QStringLiteral("Rouvre")},
    {QStringLiteral("Mer"), QStringLiteral("Chenes"), QStringLiteral("Faux")},
    {QStringLiteral("Bois"), QStringLiteral("Chenes"), QStringLiteral("Rouvre")},
};

// Pads each row to seven fields with empty strings, since Foret rows hold one to three names.
QByteArray archive(const QList<QStringList>& enregistrements) {
    QByteArray octets;
    for (QStringList champs : enregistrements) {
        while (champs.size() < Enregistrement::NombreChamps)
            champs << QString();
        octets += DossierTest::ligne(champs);
    }
    return octets;
}

// Lowers the soft file size limit to the given byte count for its lifetime and ignores SIGXFSZ, so
// a write past the limit returns an error instead of killing the test; the destructor restores
// both.
class LimiteTailleFichier {
public:
    // Only rlim_cur changes and the hard limit stays, so the destructor can raise the limit back.
    explicit LimiteTailleFichier(rlim_t octets) {
        getrlimit(RLIMIT_FSIZE, &m_avant);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_avant;
        limite.rlim_cur = octets;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteTailleFichier() {
        setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_avant{};
    void (*m_signal)(int) = nullptr;
};
} // namespace

class TestModuleArchive : public QObject {
    Q_OBJECT
private slots:
    void chargeArchiveChoisitCommeLaCascade_data();
    void chargeArchiveChoisitCommeLaCascade();
    void remplitCategoriesChoisitLaPremiere_data();
    void remplitCategoriesChoisitLaPremiere();
    void ajouteEnFinDeFichier();
    void ajouteCreeLeFichier();
    void ajouteDansUnDossierAbsentEchoue();
    void ajouteApresLaFinDuDernierEnregistrement_data();
    void ajouteApresLaFinDuDernierEnregistrement();
    void ajouteEnregistrementsEnUneFois();
    void ajoutQuiEchoueRemetLeFichierTelQuel_data();
    void ajoutQuiEchoueRemetLeFichierTelQuel();
    void ajoutRefuseUneArchiveEnLectureSeule();
    void ecritureInterditeDUneArchiveIllisible();
    void verrouAbandonneEstRepris();
    void deuxProgrammesNePerdentRien();
    void reecritureGardeLeModeEtLeLien();
    void efface_data();
    void efface();
    void effacerLaSeuleRubriqueLaisseUnFichierVide();
    void effaceUneArchiveNonValideLaLaisseEntiere();
    void effaceSansPouvoirEcrireLeTemporaireLaisseLArchiveEntiere_data();
    void effaceSansPouvoirEcrireLeTemporaireLaisseLArchiveEntiere();
    void effaceVersUnAutreSystemeDeFichiers();
    void uneReecritureOteLaMarqueUtf8();
    void uneLectureEnPartiesVautUneLectureDuDebut_data();
    void uneLectureEnPartiesVautUneLectureDuDebut();
    void uneReecritureRendLesMemesChamps();
    void remplaceRendUnChampNuTelQuel_data();
    void remplaceRendUnChampNuTelQuel();
    void ajouteRendUnChampNuTelQuel_data();
    void ajouteRendUnChampNuTelQuel();
    void existeCategorie_data();
    void existeCategorie();
    void vaAuResultat_data();
    void vaAuResultat();
    void nomCopieTravail_data();
    void nomCopieTravail();
    void nomCopieTravailDUnCheminTropCourt();
};

// Each row gives the records and the expected lists after loading: all rubriques, the catégories
// of the first rubrique and the contenus of its first catégorie.
void TestModuleArchive::chargeArchiveChoisitCommeLaCascade_data() {
    QTest::addColumn<QList<QStringList>>("enregistrements");
    QTest::addColumn<QStringList>("rubriques");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("contenus");
    using R = QStringList;
    const R rubriques{QStringLiteral("Bois"), QStringLiteral("Mer"), QStringLiteral("Zoo")};
    // Bois, Chenes and Rouvre come late; Rouvre is stored twice and the contenus list keeps both,
    // while the record with an empty rubrique adds no rubrique.
    QTest::newRow("premiers venus tard")
        << Foret << rubriques << R{QStringLiteral("Chenes"), QStringLiteral("Pins")}
        << R{QStringLiteral("Rouvre"), QStringLiteral("Rouvre")};
    // Aulnes sorts first among Bois's catégories but has no content, so the contenus list ends up
    // empty.
    QTest::newRow("une première catégorie sans contenu, venue la dernière")
        << (QList<QStringList>(Foret) << R{QStringLiteral("Bois"), QStringLiteral("Aulnes")})
        << rubriques
        << R{QStringLiteral("Aulnes"), QStringLiteral("Chenes"), QStringLiteral("Pins")} << R{};
    // Art sorts before Bois and comes at the last record, so the whole chain of first choices
    // changes at the very end.
    QTest::newRow("une première rubrique venue au dernier enregistrement")
        << (QList<QStringList>(Foret)
            << R{QStringLiteral("Art"), QStringLiteral("Cubisme"), QStringLiteral("Guernica")})
        << (R{QStringLiteral("Art")} + rubriques) << R{QStringLiteral("Cubisme")}
        << R{QStringLiteral("Guernica")};
    // A rubrique with no record under it leaves the catégories and contenus empty.
    QTest::newRow("une première rubrique sans catégorie")
        << (QList<QStringList>(Foret) << R{QStringLiteral("Arbres")})
        << (R{QStringLiteral("Arbres")} + rubriques) << R{} << R{};
    QTest::newRow("archive vide") << QList<QStringList>() << R{} << R{} << R{};
}

void TestModuleArchive::chargeArchiveChoisitCommeLaCascade() {
    QFETCH(QList<QStringList>, enregistrements);
    QFETCH(QStringList, rubriques);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, contenus);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), archive(enregistrements));
    // Once with the order the lists keep, once with an order they do not
    // keep: the reading then leaves the choice to the cascade, which must
    // come to the same lists.
    for (const bool contraire : {false, true}) {
        ListesEnMemoire listes;
        listes.ordreContraire = contraire;
        listes.chemin = dossier.chemin(QStringLiteral("a.arv"));
        ModuleArchive::ChargeArchive(listes);
        QCOMPARE(listes.listes[ListesCatalogue::Rubriques], rubriques);
        QCOMPARE(listes.listes[ListesCatalogue::Categories], categories);
        QCOMPARE(listes.listes[ListesCatalogue::Contenus], contenus);
        // Loading chooses the first rubrique and the first catégorie when there is one, and never
        // a content.
        QCOMPARE(listes.choisis[ListesCatalogue::Rubriques], rubriques.isEmpty() ? -1 : 0);
        QCOMPARE(listes.choisis[ListesCatalogue::Categories], categories.isEmpty() ? -1 : 0);
        QCOMPARE(listes.choisis[ListesCatalogue::Contenus], -1);
        // Read once: the cascade only runs when the orders disagree.
        QCOMPARE(listes.cascades.isEmpty(), !contraire || rubriques.isEmpty());
    }
}

// Mer has a catégorie named Chenes like one of Bois, but only Mer's own catégories are listed,
// with the contents Kelp and Varech of its first, Algues; "zoo" matches nothing because names keep
// their case.
void TestModuleArchive::remplitCategoriesChoisitLaPremiere_data() {
    QTest::addColumn<QString>("rubrique");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("contenus");
    using R = QStringList;
    QTest::newRow("Mer") << QStringLiteral("Mer")
                         << R{QStringLiteral("Algues"), QStringLiteral("Chenes"),
                              QStringLiteral("Poissons")}
                         << R{QStringLiteral("Kelp"), QStringLiteral("Varech")};
    QTest::newRow("Zoo") << QStringLiteral("Zoo")
                         << R{QStringLiteral("Aigles"), QStringLiteral("Lions")}
                         << R{QStringLiteral("Pygargue")};
    QTest::newRow("casse exacte") << QStringLiteral("zoo") << R{} << R{};
}

void TestModuleArchive::remplitCategoriesChoisitLaPremiere() {
    QFETCH(QString, rubrique);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, contenus);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), archive(Foret));
    ListesEnMemoire listes;
    listes.chemin = dossier.chemin(QStringLiteral("a.arv"));
    // A stale content shows that RemplitCategories replaces the contenus list instead of adding to
    // it; for "zoo" it is left empty.
    listes.listes[ListesCatalogue::Contenus] << QStringLiteral("ancien");
    ModuleArchive::RemplitCategories(listes, rubrique);
    QCOMPARE(listes.listes[ListesCatalogue::Categories], categories);
    QCOMPARE(listes.choisis[ListesCatalogue::Categories], categories.isEmpty() ? -1 : 0);
    QCOMPARE(listes.listes[ListesCatalogue::Contenus], contenus);
    // Filling chooses directly and runs no cascade.
    QVERIFY(listes.cascades.isEmpty());
}

// The form with separate fields appends the record after the existing ones, its comment's CR LF
// kept inside the quotes.
void TestModuleArchive::ajouteEnFinDeFichier() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0, 1}));
    ModuleArchive::AjouteEnregistrement(QStringLiteral("Jeux"), QStringLiteral("Action"),
                                        QStringLiteral("Doom"), QStringLiteral("doom.exe"),
                                        QStringLiteral("D:\\doom"), QStringLiteral("a\r\nb"),
                                        QStringLiteral("CD 1"), QStringLiteral("a.arv"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes({0, 1, 2}));
}

// Appending to a file that does not exist creates it with the one record.
void TestModuleArchive::ajouteCreeLeFichier() {
    DossierTest dossier;
    ModuleArchive::AjouteEnregistrement(
        Enregistrement{QStringLiteral("Jeux"), {}, {}, {}, {}, {}, {}},
        dossier.chemin(QStringLiteral("neuf.arv")));
    QCOMPARE(dossier.lit(QStringLiteral("neuf.arv")), lignes({0}));
}

// A missing folder fails with FichierIntrouvable, and the description names the path.
void TestModuleArchive::ajouteDansUnDossierAbsentEchoue() {
    DossierTest dossier;
    try {
        ModuleArchive::AjouteEnregistrement(
            Enregistrement{QStringLiteral("Jeux"), {}, {}, {}, {}, {}, {}},
            dossier.chemin(QStringLiteral("absent/a.arv")));
        QFAIL("l'ajout aurait dû échouer");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), int(ErreurRangix::FichierIntrouvable));
        QVERIFY(e.description().contains(QStringLiteral("absent/a.arv")));
    }
}

// Each row gives a file ending and the bytes expected after appending record 1, which goes right
// after the last record's end: trailing blank lines and Ctrl-Z are dropped, and a missing CR LF is
// added.
void TestModuleArchive::ajouteApresLaFinDuDernierEnregistrement_data() {
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    const QByteArray un = lignes({0});
    const QByteArray deux = lignes({0, 1});
    QTest::newRow("déjà un CR LF") << un << deux;
    QTest::newRow("sans CR LF final") << un.chopped(2) << deux;
    QTest::newRow("LF seul") << un.chopped(2) + "\n" << deux;
    QTest::newRow("lignes vides") << un + "\r\n\r\n  \r\n" << deux;
    QTest::newRow("Ctrl-Z") << un + "\x1a" << deux;
    // A bare last field holds the Ctrl-Z, a quoted one drops it: it stays.
    QTest::newRow("Ctrl-Z sans CR LF")
        << un.chopped(2) + "\x1a" << un.chopped(2) + "\x1a\r\n" + deux.mid(un.size());
    // Six fields on the line: the Ctrl-Z below is the seventh, not an end.
    const QByteArray six = "\"Jeux\",\"\",\"\",\"\",\"\",\"\"\r\n\x1a";
    QTest::newRow("septième champ Ctrl-Z") << six << six + "\r\n" + deux.mid(un.size());
    // A comma after the seventh field goes with the line end, so the file before the new record
    // reads exactly as un.
    QTest::newRow("virgule après le dernier champ") << un.chopped(2) + ",\r\n"
                                                    << un + deux.mid(un.size());
    QTest::newRow("vide") << QByteArray() << lignes({1});
    QTest::newRow("blancs seuls") << QByteArray(" \r\n\x1a") << lignes({1});
    // An append keeps the file's bytes; the mark does not shift where the
    // last record ends.
    const QByteArray marque = "\xEF\xBB\xBF";
    QTest::newRow("marque UTF-8, sans CR LF final") << marque + un.chopped(2) << marque + deux;
    QTest::newRow("marque UTF-8, lignes vides") << marque + un + "\r\n\r\n" << marque + deux;
}

void TestModuleArchive::ajouteApresLaFinDuDernierEnregistrement() {
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), avant);
    Enregistrement e;
    for (int i = 0; i < Enregistrement::NombreChamps; ++i)
        e.champ(i) = Fixture[1][i];
    ModuleArchive::AjouteEnregistrement(e, QStringLiteral("a.arv"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), apres);
}

// Several records go in one call; the missing final CR LF is added once, and no other file, hidden
// or not, is left in the folder.
void TestModuleArchive::ajouteEnregistrementsEnUneFois() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0}).chopped(2));
    QList<Enregistrement> nouveaux;
    for (int indice : {1, 2, 5}) {
        Enregistrement e;
        for (int i = 0; i < Enregistrement::NombreChamps; ++i)
            e.champ(i) = Fixture[indice][i];
        nouveaux << e;
    }
    ModuleArchive::AjouteEnregistrements(nouveaux, QStringLiteral("a.arv"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes({0, 1, 2, 5}));
    QCOMPARE(QDir(dossier.chemin(QString())).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a.arv")});
}

// Each row is the errno the armed system call fails with.
void TestModuleArchive::ajoutQuiEchoueRemetLeFichierTelQuel_data() {
    QTest::addColumn<int>("erreur");
    QTest::newRow("EIO") << EIO;
    QTest::newRow("disque plein") << ENOSPC;
}

// Whatever step fails, the file keeps its bytes, its odd end included, and
// the error is raised: a retry writes the record once.
void TestModuleArchive::ajoutQuiEchoueRemetLeFichierTelQuel() {
    QFETCH(int, erreur);
    DossierTest dossier;
    // avant ends with a blank line and a Ctrl-Z, which a successful append drops and a failed one
    // must keep.
    const QByteArray avant = lignes({0, 1}) + "\r\n\x1a";
    const QByteArray apres = lignes({0, 1}) +
                             DossierTest::ligne({QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}}) +
                             DossierTest::ligne({QStringLiteral("Art"), {}, {}, {}, {}, {}, {}});
    // arme gets the step and the errno; the loop stops at the first step for which panneSurvenue
    // reports no failure, and the cap of 50 keeps it bounded.
    int etape = 1;
    for (;; ++etape) {
        QVERIFY(etape < 50);
        dossier.ecrit(QStringLiteral("a.arv"), avant);
        AppelsSysteme::arme(etape, erreur);
        bool leve = false;
        bool faite = false;
        try {
            ModuleArchive::AjouteEnregistrements(
                {Enregistrement{QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}},
                 Enregistrement{QStringLiteral("Art"), {}, {}, {}, {}, {}, {}}},
                QStringLiteral("a.arv"));
        } catch (const ErreurRangix& e) {
            leve = true;
            faite = e.ecritureFaite();
        }
        const bool panne = AppelsSysteme::panneSurvenue();
        AppelsSysteme::desarme();
        if (!panne) {
            QVERIFY(!leve);
            break;
        }
        // A write lock that could not be removed is the one silent fault:
        // the records are in, and the next write takes the lock over.
        if (!leve) {
            QCOMPARE(dossier.lit(QStringLiteral("a.arv")), apres);
            // An empty append takes over the lock left behind; the next pass writes the file anew
            // anyway.
            ModuleArchive::AjouteEnregistrements({}, QStringLiteral("a.arv"));
            continue;
        }
        // Only the last flush may fail once the records are in: the error
        // then says so, and the records stay.
        QCOMPARE(dossier.lit(QStringLiteral("a.arv")), faite ? apres : avant);
        // Whether the append failed before or after the records went in, no journal file is left.
        QVERIFY(!dossier.existe(QStringLiteral(".a.arv.journal")));
    }
    // More than three steps were tried, so the append goes through several system calls, and the
    // final clean run left the records in.
    QVERIFY(etape > 3);
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), apres);
}

// A file its owner may only read refuses the append with PermissionRefusee and keeps its bytes.
void TestModuleArchive::ajoutRefuseUneArchiveEnLectureSeule() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0}));
    QVERIFY(QFile::setPermissions(dossier.chemin(QStringLiteral("a.arv")), QFile::ReadOwner));
    try {
        ModuleArchive::AjouteEnregistrement(
            Enregistrement{QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}}, QStringLiteral("a.arv"));
        QFAIL("l'ajout aurait dû être refusé");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), int(ErreurRangix::PermissionRefusee));
    }
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes({0}));
}

// InterditEcriture blocks writes to one archive, by relative name or full path, with its message
// raised as FormatNonValide; b.arv stays writable, and an empty path lifts the block.
void TestModuleArchive::ecritureInterditeDUneArchiveIllisible() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0, 1}));
    dossier.ecrit(QStringLiteral("b.arv"), lignes({0, 1}));
    const Enregistrement zoo{QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}};
    ModuleArchive::InterditEcriture(QStringLiteral("a.arv"), QStringLiteral("illisible"));
    // Returns true only for FormatNonValide with the given message; a write that goes through, or
    // fails otherwise, gives false.
    const auto refuse = [](const std::function<void()>& ecriture) {
        try {
            ecriture();
        } catch (const ErreurRangix& e) {
            return e.numero() == ErreurRangix::FormatNonValide &&
                   e.description() == QLatin1String("illisible");
        }
        return false;
    };
    QVERIFY(refuse([&] { ModuleArchive::AjouteEnregistrement(zoo, QStringLiteral("a.arv")); }));
    QVERIFY(refuse([&] {
        ModuleArchive::AjouteEnregistrement(zoo, dossier.chemin(QStringLiteral("a.arv")));
    }));
    QVERIFY(refuse([&] { ModuleArchive::EffaceRubrique(QStringLiteral("a.arv"), "Jeux"); }));
    QVERIFY(refuse([&] {
        ModuleArchive::RemplaceContenu(QStringLiteral("a.arv"), "Jeux", "Action", "Doom", zoo);
    }));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes({0, 1}));
    ModuleArchive::AjouteEnregistrement(zoo, QStringLiteral("b.arv"));
    ModuleArchive::InterditEcriture(QString());
    ModuleArchive::AjouteEnregistrement(zoo, QStringLiteral("a.arv"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), dossier.lit(QStringLiteral("b.arv")));
}

// A lock left by a program that died does not stop the next write.
void TestModuleArchive::verrouAbandonneEstRepris() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0}));
    // A short-lived process supplies a process number that has already exited.
    QProcess mort;
    mort.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    QVERIFY(mort.waitForStarted());
    const qint64 numero = mort.processId();
    QVERIFY(mort.waitForFinished());
    // A lock as this machine writes them, its process number that of the dead.
    QByteArray contenu;
    {
        QLockFile modele(dossier.chemin(QStringLiteral("modele")));
        QVERIFY(modele.tryLock());
        contenu = dossier.lit(QStringLiteral("modele"));
    }
    // The lock file's first line, the process number, is replaced with the dead one, and the lines
    // QLockFile wrote after it are kept.
    contenu = QByteArray::number(numero) + contenu.mid(contenu.indexOf('\n'));
    // .a.arv.ecriture is the name of a.arv's write lock.
    dossier.ecrit(QStringLiteral(".a.arv.ecriture"), contenu);
    ModuleArchive::AjouteEnregistrement(
        Enregistrement{QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}}, QStringLiteral("a.arv"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")),
             lignes({0}) + DossierTest::ligne({QStringLiteral("Zoo"), {}, {}, {}, {}, {}, {}}));
    // After the append, the lock it took over has been removed.
    QVERIFY(!dossier.existe(QStringLiteral(".a.arv.ecriture")));
}

// Appends from one process beside rewrites from another: the lock keeps every
// record.
void TestModuleArchive::deuxProgrammesNePerdentRien() {
    // fork gives a child that appends 150 records while the parent rewrites the file 40 times by
    // deleting an absent content; the child reports any exception through its exit code.
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes(tous()));
    constexpr int Ajouts = 150;
    const pid_t enfant = ::fork();
    QVERIFY(enfant >= 0);
    if (enfant == 0) {
        // code stays 0 unless an append throws; the child leaves through _exit, so none of the
        // parent's cleanup runs in it.
        int code = 0;
        for (int i = 0; i < Ajouts; ++i) {
            try {
                ModuleArchive::AjouteEnregistrement(
                    Enregistrement{QStringLiteral("Zoo"), QString::number(i), {}, {}, {}, {}, {}},
                    QStringLiteral("a.arv"));
            } catch (...) {
                code = 1;
            }
        }
        ::_exit(code);
    }
    for (int i = 0; i < 40; ++i)
        ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("Rien"),
                                     QStringLiteral("Rien"), QStringLiteral("Rien"));
    int etat = 0;
    QCOMPARE(::waitpid(enfant, &etat, 0), enfant);
    QVERIFY(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    const QByteArray fin = dossier.lit(QStringLiteral("a.arv"));
    // The original records still open the file and exactly 150 Zoo lines follow, so no rewrite
    // lost an append.
    QVERIFY(fin.startsWith(lignes(tous())));
    QCOMPARE(fin.count("\r\n\"Zoo\""), Ajouts);
}

// The rewrite replaces the file a link names and keeps its mode.
void TestModuleArchive::reecritureGardeLeModeEtLeLien() {
    // The archive is in another folder and reached through a symlink; deleting rubrique Jeux must
    // rewrite the target, keep the link a link, keep mode 0640 and leave no extra file beside the
    // target.
    DossierTest dossier;
    QTemporaryDir ailleurs;
    const QString cible = ailleurs.filePath(QStringLiteral("vrai.arv"));
    QFile f(cible);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lignes(tous()));
    f.close();
    QVERIFY(::chmod(QFile::encodeName(cible).constData(), 0640) == 0);
    QVERIFY(QFile::link(cible, dossier.chemin(QStringLiteral("lien.arv"))));
    ModuleArchive::EffaceRubrique(QStringLiteral("lien.arv"), QStringLiteral("Jeux"));
    QVERIFY(QFileInfo(dossier.chemin(QStringLiteral("lien.arv"))).isSymLink());
    // Fixture 0 to 5 are under Jeux; 6 and 7 under "Jeux " and 10 under "jeux" stay, as do 8 and
    // 9.
    QCOMPARE(dossier.lit(QStringLiteral("lien.arv")), lignes({6, 7, 8, 9, 10}));
    struct stat etat {};
    QVERIFY(::stat(QFile::encodeName(cible).constData(), &etat) == 0);
    QCOMPARE(etat.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(ailleurs.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("vrai.arv")});
}

// Rows name the deletion, its names and the Fixture indices left, checking that matching is exact,
// case-sensitive and space-sensitive.
void TestModuleArchive::efface_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QList<int>>("restants");

    QTest::newRow("rubrique, pas son homonyme à l'espace près ni en minuscules")
        << QStringLiteral("rubrique") << QStringList{QStringLiteral("Jeux")}
        << QList<int>{6, 7, 8, 9, 10};
    QTest::newRow("rubrique avec une espace finale")
        << QStringLiteral("rubrique") << QStringList{QStringLiteral("Jeux ")} << sauf({6, 7});
    // Deleting Jeux/Action removes record 1 and its contents 2, 3 and 4, but Action under other
    // rubriques, 7 to 10, stays.
    QTest::newRow("catégorie de la rubrique nommée seulement")
        << QStringLiteral("categorie")
        << QStringList{QStringLiteral("Jeux"), QStringLiteral("Action")}
        << QList<int>{0, 5, 6, 7, 8, 9, 10};
    QTest::newRow("catégorie avec une virgule")
        << QStringLiteral("categorie")
        << QStringList{QStringLiteral("Jeux"), QStringLiteral("Course, divers")} << sauf({5});
    // Both Doom records under Jeux/Action, 2 and 4, go, and the other Dooms stay.
    QTest::newRow("contenu en double")
        << QStringLiteral("contenu")
        << QStringList{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom")}
        << sauf({2, 4});
    QTest::newRow("contenu absent")
        << QStringLiteral("contenu")
        << QStringList{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("doom")}
        << tous();
}

void TestModuleArchive::efface() {
    QFETCH(QString, procedure);
    QFETCH(QStringList, noms);
    QFETCH(QList<int>, restants);
    DossierTest dossier;
    QTemporaryDir ailleurs;
    // The archive lives outside the test folder, where no pif.$$$ may appear.
    const QString archive = ailleurs.filePath(QStringLiteral("catalogue.arv"));
    QFile f(archive);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lignes(tous()));
    f.close();

    if (procedure == QLatin1String("rubrique"))
        ModuleArchive::EffaceRubrique(archive, noms[0]);
    else if (procedure == QLatin1String("categorie"))
        ModuleArchive::EffaceCategorie(archive, noms[0], noms[1]);
    else
        ModuleArchive::EffaceContenu(archive, noms[0], noms[1], noms[2]);

    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), lignes(restants));
    QVERIFY(!dossier.existe(QStringLiteral("pif.$$$")));
}

// Deleting every record keeps the file, now empty, instead of removing it.
void TestModuleArchive::effacerLaSeuleRubriqueLaisseUnFichierVide() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0, 1, 2}));
    ModuleArchive::EffaceRubrique(QStringLiteral("a.arv"), QStringLiteral("Jeux"));
    QVERIFY(dossier.existe(QStringLiteral("a.arv")));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), QByteArray());
}

// The file ends inside a record, so reading fails with FinDeFichier and the bytes stay as they
// were.
void TestModuleArchive::effaceUneArchiveNonValideLaLaisseEntiere() {
    DossierTest dossier;
    const QByteArray tronquee = lignes({0, 1}) + "\"Jeux\",\"Action\",\"Doom\"";
    dossier.ecrit(QStringLiteral("a.arv"), tronquee);
    try {
        ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("Jeux"),
                                     QStringLiteral("Action"), QStringLiteral("Quake"));
        QFAIL("l'effacement aurait dû échouer");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), int(ErreurRangix::FinDeFichier));
    }
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), tronquee);
}

void TestModuleArchive::effaceSansPouvoirEcrireLeTemporaireLaisseLArchiveEntiere_data() {
    QTest::addColumn<bool>("disquePlein");
    QTest::newRow("disque plein") << true;
    QTest::newRow("archive en lecture seule") << false;
}

// Either a 40-byte size limit makes the rewrite's writes fail, or a read-only archive is refused
// with PermissionRefusee; both must raise an error, keep the archive's bytes and leave no other
// file.
void TestModuleArchive::effaceSansPouvoirEcrireLeTemporaireLaisseLArchiveEntiere() {
    QFETCH(bool, disquePlein);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes(tous()));
    if (!disquePlein)
        QVERIFY(QFile::setPermissions(dossier.chemin(QStringLiteral("a.arv")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    bool echec = false;
    {
        // The limit is scoped, so it is lifted before the test reads the file back.
        std::unique_ptr<LimiteTailleFichier> limite;
        if (disquePlein)
            limite = std::make_unique<LimiteTailleFichier>(40);
        try {
            ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("Jeux"),
                                         QStringLiteral("Action"), QStringLiteral("Quake"));
        } catch (const ErreurRangix& e) {
            echec = true;
            if (!disquePlein)
                QCOMPARE(e.numero(), int(ErreurRangix::PermissionRefusee));
        }
    }
    QVERIFY(echec);
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes(tous()));
    QCOMPARE(QDir(dossier.chemin(QString())).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("a.arv")});
}

void TestModuleArchive::effaceVersUnAutreSystemeDeFichiers() {
    struct stat shm {};
    struct stat tmp {};
    // /dev/shm is used only when it lies on another device than the temp path, where a rename
    // between the two fails; otherwise the test is skipped.
    QTemporaryDir ailleurs(QStringLiteral("/dev/shm/rangix-XXXXXX"));
    if (!ailleurs.isValid() || ::stat("/dev/shm", &shm) != 0 ||
        ::stat(QDir::tempPath().toLocal8Bit().constData(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        QSKIP("pas de second système de fichiers ici");
    DossierTest dossier;
    const QString archive = ailleurs.filePath(QStringLiteral("a.arv"));
    QFile f(archive);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lignes(tous()));
    f.close();
    ModuleArchive::EffaceRubrique(archive, QStringLiteral("Jeux"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), lignes({6, 7, 8, 9, 10}));
    QVERIFY(!dossier.existe(QStringLiteral("pif.$$$")));
    QCOMPARE(QDir(ailleurs.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.arv")});
}

// A rewrite drops the leading byte order mark and keeps every other byte of the records it keeps.
void TestModuleArchive::uneReecritureOteLaMarqueUtf8() {
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), "\xEF\xBB\xBF" + lignes({0, 1, 2, 3}));
    ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("Jeux"),
                                 QStringLiteral("Action"), QStringLiteral("Quake"));
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")), lignes({0, 1, 2}));
}

namespace {
// Reads every record as seven strings, so files can be compared by their fields rather than their
// bytes.
QList<QStringList> champsLus(const QString& archive) {
    QList<QStringList> lus;
    LecteurArchive lecteur(archive);
    while (!lecteur.finFichier()) {
        Enregistrement e;
        lecteur.lit(e);
        QStringList champs;
        for (int i = 0; i < Enregistrement::NombreChamps; ++i)
            champs << e.champ(i);
        lus << champs;
    }
    return lus;
}
} // namespace

void TestModuleArchive::uneReecritureRendLesMemesChamps() {
    DossierTest dossier;
    // Forms the program never writes but reads: bare words, one holding a
    // double quote, text after a closing quote, LF line ends.
    dossier.ecrit(QStringLiteral("a.arv"), " Jeux , Act\"ion,Do\"om\"  ,a\",b,\"c\"reste,d\"\n" +
                                               lignes({0, 1, 2}) + "Jeux,Action,Quake,,,,\n");
    const QList<QStringList> avant = champsLus(QStringLiteral("a.arv"));
    // Bare fields are trimmed and keep inner quotes, text after a closing quote is dropped, and
    // the LF-ended last record reads like the others.
    QCOMPARE(avant.first(),
             (QStringList{QStringLiteral("Jeux"), QStringLiteral("Act\"ion"),
                          QStringLiteral("Do\"om\""), QStringLiteral("a\""), QStringLiteral("b"),
                          QStringLiteral("c"), QStringLiteral("d\"")}));
    ModuleArchive::EffaceContenu(QStringLiteral("a.arv"), QStringLiteral("Jeux"),
                                 QStringLiteral("Action"), QStringLiteral("Absent"));
    // Deleting an absent content rewrites the file, yet every field reads back unchanged.
    QCOMPARE(champsLus(QStringLiteral("a.arv")), avant);
    // The program's own records keep their bytes.
    QVERIFY(dossier.lit(QStringLiteral("a.arv")).contains(lignes({0, 1, 2})));
}

// Each row pairs a name with the bytes it must be written as: quoted when it has no quote, bare
// when it holds one and reads back the same, or empty when writing must fail.
void TestModuleArchive::remplaceRendUnChampNuTelQuel_data() {
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QByteArray>("ecrit");
    QTest::newRow("sans guillemet") << QStringLiteral(" a, b ") << QByteArray("\" a, b \"");
    QTest::newRow("lu nu") << QStringLiteral("un \"bon\" jeu") << QByteArray("un \"bon\" jeu");
    QTest::newRow("fini par un guillemet") << QStringLiteral("II\"") << QByteArray("II\"");
    // Bare, these would not read back the same: nothing is written.
    QTest::newRow("avec une virgule") << QStringLiteral("a \"b\", c") << QByteArray();
    QTest::newRow("espace en tête") << QStringLiteral(" a\"b") << QByteArray();
    QTest::newRow("tabulation finale") << QStringLiteral("a\"b\t") << QByteArray();
    QTest::newRow("commencé par un guillemet") << QStringLiteral("\"ab") << QByteArray();
    QTest::newRow("sur deux lignes") << QStringLiteral("a\"\r\nb") << QByteArray();
}

// The new record takes the row's name as contenu and as comment; on success it goes to the end in
// place of record 2, and on failure the error is AppelIncorrect naming the field and the file is
// unchanged.
void TestModuleArchive::remplaceRendUnChampNuTelQuel() {
    QFETCH(QString, champ);
    QFETCH(QByteArray, ecrit);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0, 1, 2, 3}));
    const Enregistrement nouveau{
        QStringLiteral("Jeux"), QStringLiteral("Action"), champ, {}, {}, champ, {}};
    try {
        ModuleArchive::RemplaceContenu(QStringLiteral("a.arv"), QStringLiteral("Jeux"),
                                       QStringLiteral("Action"), QStringLiteral("Doom"), nouveau);
        QVERIFY(!ecrit.isEmpty());
    } catch (const ErreurRangix& e) {
        QVERIFY(ecrit.isEmpty());
        QCOMPARE(e.numero(), int(ErreurRangix::AppelIncorrect));
        QCOMPARE(e.description(),
                 QStringLiteral("Un guillemet ne peut pas être écrit dans ce champ : « %1 »")
                     .arg(champ));
    }
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")),
             ecrit.isEmpty() ? lignes({0, 1, 2, 3})
                             : lignes({0, 1, 3}) + "\"Jeux\",\"Action\"," + ecrit + ",\"\",\"\"," +
                                   ecrit + ",\"\"\r\n");
    if (!ecrit.isEmpty())
        QCOMPARE(champsLus(QStringLiteral("a.arv")).constLast(),
                 QStringList(
                     {QStringLiteral("Jeux"), QStringLiteral("Action"), champ, {}, {}, champ, {}}));
}

void TestModuleArchive::ajouteRendUnChampNuTelQuel_data() {
    // Reuses the replace rows, since both writes apply the same rule to quoted names.
    remplaceRendUnChampNuTelQuel_data();
}

// A content added under a rubrique and a catégorie whose names were read
// bare, a double quote in them: the same names come back.
void TestModuleArchive::ajouteRendUnChampNuTelQuel() {
    // The name serves as both rubrique and catégorie; on success the new record follows the
    // existing ones with those fields in the row's form and Doom quoted.
    QFETCH(QString, champ);
    QFETCH(QByteArray, ecrit);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes({0, 1, 2, 3}));
    try {
        ModuleArchive::AjouteEnregistrement(champ, champ, QStringLiteral("Doom"), {}, {}, {}, {},
                                            QStringLiteral("a.arv"));
        QVERIFY(!ecrit.isEmpty());
    } catch (const ErreurRangix& e) {
        QVERIFY(ecrit.isEmpty());
        QCOMPARE(e.description(),
                 QStringLiteral("Un guillemet ne peut pas être écrit dans ce champ : « %1 »")
                     .arg(champ));
    }
    QCOMPARE(dossier.lit(QStringLiteral("a.arv")),
             ecrit.isEmpty() ? lignes({0, 1, 2, 3})
                             : lignes({0, 1, 2, 3}) + ecrit + "," + ecrit +
                                   ",\"Doom\",\"\",\"\",\"\",\"\"\r\n");
    // No journal file is left, whether the append went through or was refused.
    QVERIFY(!dossier.existe(QStringLiteral(".a.arv.journal")));
    if (!ecrit.isEmpty())
        QCOMPARE(champsLus(QStringLiteral("a.arv")).constLast(),
                 QStringList({champ, champ, QStringLiteral("Doom"), {}, {}, {}, {}}));
}

// A catégorie exists under a rubrique when any record there names it, with or without a content;
// names match exactly, and an empty name never matches.
void TestModuleArchive::existeCategorie_data() {
    QTest::addColumn<QString>("rubrique");
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<bool>("existe");
    QTest::newRow("par son propre enregistrement") << "Jeux"
                                                   << "Action" << true;
    QTest::newRow("par un contenu seul") << "Bureau"
                                         << "Action" << true;
    QTest::newRow("nom d'une autre rubrique") << "Jeux "
                                              << "Course, divers" << false;
    QTest::newRow("casse différente") << "Jeux"
                                      << "action" << false;
    QTest::newRow("catégorie vide") << "Jeux" << QString() << false;
    QTest::newRow("rubrique vide") << QString() << "Action" << false;
}

void TestModuleArchive::existeCategorie() {
    QFETCH(QString, rubrique);
    QFETCH(QString, categorie);
    QFETCH(bool, existe);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), lignes(tous()));
    QCOMPARE(ModuleArchive::ExisteCategorie(QStringLiteral("a.arv"), rubrique, categorie), existe);
}

// Rows give the names to go to and the expected choices; an empty choisis means the call returns
// false and the lists stay as loaded.
void TestModuleArchive::vaAuResultat_data() {
    QTest::addColumn<QStringList>("noms");
    // What the lists then choose; nothing when the lists stay as they were.
    QTest::addColumn<QStringList>("choisis");
    using R = QStringList;
    const R quake{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake")};
    QTest::newRow("contenu") << quake << quake;
    // With no content name, the catégorie is chosen and no content.
    QTest::newRow("catégorie : aucun contenu choisi")
        << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QString()}
        << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QString()};
    // With only a rubrique given, its first catégorie, Action, is chosen.
    QTest::newRow("rubrique : sa première catégorie")
        << R{QStringLiteral("Jeux"), QString(), QString()}
        << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QString()};
    // Records with a double quote in their bare fields are found by the names as read, quote
    // included.
    const R rubri{QStringLiteral("Ru\"bri"), QStringLiteral("Cat"), QStringLiteral("Cont")};
    QTest::newRow("guillemet dans un champ nu") << rubri << rubri;
    const R trois{QStringLiteral("Gu\"i"), QStringLiteral("Ca\"t"), QStringLiteral("Co\"nt")};
    QTest::newRow("guillemets dans les trois noms") << trois << trois;
    QTest::newRow("casse différente")
        << R{QStringLiteral("Jeux"), QStringLiteral("action"), QStringLiteral("Doom")} << R();
    QTest::newRow("espace de plus")
        << R{QStringLiteral("Jeux "), QStringLiteral("Action"), QStringLiteral("Quake")} << R();
    QTest::newRow("enregistrement absent")
        << R{QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Wolf")} << R();
    QTest::newRow("rubrique vide")
        << R{QString(), QStringLiteral("Action"), QStringLiteral("Doom")} << R();
}

void TestModuleArchive::vaAuResultat() {
    QFETCH(QStringList, noms);
    QFETCH(QStringList, choisis);
    DossierTest dossier;
    // Bare fields keep the double quotes they hold.
    dossier.ecrit(QStringLiteral("a.arv"), lignes(tous()) +
                                               "Ru\"bri,\"Cat\",\"Cont\",\"\",\"\",\"\",\"\"\r\n"
                                               "Gu\"i,Ca\"t , Co\"nt,,,,\r\n");
    {
        ListesEnMemoire listes;
        listes.chemin = dossier.chemin(QStringLiteral("a.arv"));
        QCOMPARE(ModuleArchive::ChargeArchive(listes), ModuleArchive::Chargement::Lue);
        // A snapshot of the lists and choices, to show that a failed go-to changes nothing.
        const auto avant = std::make_pair(listes.listes, listes.choisis);
        QCOMPARE(ModuleArchive::VaAuResultat(listes, noms[0], noms[1], noms[2]),
                 !choisis.isEmpty());
        if (choisis.isEmpty()) {
            QCOMPARE(std::make_pair(listes.listes, listes.choisis), avant);
            return;
        }
        QStringList obtenus;
        // An unchosen list has choice -1, for which texte returns an empty string through
        // QStringList::value, matching QString() in choisis.
        for (auto liste :
             {ListesCatalogue::Rubriques, ListesCatalogue::Categories, ListesCatalogue::Contenus})
            obtenus << listes.texte(liste, listes.choisis[liste]);
        QCOMPARE(obtenus, choisis);
    }
}

// The copy keeps the path with its last three characters replaced by Tmp, as Catalogue gives
// CataloTmp; when that would name the archive itself, ignoring case, ~Tmp is appended instead.
void TestModuleArchive::nomCopieTravail_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("copie");
    QTest::newRow("défaut") << QStringLiteral("Archive.arv") << QStringLiteral("Archive.Tmp");
    QTest::newRow("chemin complet")
        << QStringLiteral("/home/moi/cd.arv") << QStringLiteral("/home/moi/cd.Tmp");
    QTest::newRow("sans extension") << QStringLiteral("Catalogue") << QStringLiteral("CataloTmp");
    QTest::newRow("trois caractères") << QStringLiteral("abc") << QStringLiteral("Tmp");
    QTest::newRow("archive nommée comme sa copie")
        << QStringLiteral("/x/catalogue.Tmp") << QStringLiteral("/x/catalogue.Tmp~Tmp");
    QTest::newRow("à la casse près") << QStringLiteral("cd.tmp") << QStringLiteral("cd.tmp~Tmp");
    QTest::newRow("Tmp seul") << QStringLiteral("Tmp") << QStringLiteral("Tmp~Tmp");
}

void TestModuleArchive::nomCopieTravail() {
    QFETCH(QString, archive);
    QFETCH(QString, copie);
    QCOMPARE(ModuleArchive::NomCopieTravail(archive), copie);
}

// Two characters leave no three to replace, so the call raises AppelIncorrect.
void TestModuleArchive::nomCopieTravailDUnCheminTropCourt() {
    try {
        ModuleArchive::NomCopieTravail(QStringLiteral("ab"));
        QFAIL("un chemin de deux caractères n'a pas de copie de travail");
    } catch (const ErreurRangix& e) {
        QCOMPARE(e.numero(), int(ErreurRangix::AppelIncorrect));
    }
}

namespace {
// The forest many times over, each copy's contents named apart, each
// record's comment as the field's bytes give it.
QByteArray forets(int copies, const QByteArray& commentaire) {
    // Each copy adds its number to the content names so no two copies share a content, and every
    // comment field takes the given bytes inside quotes as they are.
    QByteArray octets;
    for (int copie = 0; copie < copies; ++copie) {
        for (const QStringList& e : Foret) {
            QByteArray ligne;
            for (int i = 0; i < Enregistrement::NombreChamps; ++i) {
                QByteArray champ = e.value(i).toLatin1();
                if (i == 2 && !champ.isEmpty())
                    champ += ' ' + QByteArray::number(copie);
                if (i == 5)
                    champ = commentaire;
                ligne += (i ? ",\"" : "\"") + champ + '"';
            }
            octets += ligne + "\r\n";
        }
    }
    return octets;
}
} // namespace

void TestModuleArchive::uneLectureEnPartiesVautUneLectureDuDebut_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("jointes");
    QTest::newRow("enregistrements du programme") << forets(60, {}) << true;
    // Comments with CR LF, a comma and Latin-1 bytes put line starts inside fields, where a part
    // may begin.
    QTest::newRow("commentaires sur plusieurs lignes")
        << forets(60, "premi\xe8re\r\n,deuxi\xe8me\r\n\r\ntroisi\xe8me") << true;
    QTest::newRow("marque UTF-8") << "\xEF\xBB\xBF" + forets(60, {}) << true;
    // A bare field ending in a quote, then a line end that separates fields:
    // what follows looks like a record's start and is not.
    QByteArray piege;
    // 400 such records; a split of this file may be refused, so not every part count has to
    // succeed.
    for (int i = 0; i < 400; ++i)
        piege +=
            "\"Bois\",\"Pins\",\"P" + QByteArray::number(i) + "\",\"\",\"\",nu\"\r\n\"cd\"\r\n";
    QTest::newRow("champ nu fini par un guillemet") << piege << false;
}

// Read in parts side by side, the archive gives the lists the same names and
// choices as read from its start, or nothing at all.
void TestModuleArchive::uneLectureEnPartiesVautUneLectureDuDebut() {
    QFETCH(QByteArray, octets);
    QFETCH(bool, jointes);
    DossierTest dossier;
    dossier.ecrit(QStringLiteral("a.arv"), octets);
    const QString chemin = dossier.chemin(QStringLiteral("a.arv"));
    // The reference read goes from the file's start with std::nullopt as its second argument and
    // the plain order of texts.
    const LectureCascade::Ordre avant = [](const QString& a, const QString& b) { return a < b; };
    ListesEnMemoire attendu;
    attendu.chemin = chemin;
    LectureCascade(chemin, std::nullopt, avant).remplit(attendu);
    // There must be contents, so the lists compared are not all empty.
    QVERIFY(attendu.nombre(ListesCatalogue::Contenus) > 0);
    // Read from the start, the contents come sorted in the lists' order.
    QCOMPARE(attendu.blocsTries.size(), 1);
    // Sorting the single block with OrdreNoms::trie must leave it unchanged, because reading from
    // the start already delivered it in that order.
    QStringList tries = attendu.blocsTries[0];
    OrdreNoms::trie(tries);
    QCOMPARE(attendu.blocsTries[0], tries);
    int reussies = 0;
    // Each part count from 2 to 7 that enParties accepts must give the same lists, choices,
    // cascades and sorted blocks as the reference.
    for (int parties = 2; parties <= 7; ++parties) {
        auto lecture = LectureCascade::enParties(chemin, avant, parties);
        if (!lecture)
            continue;
        ++reussies;
        ListesEnMemoire obtenu;
        obtenu.chemin = chemin;
        lecture->remplit(obtenu);
        for (int liste = 0; liste < 3; ++liste)
            QCOMPARE(obtenu.listes[liste], attendu.listes[liste]);
        QCOMPARE(obtenu.choisis, attendu.choisis);
        QCOMPARE(obtenu.cascades, attendu.cascades);
        // Each part sorted its share: merged, they are in the same order.
        QCOMPARE(obtenu.blocsTries, attendu.blocsTries);
    }
    // For files of the program's own records, all six part counts must be accepted.
    if (jointes)
        QCOMPARE(reussies, 6);
}

QTEST_GUILESS_MAIN(TestModuleArchive)
#include "TestModuleArchive.moc"
