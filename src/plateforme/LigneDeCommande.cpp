#include "plateforme/LigneDeCommande.h"

#include "plateforme/VersionRangix.h"

std::optional<QString> LigneDeCommande::reponseImmediate(const QStringList& arguments) {
    if (arguments.size() != 1)
        return std::nullopt;
    const QString& option = arguments.constFirst();
    if (option == QStringLiteral("--help"))
        return aide();
    if (option == QStringLiteral("--version"))
        return version();
    return std::nullopt;
}

QString LigneDeCommande::version() {
    return QStringLiteral("Rangix " RANGIX_VERSION "\n");
}

QString LigneDeCommande::aide() {
    return QStringLiteral(
        "Usage : rangix [ARCHIVE]\n"
        "Catalogue des contenus de vos CD.\n"
        "\n"
        "  ARCHIVE      le fichier d'archive à ouvrir, créé s'il n'existe pas ;\n"
        "               tout le texte qui suit le nom du programme forme ce chemin.\n"
        "               Par défaut : « Archive.arv », dans le dossier de données de\n"
        "               l'utilisateur, ~/.local/share/Rangix/, quand le programme est\n"
        "               installé ; à côté du programme quand on peut écrire dans son\n"
        "               dossier (un programme construit ou un dossier portable).\n"
        "               Une archive qui ne peut pas être ouverte est nommée dans un\n"
        "               message, puis Rangix ouvre l'archive par défaut.\n"
        "  --help       affiche cette aide et quitte\n"
        "  --version    affiche la version et quitte\n");
}
