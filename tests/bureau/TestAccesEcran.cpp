#include "DossierTest.h"
#include "bureau/AccesEcran.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
using Variables = QMap<QString, QString>;
const QStringList Surveillees{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                              QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("WAYLAND_SOCKET"),
                              QStringLiteral("XDG_RUNTIME_DIR")};

// An X display's socket, in the abstract namespace where xcb looks first: it
// takes every connection and closes it at once, as a server that refuses
// the program would.
class ServeurFactice {
public:
    ServeurFactice() {
        for (m_ecran = 4000 + ::getpid() % 1000; m_ecran < 6000; ++m_ecran) {
            m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const QByteArray nom = "/tmp/.X11-unix/X" + QByteArray::number(m_ecran);
            sockaddr_un adresse{};
            adresse.sun_family = AF_UNIX;
            std::memcpy(adresse.sun_path + 1, nom.constData(), size_t(nom.size()));
            const auto taille = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(nom.size()));
            if (!QFile::exists(QString::fromLatin1(nom)) &&
                ::bind(m_fd, reinterpret_cast<sockaddr*>(&adresse), taille) == 0 &&
                ::listen(m_fd, 8) == 0)
                break;
            ::close(m_fd);
            m_fd = -1;
        }
        m_fil = std::thread([this] {
            while (!m_fin) {
                pollfd attente{m_fd, POLLIN, 0};
                if (::poll(&attente, 1, 50) == 1) {
                    const int client = ::accept(m_fd, nullptr, nullptr);
                    if (client >= 0)
                        ::close(client);
                }
            }
        });
    }
    ~ServeurFactice() {
        m_fin = true;
        m_fil.join();
        ::close(m_fd);
    }
    ServeurFactice(const ServeurFactice&) = delete;
    ServeurFactice& operator=(const ServeurFactice&) = delete;

    QString affichage() const { return QStringLiteral(":%1").arg(m_ecran); }

private:
    int m_ecran = 0;
    int m_fd = -1;
    std::atomic<bool> m_fin{false};
    std::thread m_fil;
};

// A display nobody serves: the fake server's, once it has gone.
QString affichageAbsent() {
    return ServeurFactice().affichage();
}

// In the tables, "@" stands for the test's folder, "#X" for a display
// served and "#-" for one that is not.
QString remplace(QString texte, const QString& dossier, const QString& servi,
                 const QString& absent) {
    return texte.replace(QStringLiteral("#X"), servi)
        .replace(QStringLiteral("#-"), absent)
        .replace(QLatin1Char('@'), dossier);
}

// A few megabytes: the working copy is still on its way when Qt gives up.
QByteArray archive() {
    QByteArray octets = DossierTest::ligne({QStringLiteral("Jeux"), {}, {}, {}, {}, {}, {}});
    const QByteArray contenu = DossierTest::ligne({QStringLiteral("Jeux"),
                                                   QStringLiteral("Action"),
                                                   QStringLiteral("Doom"),
                                                   QStringLiteral("doom.exe"),
                                                   QString(200, QLatin1Char('x')),
                                                   {},
                                                   QStringLiteral("CD")});
    octets.reserve(octets.size() + 40000 * contenu.size());
    for (int i = 0; i < 40000; ++i)
        octets += contenu;
    return octets;
}
} // namespace

class TestAccesEcran : public QObject {
    Q_OBJECT
private slots:
    void empechement_data();
    void empechement();
    void sansEcranRienNeResteALArchive_data();
    void sansEcranRienNeResteALArchive();
};

void TestAccesEcran::empechement_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("raison");
    const QString sansX = QStringLiteral("aucun serveur X ne répond sur l'écran « #- »");
    QTest::newRow("offscreen") << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList()
                               << QString();
    QTest::newRow("minimal avec ses options")
        << Variables{{"QT_QPA_PLATFORM", "minimal:enable_fonts"}, {"DISPLAY", "#-"}}
        << QStringList() << QString();
    QTest::newRow("X servi") << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "#X"}}
                             << QStringList() << QString();
    QTest::newRow("X servi, écran 0 de l'hôte unix")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "unix#X.0"}} << QStringList()
        << QString();
    QTest::newRow("X absent") << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "#-"}}
                              << QStringList() << sansX;
    QTest::newRow("X sans DISPLAY") << Variables{{"QT_QPA_PLATFORM", "XCB"}} << QStringList()
                                    << QStringLiteral("DISPLAY n'est pas défini");
    QTest::newRow("DISPLAY illisible")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "ecran"}} << QStringList()
        << QStringLiteral("aucun serveur X ne répond sur l'écran « ecran »");
    // Another machine's display is Qt's to try.
    QTest::newRow("X d'une autre machine")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "ailleurs.invalid:0"}} << QStringList()
        << QString();
    QTest::newRow("Wayland servi") << Variables{{"QT_QPA_PLATFORM", "wayland"},
                                                {"WAYLAND_DISPLAY", "w"},
                                                {"XDG_RUNTIME_DIR", "@"}}
                                   << QStringList() << QString();
    QTest::newRow("Wayland absent")
        << Variables{{"QT_QPA_PLATFORM", "wayland-egl"},
                     {"WAYLAND_DISPLAY", "autre"},
                     {"XDG_RUNTIME_DIR", "@"}}
        << QStringList() << QStringLiteral("aucun serveur Wayland ne répond sur « @/autre »");
    QTest::newRow("Wayland sans dossier")
        << Variables{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}} << QStringList()
        << QStringLiteral("XDG_RUNTIME_DIR n'est pas défini");
    QTest::newRow("l'un ou l'autre, X servi")
        << Variables{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", "#X"}} << QStringList()
        << QString();
    QTest::newRow("l'un ou l'autre, aucun")
        << Variables{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", "#-"}} << QStringList()
        << QStringLiteral("WAYLAND_DISPLAY n'est pas défini ; ") + sansX;
    QTest::newRow("sans choix, Wayland servi")
        << Variables{{"WAYLAND_DISPLAY", "w"}, {"XDG_RUNTIME_DIR", "@"}} << QStringList()
        << QString();
    QTest::newRow("sans choix ni écran")
        << Variables{{"XDG_RUNTIME_DIR", "@"}} << QStringList()
        << QStringLiteral("ni DISPLAY ni WAYLAND_DISPLAY n'est défini");
    QTest::newRow("option -platform")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}} << QStringList{"-platform", "offscreen", "a.arv"}
        << QString();
    QTest::newRow("option --display")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}} << QStringList{"--display", ":0"} << QString();
}

