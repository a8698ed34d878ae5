#include "bureau/AccesEcran.h"

#include <QByteArray>
#include <QByteArrayList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A server that cannot be asked counts as one that answers: Qt then tries it.
bool repond(int famille, const sockaddr* adresse, socklen_t taille) {
    const int fd = ::socket(famille, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    bool oui = ::connect(fd, adresse, taille) == 0 || errno == EAGAIN;
    if (!oui && errno == EINPROGRESS) {
        // A port of this machine answers at once, or refuses at once.
        pollfd attente{fd, POLLOUT, 0};
        int erreur = 0;
        socklen_t longueur = sizeof erreur;
        oui = ::poll(&attente, 1, 1000) == 1 &&
              ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &longueur) == 0 && erreur == 0;
    }
    ::close(fd);
    return oui;
}

// A socket of the file system or, abstrait, of the abstract namespace.
bool repondLocal(const QByteArray& chemin, bool abstrait) {
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const qsizetype decalage = abstrait ? 1 : 0;
    if (decalage + chemin.size() >= qsizetype(sizeof adresse.sun_path))
        return true;
    std::memcpy(adresse.sun_path + decalage, chemin.constData(), size_t(chemin.size()));
    // An abstract name is told by its length, as xcb gives it.
    const auto taille = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(decalage) +
                                  size_t(chemin.size()) + (abstrait ? 0 : 1));
    return repond(AF_UNIX, reinterpret_cast<const sockaddr*>(&adresse), taille);
}

bool repondIci(int port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<uint16_t>(port));
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(port));
    v6.sin6_addr = in6addr_loopback;
    return repond(AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4) ||
           repond(AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
}

const QString DisplayAbsent = QStringLiteral("DISPLAY n'est pas défini");
const QString WaylandAbsent = QStringLiteral("WAYLAND_DISPLAY n'est pas défini");

// Where xcb would look for the X server of DISPLAY: none when it answers, or
// when it is not on this machine.
std::optional<QString> raisonX() {
    const QByteArray affichage = qgetenv("DISPLAY");
    if (affichage.isEmpty())
        return DisplayAbsent;
    const QString sansServeur = QStringLiteral("aucun serveur X ne répond sur l'écran « %1 »")
                                    .arg(QString::fromLocal8Bit(affichage));
    // A socket's own path (as launchd gives it).
    if (affichage.startsWith('/'))
        return std::nullopt;
    QByteArray protocole;
    QByteArray reste = affichage;
    if (const qsizetype barre = reste.indexOf('/'); barre >= 0) {
        protocole = reste.left(barre);
        reste = reste.mid(barre + 1);
    }
    const qsizetype deuxPoints = reste.lastIndexOf(':');
    if (deuxPoints < 0)
        return sansServeur;
    const QByteArray hote = reste.left(deuxPoints);
    QByteArray numero = reste.mid(deuxPoints + 1);
    if (const qsizetype point = numero.indexOf('.'); point >= 0)
        numero.truncate(point);
    bool lu = false;
    const int ecran = numero.toInt(&lu);
    if (!lu || ecran < 0)
        return sansServeur;
    const bool unix =
        protocole == "unix" || (protocole.isEmpty() && (hote.isEmpty() || hote == "unix"));
    if (!unix)
        return std::nullopt;
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(ecran);
    if (repondLocal(socket, true) || repondLocal(socket, false))
        return std::nullopt;
    // With neither protocol nor host, xcb tries this machine's port too.
    if (protocole.isEmpty() && hote.isEmpty() && ecran <= 65535 - 6000 && repondIci(6000 + ecran))
        return std::nullopt;
    return sansServeur;
}

// Where the Wayland client library would look for the compositor.
std::optional<QString> raisonWayland() {
    if (!qgetenv("WAYLAND_SOCKET").isEmpty())
        return std::nullopt;
    const QByteArray nomme = qgetenv("WAYLAND_DISPLAY");
    const QByteArray nom = nomme.isEmpty() ? QByteArrayLiteral("wayland-0") : nomme;
    QByteArray chemin = nom;
    if (!nom.startsWith('/')) {
        const QByteArray dossier = qgetenv("XDG_RUNTIME_DIR");
        if (dossier.isEmpty())
            return nomme.isEmpty() ? WaylandAbsent
                                   : QStringLiteral("XDG_RUNTIME_DIR n'est pas défini");
        chemin = dossier + '/' + nom;
    }
    if (repondLocal(chemin, false))
        return std::nullopt;
    if (nomme.isEmpty())
        return WaylandAbsent;
    return QStringLiteral("aucun serveur Wayland ne répond sur « %1 »")
        .arg(QString::fromLocal8Bit(chemin));
}
} // namespace

QString AccesEcran::empechement(const QStringList& arguments) {
    // Qt's own options choose the display: Qt alone knows.
    for (const QString& argument : arguments) {
        const QString option =
            argument.startsWith(QStringLiteral("--")) ? argument.mid(1) : argument;
        if (option == QStringLiteral("-platform") || option == QStringLiteral("-display"))
            return {};
    }
    // Without a choice, Qt takes an X server or a Wayland compositor,
    // depending on the session: either will do.
    QByteArrayList plateformes;
    for (const QByteArray& choix : qgetenv("QT_QPA_PLATFORM").split(';')) {
        // Its options follow a colon.
        const qsizetype options = choix.indexOf(':');
        const QByteArray nom = (options < 0 ? choix : choix.left(options)).trimmed().toLower();
        if (!nom.isEmpty())
            plateformes << nom;
    }
    if (plateformes.isEmpty())
        plateformes = {QByteArrayLiteral("xcb"), QByteArrayLiteral("wayland")};
    QStringList raisons;
    for (const QByteArray& plateforme : plateformes) {
        std::optional<QString> raison;
        if (plateforme == "xcb")
            raison = raisonX();
        else if (plateforme.startsWith("wayland"))
            raison = raisonWayland();
        else
            return {};
        if (!raison)
            return {};
        if (!raisons.contains(*raison))
            raisons << *raison;
    }
    if (raisons == QStringList{DisplayAbsent, WaylandAbsent})
        return QStringLiteral("ni DISPLAY ni WAYLAND_DISPLAY n'est défini");
    return raisons.join(QStringLiteral(" ; "));
}

QString AccesEcran::ligne(const QString& raison) {
    return QStringLiteral("rangix : impossible d'ouvrir la fenêtre : %1.\n").arg(raison);
}