void TestAccesEcran::empechement() {
    QFETCH(Variables, variables);
    QFETCH(QStringList, arguments);
    QFETCH(QString, raison);
    DossierTest dossier;
    const ServeurFactice serveur;
    // A compositor's socket in the test's folder.
    const int wayland = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray nom = QFile::encodeName(dossier.chemin(QStringLiteral("w")));
    std::memcpy(adresse.sun_path, nom.constData(), size_t(nom.size()));
    QVERIFY(::bind(wayland, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0);
    QVERIFY(::listen(wayland, 8) == 0);

    QMap<QString, QByteArray> avant;
    for (const QString& variable : Surveillees) {
        avant[variable] = qgetenv(variable.toLatin1().constData());
        qunsetenv(variable.toLatin1().constData());
    }
    const QString absent = affichageAbsent();
    const auto tel = [&](const QString& texte) {
        return remplace(texte, dossier.chemin(QString()), serveur.affichage(), absent);
    };
    for (auto v = variables.cbegin(); v != variables.cend(); ++v)
        qputenv(v.key().toLatin1().constData(), tel(v.value()).toLocal8Bit());
    const QString vue = AccesEcran::empechement(arguments);
    for (auto v = avant.cbegin(); v != avant.cend(); ++v) {
        if (v.value().isNull())
            qunsetenv(v.key().toLatin1().constData());
        else
            qputenv(v.key().toLatin1().constData(), v.value());
    }
    ::close(wayland);
    QCOMPARE(vue, tel(raison));
}

void TestAccesEcran::sansEcranRienNeResteALArchive_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("ligne");
    const QString debut = QStringLiteral("rangix : impossible d'ouvrir la fenêtre : ");
    QTest::newRow("aucun serveur X")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "#-"}}
        << debut + QStringLiteral("aucun serveur X ne répond sur l'écran « #- ».\n");
    QTest::newRow("aucun écran") << Variables{{"XDG_RUNTIME_DIR", "@"}}
                                 << debut + QStringLiteral(
                                                "ni DISPLAY ni WAYLAND_DISPLAY n'est défini.\n");
    // The server answers, then refuses: Qt gives up once the archive is taken.
    QTest::newRow("Qt renonce") << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "#X"}}
                                << debut + QStringLiteral("Qt n'a pu démarrer aucun affichage.\n");
}

void TestAccesEcran::sansEcranRienNeResteALArchive() {
    QFETCH(Variables, variables);
    QFETCH(QString, ligne);
    const QString rangix = qEnvironmentVariable("RANGIX");
    QVERIFY2(!rangix.isEmpty(), "lancer par ctest, qui nomme le programme");
    DossierTest dossier;
    const QByteArray octets = archive();
    dossier.ecrit(QStringLiteral("cd.arv"), octets);
    const ServeurFactice serveur;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : Surveillees)
        environnement.remove(variable);
    const QString absent = affichageAbsent();
    const auto tel = [&](const QString& texte) {
        return remplace(texte, dossier.chemin(QString()), serveur.affichage(), absent);
    };
    for (auto v = variables.cbegin(); v != variables.cend(); ++v)
        environnement.insert(v.key(), tel(v.value()));
    QProcess programme;
    programme.setProcessEnvironment(environnement);
    programme.setWorkingDirectory(dossier.chemin(QString()));
    programme.start(rangix, {QStringLiteral("cd.arv")});
    QVERIFY(programme.waitForFinished(60000));
    QCOMPARE(programme.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programme.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(programme.readAllStandardError()), tel(ligne));
    QCOMPARE(programme.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(dossier.chemin(QString()))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cd.arv")});
    QVERIFY(dossier.lit(QStringLiteral("cd.arv")) == octets);
}

QTEST_GUILESS_MAIN(TestAccesEcran)
#include "TestAccesEcran.moc"
