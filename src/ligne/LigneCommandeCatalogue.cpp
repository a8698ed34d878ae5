#include "ligne/LigneCommandeCatalogue.h"

#include "archive/AvantLecture.h"
#include "archive/BorneLecture.h"
#include "archive/CodageArchive.h"
#include "archive/CompteurArchive.h"
#include "archive/ExamenArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureEnParties.h"
#include "archive/ModuleArchive.h"
#include "archive/ReparationArchive.h"
#include "archive/SessionArchive.h"
#include "archive/VerrouArchive.h"
#include "disque/DatesLocales.h"
#include "disque/ExplorateurDisque.h"
#include "disque/PropositionImport.h"
#include "disque/TexteImport.h"
#include "exportation/ExportCatalogue.h"
#include "exportation/ExportFichier.h"
#include "importations/ColonnesCsv.h"
#include "importations/Correspondance.h"
#include "importations/ExistantArchive.h"
#include "importations/LecteurCsv.h"
#include "importations/LignesImport.h"
#include "importations/SourceCatalogue.h"
#include "ligne/ListesLigne.h"
#include "plateforme/ErreurRangix.h"
#include "plateforme/ServicesFichiers.h"
#include "plateforme/VersionRangix.h"
#include "recherche/ResultatsApprofondis.h"
#include "recherche/ResultatsRecherche.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString Programme = QStringLiteral("rangix-cli");

const QStringList Verbes{
    QStringLiteral("chercher"), QStringLiteral("debut"),    QStringLiteral("lister"),
    QStringLiteral("compter"),  QStringLiteral("exporter"), QStringLiteral("importer"),
    QStringLiteral("verifier"), QStringLiteral("reparer"),
};

// Every verb takes these.
const QStringList OptionsCommunes{QStringLiteral("--archive"), QStringLiteral("--format"),
                                  QStringLiteral("--code")};
const QStringList OptionsAValeur{
    QStringLiteral("--archive"),       QStringLiteral("--format"),   QStringLiteral("--code"),
    QStringLiteral("--champs"),        QStringLiteral("--rubrique"), QStringLiteral("--categorie"),
    QStringLiteral("--contenu"),       QStringLiteral("--cd"),       QStringLiteral("--depuis"),
    QStringLiteral("--categorie-par"), QStringLiteral("--colonne"),  QStringLiteral("--separateur"),
    QStringLiteral("--encodage"),
};
// Options that may come more than once, each time with a value.
const QStringList OptionsRepetees{QStringLiteral("--colonne")};
const QStringList Drapeaux{QStringLiteral("--help"), QStringLiteral("--version"),
                           QStringLiteral("--par-entree"), QStringLiteral("--translitterer")};
// What importer takes only with --depuis, and what it refuses with it.
const QStringList OptionsCatalogue{QStringLiteral("--categorie-par"),
                                   QStringLiteral("--translitterer"), QStringLiteral("--colonne"),
                                   QStringLiteral("--separateur"), QStringLiteral("--encodage")};
// What only a CSV file takes.
const QStringList OptionsCsv{QStringLiteral("--colonne"), QStringLiteral("--separateur"),
                             QStringLiteral("--encodage")};

// The options of each verb beyond the common ones, and how many values it takes.
struct Forme {
    QStringList options;
    int minimum = 0;
    int maximum = 0;
    const char* valeurs = "";
};
Forme forme(const QString& verbe) {
    if (verbe == u"chercher")
        return {{QStringLiteral("--champs")}, 1, 1, "TEXTE"};
    if (verbe == u"debut")
        return {{QStringLiteral("--rubrique"), QStringLiteral("--categorie"),
                 QStringLiteral("--contenu")},
                0,
                0,
                ""};
    if (verbe == u"lister")
        return {{}, 0, 2, "[RUBRIQUE [CATÉGORIE]]"};
    if (verbe == u"exporter")
        return {{}, 0, 1, "[FICHIER|-]"};
    if (verbe == u"importer")
        return {{QStringLiteral("--rubrique"), QStringLiteral("--categorie"),
                 QStringLiteral("--cd"), QStringLiteral("--par-entree"), QStringLiteral("--depuis"),
                 QStringLiteral("--categorie-par"), QStringLiteral("--translitterer"),
                 QStringLiteral("--colonne"), QStringLiteral("--separateur"),
                 QStringLiteral("--encodage")},
                1,
                1,
                "DOSSIER | importer --depuis FORMAT FICHIER"};
    return {};
}

// A record's seven fields, in the archive's order, as the columns are named.
const QStringList ColonnesEnregistrement{
    QStringLiteral("rubrique"),    QStringLiteral("categorie"), QStringLiteral("contenu"),
    QStringLiteral("ouvrir_avec"), QStringLiteral("fichier"),   QStringLiteral("commentaire"),
    QStringLiteral("cd"),
};

// The fields chercher may look in, by the names --champs takes.
std::optional<unsigned> champ(const QString& nom) {
    if (nom == u"rubrique")
        return ResultatsApprofondis::ChampRubrique;
    if (nom == u"categorie" || nom == u"catégorie")
        return ResultatsApprofondis::ChampCategorie;
    if (nom == u"contenu")
        return ResultatsApprofondis::ChampContenu;
    if (nom == u"commentaire")
        return ResultatsApprofondis::ChampCommentaire;
    if (nom == u"cd")
        return ResultatsApprofondis::ChampNomCd;
    if (nom == u"fichier")
        return ResultatsApprofondis::ChampNomFichier;
    return std::nullopt;
}
constexpr unsigned TousLesChamps =
    ResultatsApprofondis::ChampRubrique | ResultatsApprofondis::ChampCategorie |
    ResultatsApprofondis::ChampContenu | ResultatsApprofondis::ChampCommentaire |
    ResultatsApprofondis::ChampNomCd | ResultatsApprofondis::ChampNomFichier;

QString guillemets(const QString& texte) {
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

// Why the file named cannot be read as a catalogue of the format, or an empty text.
QString refusFichier(const QString& fichier, SourceCatalogue::Format format) {
    if (!QFileInfo::exists(fichier))
        return QStringLiteral("le fichier %1 n'existe pas").arg(guillemets(fichier));
    if (QFileInfo(fichier).isDir())
        return QStringLiteral("%1 est un dossier, pas un catalogue %2")
            .arg(guillemets(fichier), SourceCatalogue::libelle(format));
    if (const auto refus = SourceCatalogue::pasUneSource(fichier))
        return refus->description();
    return QString();
}

// A reader's message, and that nothing was written. The readers' messages
// are sentences.
QString rienEcrit(const ErreurRangix& e) {
    return e.description() + (e.description().endsWith(QLatin1Char('.'))
                                  ? QStringLiteral(" Rien n'a été écrit.")
                                  : QStringLiteral(" ; rien n'a été écrit"));
}

// The columns a name given on the command line means: the same name, else
// the same but for case and spaces, else "#3", the third one.
QList<int> colonnesNommees(const QStringList& colonnes, const QString& nom) {
    QList<int> trouvees;
    for (int i = 0; i < colonnes.size(); ++i)
        if (colonnes.at(i) == nom)
            trouvees << i;
    if (!trouvees.isEmpty())
        return trouvees;
    for (int i = 0; i < colonnes.size(); ++i)
        if (colonnes.at(i).trimmed().compare(nom.trimmed(), Qt::CaseInsensitive) == 0)
            trouvees << i;
    if (!trouvees.isEmpty() || !nom.startsWith(QLatin1Char('#')))
        return trouvees;
    bool ok = false;
    const int numero = nom.mid(1).toInt(&ok);
    if (ok && numero >= 1 && numero <= colonnes.size())
        trouvees << numero - 1;
    return trouvees;
}
} // namespace

LigneCommandeCatalogue::LigneCommandeCatalogue(QIODevice& sortie, QIODevice& erreurs)
    : m_sortie(sortie), m_erreurs(erreurs) {}

QString LigneCommandeCatalogue::version() {
    return QStringLiteral("rangix-cli (Rangix) " RANGIX_VERSION "\n");
}

QString LigneCommandeCatalogue::aide() {
    return QStringLiteral(
        "Usage : rangix-cli VERBE [OPTIONS] [ARGUMENTS]\n"
        "Le catalogue de Rangix depuis un terminal.\n"
        "\n"
        "Verbes :\n"
        "  chercher TEXTE [--champs rubrique,categorie,contenu,commentaire,cd,fichier]\n"
        "      les enregistrements dont un champ contient le texte, majuscules et\n"
        "      minuscules confondues, dans l'ordre de l'archive, comme la recherche\n"
        "      approfondie\n"
        "  debut [--rubrique DÉBUT] [--categorie DÉBUT] [--contenu DÉBUT]\n"
        "      les noms qui commencent par ces textes, comme la recherche rapide\n"
        "  lister [RUBRIQUE [CATÉGORIE]]\n"
        "      les rubriques, les catégories d'une rubrique ou les contenus d'une\n"
        "      catégorie, dans l'ordre de la fenêtre principale\n"
        "  compter\n"
        "      le nombre de rubriques, de catégories et de contenus\n"
        "  exporter --format csv|json|html [FICHIER|-]\n"
        "      tout le catalogue, dans le fichier ou sur la sortie standard\n"
        "  importer DOSSIER --rubrique R --categorie C [--cd NOM] [--par-entree]\n"
        "      un contenu par fichier du dossier (ou par entrée avec --par-entree)\n"
        "      ajouté à la catégorie, en une seule écriture\n"
        "  importer --depuis cdcat|gocatcli|catcli|vvv|wii FICHIER --rubrique R\n"
        "           [--categorie C | --categorie-par disque|source|dossier]\n"
        "           [--par-entree] [--translitterer]\n"
        "      le catalogue d'un autre programme, un contenu par fichier (ou par\n"
        "      entrée à la racine d'un disque), ajouté en une seule écriture\n"
        "  importer --depuis csv FICHIER --colonne contenu=COLONNE\n"
        "           --colonne cd=COLONNE | --cd NOM\n"
        "           --colonne rubrique=COLONNE | --rubrique R\n"
        "           --colonne categorie=COLONNE | --categorie C\n"
        "           [--colonne ouvrir_avec|fichier|commentaire=COLONNE]\n"
        "           [--separateur virgule|point-virgule|tabulation]\n"
        "           [--encodage utf-8|windows-1252|latin-1] [--translitterer]\n"
        "      un CSV avec une ligne d'en-têtes, un contenu par ligne ; une COLONNE\n"
        "      se nomme par son en-tête ou par son numéro (#3)\n"
        "  verifier\n"
        "      lit toute l'archive et dit où elle cesse d'être dans la forme\n"
        "      qu'écrit Rangix, et combien d'enregistrements entiers précèdent\n"
        "  reparer\n"
        "      remplace une archive endommagée par ses enregistrements entiers, avant\n"
        "      et après chaque endroit abîmé, dit ce qui est laissé de côté et garde\n"
        "      l'originale telle quelle sous ARCHIVE.endommagee\n"
        "\n"
        "Options :\n"
        "  --archive FICHIER   l'archive à lire ; par défaut, celle qu'ouvre Rangix\n"
        "  --format FORMAT     tsv (par défaut), csv ou json\n"
        "  --code CODE         utf-8 (par défaut) ou cp1252, les octets de l'archive\n"
        "  --help              affiche cette aide et quitte\n"
        "  --version           affiche la version et quitte\n"
        "\n"
        "Code de sortie : 0 trouvé, 1 rien trouvé, 2 erreur, 3 écrit mais le disque n'a pas\n"
        "confirmé que l'écriture survivrait à une coupure de courant (importer, exporter,\n"
        "reparer) ; pour reparer, 0 réparée, 1 rien à réparer.\n");
}

void LigneCommandeCatalogue::dit(QIODevice& ou, const QString& texte) {
    ou.write(texte.toUtf8());
}

int LigneCommandeCatalogue::erreur(const QString& message) {
    dit(m_erreurs, Programme + QStringLiteral(" : ") + message + QLatin1Char('\n'));
    return Erreur;
}

std::optional<LigneCommandeCatalogue::Demande>
LigneCommandeCatalogue::analyse(const QStringList& arguments) {
    Demande demande;
    bool finOptions = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (finOptions || argument == u"-" || !argument.startsWith(QLatin1Char('-'))) {
            if (demande.verbe.isEmpty())
                demande.verbe = argument;
            else
                demande.valeurs << argument;
            continue;
        }
        if (argument == u"--") {
            finOptions = true;
            continue;
        }
        const qsizetype egal = argument.indexOf(QLatin1Char('='));
        const QString nom = egal < 0 ? argument : argument.left(egal);
        if (OptionsAValeur.contains(nom)) {
            if (egal < 0 && i + 1 >= arguments.size()) {
                erreur(QStringLiteral("l'option %1 attend une valeur").arg(nom));
                return std::nullopt;
            }
            demande.options[nom] = egal < 0 ? arguments[++i] : argument.mid(egal + 1);
            if (OptionsRepetees.contains(nom))
                demande.repetees[nom] << demande.options[nom];
        } else if (Drapeaux.contains(nom) && egal < 0) {
            demande.drapeaux << nom;
        } else {
            erreur(QStringLiteral("option inconnue : %1 (voir rangix-cli --help)").arg(argument));
            return std::nullopt;
        }
    }
    if (demande.drapeaux.contains(QStringLiteral("--help")) ||
        demande.drapeaux.contains(QStringLiteral("--version")))
        return demande;
    if (demande.verbe.isEmpty()) {
        erreur(QStringLiteral("un verbe est attendu : %1 (voir rangix-cli --help)")
                   .arg(Verbes.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    if (!Verbes.contains(demande.verbe)) {
        erreur(QStringLiteral("verbe inconnu : %1 (voir rangix-cli --help)")
                   .arg(guillemets(demande.verbe)));
        return std::nullopt;
    }
    const Forme f = forme(demande.verbe);
    QStringList options = demande.options.keys();
    options << demande.drapeaux.values();
    for (const QString& option : options) {
        if (!OptionsCommunes.contains(option) && !f.options.contains(option)) {
            erreur(QStringLiteral("l'option %1 ne va pas avec le verbe %2")
                       .arg(option, demande.verbe));
            return std::nullopt;
        }
    }
    if (demande.valeurs.size() < f.minimum || demande.valeurs.size() > f.maximum) {
        erreur(f.maximum == 0
                   ? QStringLiteral("le verbe %1 ne prend pas d'argument : %2 est de trop")
                         .arg(demande.verbe, guillemets(demande.valeurs.value(0)))
                   : QStringLiteral("usage : rangix-cli %1 %2").arg(demande.verbe, f.valeurs));
        return std::nullopt;
    }
    return demande;
}

bool LigneCommandeCatalogue::representable(const QString& texte, const QString& quoi) {
    for (const char32_t c : texte.toUcs4()) {
        if (!CodageArchive::represente(c)) {
            erreur(QStringLiteral("%1 contient le caractère %2, qu'une archive (Windows-1252) ne "
                                  "peut pas contenir")
                       .arg(quoi, guillemets(QString::fromUcs4(&c, 1))));
            return false;
        }
    }
    return true;
}

QString LigneCommandeCatalogue::archive(const Demande& demande, bool ecriture) {
    const auto nommee = demande.options.constFind(QStringLiteral("--archive"));
    if (nommee != demande.options.cend() && nommee->isEmpty()) {
        erreur(QStringLiteral("l'option --archive attend un nom de fichier"));
        return {};
    }
    const QString chemin = SessionArchive::archiveDemandee(
        nommee == demande.options.cend() ? QStringList() : QStringList{*nommee});
    if (!QFileInfo::exists(chemin)) {
        erreur(QStringLiteral("l'archive %1 n'existe pas").arg(guillemets(chemin)));
        return {};
    }
    if (ServicesFichiers::autreQuUnFichier(chemin)) {
        erreur(QStringLiteral("%1 n'est pas un fichier d'archive").arg(guillemets(chemin)));
        return {};
    }
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), (ecriture ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        erreur(QStringLiteral("l'archive ne peut pas être %1 : %2")
                   .arg(ecriture ? QStringLiteral("écrite") : QStringLiteral("lue"),
                        ErreurRangix::depuisErrno(errno, chemin).description()));
        return {};
    }
    ::close(fd);
    if (!ecriture)
        avantLecture(chemin, false);
    return chemin;
}

bool LigneCommandeCatalogue::avantLecture(const QString& chemin, bool ecriture) {
    // Whoever writes holds the archive's lock: only a reader needs the bound.
    const AvantLecture::Issue issue = AvantLecture::prepare(chemin, !ecriture);
    if (issue.retires && *issue.retires > 0)
        dit(m_erreurs,
            Programme +
                QStringLiteral(" : une écriture dans l'archive %1 a été interrompue (programme "
                               "arrêté ou coupure de courant) ; l'archive a été remise comme "
                               "avant cette écriture : %2\n")
                    .arg(guillemets(chemin),
                         *issue.retires == 1 ? QStringLiteral("1 enregistrement a été retiré")
                                             : QStringLiteral("%1 enregistrements ont été retirés")
                                                   .arg(*issue.retires)));
    if (!issue.echec.isEmpty()) {
        if (ecriture) {
            erreur(QStringLiteral("une écriture interrompue dans l'archive %1 n'a pas pu être "
                                  "défaite (%2) ; rien n'a été écrit")
                       .arg(guillemets(chemin), issue.echec));
            return false;
        }
        dit(m_erreurs, Programme + QStringLiteral(" : une écriture interrompue dans l'archive %1 "
                                                  "n'a pas pu être défaite (%2) : seuls les "
                                                  "enregistrements d'avant cette écriture sont "
                                                  "lus\n")
                                       .arg(guillemets(chemin), issue.echec));
    } else if (issue.ecritureEnCours) {
        dit(m_erreurs, Programme + QStringLiteral(" : un autre programme écrit dans l'archive %1 "
                                                  ": seuls les enregistrements d'avant cette "
                                                  "écriture sont lus\n")
                                       .arg(guillemets(chemin)));
    }
    return true;
}

std::optional<SortieLigne::Format> LigneCommandeCatalogue::format(const Demande& demande) {
    const QString nom = demande.options.value(QStringLiteral("--format"), QStringLiteral("tsv"));
    if (nom == u"tsv")
        return SortieLigne::Format::Tsv;
    if (nom == u"csv")
        return SortieLigne::Format::Csv;
    if (nom == u"json")
        return SortieLigne::Format::Json;
    erreur(QStringLiteral("format inconnu : %1 ; tsv, csv ou json").arg(guillemets(nom)));
    return std::nullopt;
}

std::optional<SortieLigne::Code> LigneCommandeCatalogue::code(const Demande& demande) {
    const QString nom =
        demande.options.value(QStringLiteral("--code"), QStringLiteral("utf-8")).toLower();
    std::optional<SortieLigne::Code> code;
    if (nom == u"utf-8" || nom == u"utf8")
        code = SortieLigne::Code::Utf8;
    else if (nom == u"cp1252" || nom == u"windows-1252")
        code = SortieLigne::Code::Cp1252;
    if (!code) {
        erreur(QStringLiteral("code inconnu : %1 ; utf-8 ou cp1252").arg(guillemets(nom)));
        return std::nullopt;
    }
    if (*code == SortieLigne::Code::Cp1252 &&
        demande.options.value(QStringLiteral("--format")) == u"json") {
        erreur(QStringLiteral("le JSON s'écrit en UTF-8 : --code cp1252 ne va pas avec --format "
                              "json"));
        return std::nullopt;
    }
    return code;
}

std::optional<LigneCommandeCatalogue::Lecture>
LigneCommandeCatalogue::lecture(const Demande& demande) {
    const auto f = format(demande);
    if (!f)
        return std::nullopt;
    const auto c = code(demande);
    if (!c)
        return std::nullopt;
    const QString chemin = archive(demande);
    if (chemin.isEmpty())
        return std::nullopt;
    return Lecture{*f, *c, chemin};
}

int LigneCommandeCatalogue::execute(const QStringList& arguments) {
    const auto demande = analyse(arguments);
    if (!demande)
        return Erreur;
    if (demande->drapeaux.contains(QStringLiteral("--help"))) {
        dit(m_sortie, aide());
        return Trouve;
    }
    if (demande->drapeaux.contains(QStringLiteral("--version"))) {
        dit(m_sortie, version());
        return Trouve;
    }
    const QString& verbe = demande->verbe;
    // A bound is this run's: a file made later under the same inode is another.
    const struct Leve {
        ~Leve() { BorneLecture::leve(); }
    } leve;
    try {
        if (verbe == u"chercher")
            return chercher(*demande);
        if (verbe == u"debut")
            return debut(*demande);
        if (verbe == u"lister")
            return lister(*demande);
        if (verbe == u"compter")
            return compter(*demande);
        if (verbe == u"exporter")
            return exporter(*demande);
        if (verbe == u"importer")
            return importer(*demande);
        if (verbe == u"reparer")
            return reparer(*demande);
        return verifier(*demande);
    } catch (const ErreurRangix& e) {
        erreur(e.description());
        // Written whole: only the disk's word on it is missing.
        return e.ecritureFaite() ? NonConfirme : Erreur;
    } catch (const std::exception& e) {
        return erreur(QString::fromLocal8Bit(e.what()));
    }
}

int LigneCommandeCatalogue::chercher(const Demande& demande) {
    const QString& texte = demande.valeurs.constFirst();
    if (!representable(texte, QStringLiteral("le texte cherché")))
        return Erreur;
    unsigned champs = TousLesChamps;
    if (demande.options.contains(QStringLiteral("--champs"))) {
        champs = 0;
        for (const QString& nom : demande.options.value(QStringLiteral("--champs"))
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto c = champ(nom.trimmed());
            if (!c)
                return erreur(QStringLiteral("champ inconnu : %1 ; rubrique, categorie, contenu, "
                                             "commentaire, cd ou fichier")
                                  .arg(guillemets(nom)));
            champs |= *c;
        }
        if (champs == 0)
            return erreur(QStringLiteral("--champs attend au moins un champ"));
    }
    const auto lu = lecture(demande);
    if (!lu)
        return Erreur;
    const QString& chemin = lu->archive;

    const ResultatsApprofondis resultats = ResultatsApprofondis::cherche(chemin, texte, champs);
    SortieLigne sortie(m_sortie, lu->format, lu->code);
    sortie.commence(ColonnesEnregistrement);
    qsizetype trouves = 0;
    resultats.parcourt([&](const LecteurArchive::ChampsBruts& bruts) {
        sortie.ligne(bruts);
        ++trouves;
    });
    if (!sortie.termine())
        return erreur(QStringLiteral("la sortie ne peut pas être écrite"));
    if (resultats.erreur())
        return erreur(*resultats.erreur());
    return trouves > 0 ? Trouve : RienTrouve;
}

int LigneCommandeCatalogue::debut(const Demande& demande) {
    const std::array<QString, 3> debuts{demande.options.value(QStringLiteral("--rubrique")),
                                        demande.options.value(QStringLiteral("--categorie")),
                                        demande.options.value(QStringLiteral("--contenu"))};
    for (const QString& texte : debuts) {
        if (!representable(texte, QStringLiteral("le début cherché")))
            return Erreur;
    }
    const auto lu = lecture(demande);
    if (!lu)
        return Erreur;
    const QString& chemin = lu->archive;
    const std::atomic<bool> jamais{false};
    const auto resultats = ResultatsRecherche::filtre(chemin, debuts, jamais);
    SortieLigne sortie(m_sortie, lu->format, lu->code);
    sortie.commence(ColonnesEnregistrement.mid(0, 3));
    for (qsizetype i = 0; i < resultats->nombre(); ++i) {
        const auto noms = resultats->noms(i);
        sortie.ligne({noms[0], noms[1], noms[2]});
    }
    if (!sortie.termine())
        return erreur(QStringLiteral("la sortie ne peut pas être écrite"));
    if (resultats->erreur())
        return erreur(*resultats->erreur());
    return resultats->nombre() > 0 ? Trouve : RienTrouve;
}

int LigneCommandeCatalogue::lister(const Demande& demande) {
    const QStringList quoi{QStringLiteral("la rubrique"), QStringLiteral("la catégorie")};
    for (qsizetype i = 0; i < demande.valeurs.size(); ++i) {
        if (!representable(demande.valeurs[i], quoi[i]))
            return Erreur;
    }
    const auto lu = lecture(demande);
    if (!lu)
        return Erreur;
    const QString& chemin = lu->archive;
    ListesLigne listes(chemin);
    ListesCatalogue::Liste liste = ListesCatalogue::Rubriques;
    if (demande.valeurs.isEmpty()) {
        ModuleArchive::RemplitRubriques(listes);
    } else if (demande.valeurs.size() == 1) {
        liste = ListesCatalogue::Categories;
        ModuleArchive::RemplitCategories(listes, demande.valeurs[0]);
    } else {
        liste = ListesCatalogue::Contenus;
        ModuleArchive::RemplitContenus(listes, demande.valeurs[0], demande.valeurs[1]);
    }
    SortieLigne sortie(m_sortie, lu->format, lu->code);
    sortie.commence({ColonnesEnregistrement[liste]});
    for (const QString& nom : listes.noms(liste))
        sortie.ligne({nom});
    if (!sortie.termine())
        return erreur(QStringLiteral("la sortie ne peut pas être écrite"));
    return listes.noms(liste).isEmpty() ? RienTrouve : Trouve;
}

int LigneCommandeCatalogue::compter(const Demande& demande) {
    const auto lu = lecture(demande);
    if (!lu)
        return Erreur;
    const QString& chemin = lu->archive;
    const CompteurArchive compte = CompteurArchive::compte(chemin);
    SortieLigne sortie(m_sortie, lu->format, lu->code);
    sortie.nombres({QStringLiteral("rubriques"), QStringLiteral("categories"),
                    QStringLiteral("contenus"), QStringLiteral("total")},
                   {compte.rubriques, compte.categories, compte.contenus, compte.total()});
    if (!sortie.termine())
        return erreur(QStringLiteral("la sortie ne peut pas être écrite"));
    return compte.total() > 0 ? Trouve : RienTrouve;
}

int LigneCommandeCatalogue::exporter(const Demande& demande) {
    const QString nom = demande.options.value(QStringLiteral("--format"));
    if (nom.isEmpty())
        return erreur(QStringLiteral("exporter demande --format csv, json ou html"));
    const auto format = ExportCatalogue::format(nom);
    if (!format)
        return erreur(QStringLiteral("format d'export inconnu : %1 ; csv, json ou html")
                          .arg(guillemets(nom)));
    if (demande.options.contains(QStringLiteral("--code")))
        return erreur(QStringLiteral("l'export s'écrit toujours en UTF-8 : --code ne va pas avec "
                                     "exporter"));
    const QString cible = demande.valeurs.value(0, QStringLiteral("-"));
    // Named before the archive is read: a relative name is the current folder's.
    const QString fichier = cible == u"-" ? QString() : QDir::current().absoluteFilePath(cible);
    const QString chemin = archive(demande);
    if (chemin.isEmpty())
        return Erreur;
    if (fichier.isEmpty()) {
        QString raison;
        if (!ExportCatalogue::exporte(chemin, *format, m_sortie, &raison))
            return erreur(raison);
        return Trouve;
    }
    // The archive itself, a folder or a disk is refused; a FIFO or a device
    // takes the stream in place; a file appears whole or not at all.
    try {
        ExportFichier sortie(chemin, fichier);
        sortie.exporte(*format);
        sortie.valide();
    } catch (const ErreurRangix& e) {
        erreur(e.description());
        return e.ecritureFaite() ? NonConfirme : Erreur;
    }
    return Trouve;
}

int LigneCommandeCatalogue::importer(const Demande& demande) {
    if (demande.options.contains(QStringLiteral("--depuis")))
        return importerCatalogue(demande);
    for (const QString& option : OptionsCatalogue)
        if (demande.options.contains(option) || demande.drapeaux.contains(option))
            return erreur(QStringLiteral("l'option %1 ne va qu'avec --depuis").arg(option));
    const QString rubrique = demande.options.value(QStringLiteral("--rubrique"));
    const QString categorie = demande.options.value(QStringLiteral("--categorie"));
    if (rubrique.isEmpty() || categorie.isEmpty())
        return erreur(QStringLiteral("importer demande --rubrique et --categorie"));
    const std::array<std::pair<QString, QString>, 3> textes{
        {{rubrique, QStringLiteral("la rubrique")},
         {categorie, QStringLiteral("la catégorie")},
         {demande.options.value(QStringLiteral("--cd")), QStringLiteral("le nom du CD")}}};
    for (const auto& [texte, quoi] : textes) {
        if (!representable(texte, quoi))
            return Erreur;
        if (const QString refus = TexteImport::refus(texte, quoi); !refus.isEmpty())
            return erreur(refus);
    }
    const QString dossier = demande.valeurs.constFirst();
    if (!QFileInfo::exists(dossier))
        return erreur(QStringLiteral("le dossier %1 n'existe pas").arg(guillemets(dossier)));
    if (!QFileInfo(dossier).isDir())
        return erreur(QStringLiteral("%1 n'est pas un dossier").arg(guillemets(dossier)));
    // Resolved before anything moves the current folder.
    const PropositionImport::Source source = PropositionImport::source(dossier);
    const QString chemin = archive(demande, true);
    if (chemin.isEmpty())
        return Erreur;

    const auto prise = verrou(chemin);
    if (!prise)
        return Erreur;
    const QString rien = QStringLiteral(" ; rien n'a été écrit");
    if (!ModuleArchive::ExisteCategorie(chemin, rubrique, categorie))
        return erreur(QStringLiteral("l'archive n'a pas de catégorie %1 dans la rubrique %2")
                          .arg(guillemets(categorie), guillemets(rubrique)) +
                      rien);

    ExplorateurDisque explorateur(source.dossier);
    explorateur.explore();
    if (explorateur.racineIllisible())
        return erreur(
            QStringLiteral("le dossier %1 ne peut pas être lu").arg(guillemets(source.dossier)) +
            rien);
    for (const QString& illisible : explorateur.illisibles())
        dit(m_erreurs, Programme + QStringLiteral(" : dossier illisible laissé de côté : ") +
                           TexteImport::nomFichier(source.prefixe + illisible) + QLatin1Char('\n'));

    QList<PropositionImport::Ligne> lignes = PropositionImport::lignes(
        explorateur, !demande.drapeaux.contains(QStringLiteral("--par-entree")), source.prefixe);
    ListesLigne listes(chemin);
    ModuleArchive::RemplitContenus(listes, rubrique, categorie);
    const QStringList& contenus = listes.noms(ListesCatalogue::Contenus);
    for (PropositionImport::Ligne& ligne : lignes)
        ligne.coche = true;
    PropositionImport::evalue(lignes, QSet<QString>(contenus.begin(), contenus.end()));

    const QString cd = demande.options.value(QStringLiteral("--cd"), source.nomCd);
    QList<Enregistrement> enregistrements;
    enregistrements.reserve(lignes.size());
    DatesLocales dates;
    for (const PropositionImport::Ligne& ligne : lignes) {
        if (ligne.coche)
            enregistrements << PropositionImport::enregistrement(ligne, rubrique, categorie, cd,
                                                                 dates);
        else
            laisse(ligne.raison, ligne.nom, ligne.nomFichier);
    }
    const qsizetype nombre = enregistrements.size();
    return ajoute(enregistrements, chemin,
                  QStringLiteral("%1 %2 dans %3 › %4, CD %5\n")
                      .arg(nombre)
                      .arg(nombre < 2 ? QStringLiteral("contenu importé")
                                      : QStringLiteral("contenus importés"))
                      .arg(guillemets(rubrique), guillemets(categorie), guillemets(cd)));
}

int LigneCommandeCatalogue::importerCatalogue(const Demande& demande) {
    const QString depuis = demande.options.value(QStringLiteral("--depuis"));
    const auto format = SourceCatalogue::source(depuis);
    if (!format)
        return erreur(QStringLiteral("format de catalogue inconnu : %1 ; cdcat, gocatcli, catcli, "
                                     "vvv, wii ou csv")
                          .arg(guillemets(depuis)));
    if (*format == SourceCatalogue::Csv)
        return importerCsv(demande, QDir::current().absoluteFilePath(demande.valeurs.constFirst()));
    for (const QString& option : OptionsCsv)
        if (demande.options.contains(option))
            return erreur(QStringLiteral("l'option %1 ne va qu'avec --depuis csv").arg(option));
    if (demande.options.contains(QStringLiteral("--cd")))
        return erreur(QStringLiteral("l'option --cd ne va pas avec --depuis : chaque disque du "
                                     "catalogue donne son nom de CD"));
    Correspondance correspondance;
    correspondance.rubrique = demande.options.value(QStringLiteral("--rubrique"));
    correspondance.parFichier = !demande.drapeaux.contains(QStringLiteral("--par-entree"));
    if (correspondance.rubrique.isEmpty())
        return erreur(QStringLiteral("importer --depuis demande --rubrique"));
    const auto fixe = demande.options.constFind(QStringLiteral("--categorie"));
    const auto par = demande.options.constFind(QStringLiteral("--categorie-par"));
    if (fixe != demande.options.cend() && par != demande.options.cend())
        return erreur(QStringLiteral("--categorie et --categorie-par s'excluent : une catégorie "
                                     "pour tout, ou une par disque, source ou dossier"));
    QList<std::pair<QString, QString>> textes{
        {correspondance.rubrique, QStringLiteral("la rubrique")}};
    if (fixe != demande.options.cend()) {
        if (fixe->isEmpty())
            return erreur(QStringLiteral("l'option --categorie attend un nom de catégorie"));
        correspondance.categorie = Correspondance::Categorie::Fixe;
        correspondance.categorieFixe = *fixe;
        textes.append({*fixe, QStringLiteral("la catégorie")});
    } else if (par != demande.options.cend()) {
        if (*par == u"disque")
            correspondance.categorie = Correspondance::Categorie::NomDuDisque;
        else if (*par == u"source")
            correspondance.categorie = Correspondance::Categorie::CategorieSource;
        else if (*par == u"dossier")
            correspondance.categorie = Correspondance::Categorie::PremierDossier;
        else
            return erreur(QStringLiteral("--categorie-par attend disque, source ou dossier, pas %1")
                              .arg(guillemets(*par)));
    }
    for (const auto& [texte, quoi] : textes) {
        if (!representable(texte, quoi))
            return Erreur;
        if (const QString refus = TexteImport::refus(texte, quoi); !refus.isEmpty())
            return erreur(refus);
    }
    // Named before the archive is read: a relative name is the current folder's.
    const QString fichier = QDir::current().absoluteFilePath(demande.valeurs.constFirst());
    if (const QString refus = refusFichier(fichier, *format); !refus.isEmpty())
        return erreur(refus);
    const QString chemin = archive(demande, true);
    if (chemin.isEmpty())
        return Erreur;
    // Read before the lock is taken: a window opened meanwhile waits less.
    std::shared_ptr<const CatalogueImporte> catalogue;
    try {
        catalogue =
            std::make_shared<const CatalogueImporte>(SourceCatalogue::lit(*format, fichier));
    } catch (const ErreurRangix& e) {
        return erreur(rienEcrit(e));
    }
    return importeLignes(demande, chemin, fichier, [&](ExistantArchive existant) {
        return LignesImport(catalogue, correspondance, std::move(existant));
    });
}

int LigneCommandeCatalogue::importerCsv(const Demande& demande, const QString& fichier) {
    for (const QString& option :
         {QStringLiteral("--par-entree"), QStringLiteral("--categorie-par")})
        if (demande.options.contains(option) || demande.drapeaux.contains(option))
            return erreur(QStringLiteral("l'option %1 ne va pas avec --depuis csv : chaque ligne "
                                         "du fichier est un contenu")
                              .arg(option));
    LecteurCsv::Options options;
    if (const auto s = demande.options.constFind(QStringLiteral("--separateur"));
        s != demande.options.cend()) {
        if (*s == u"virgule" || *s == u",")
            options.separateur = u',';
        else if (*s == u"point-virgule" || *s == u";")
            options.separateur = u';';
        else if (*s == u"tabulation" || *s == u"tab" || *s == u"\t")
            options.separateur = u'\t';
        else
            return erreur(QStringLiteral("--separateur attend virgule, point-virgule ou "
                                         "tabulation, pas %1")
                              .arg(guillemets(*s)));
    }
    if (const auto e = demande.options.constFind(QStringLiteral("--encodage"));
        e != demande.options.cend()) {
        const QString nom = e->toLower();
        if (nom == u"utf-8" || nom == u"utf8")
            options.codage = TexteSepare::Codage::Utf8;
        else if (nom == u"windows-1252" || nom == u"cp1252")
            options.codage = TexteSepare::Codage::Windows1252;
        else if (nom == u"latin-1" || nom == u"latin1" || nom == u"iso-8859-1")
            options.codage = TexteSepare::Codage::Latin1;
        else
            return erreur(QStringLiteral("--encodage attend utf-8, windows-1252 ou latin-1, pas %1")
                              .arg(guillemets(*e)));
    }
    // Each field: its column's name as given, or its text for all.
    std::array<std::optional<QString>, ColonnesCsv::NombreChamps> nommees;
    for (const QString& valeur : demande.repetees.value(QStringLiteral("--colonne"))) {
        const qsizetype egal = valeur.indexOf(QLatin1Char('='));
        const auto champ = ColonnesCsv::champ(valeur.left(egal));
        if (egal < 0 || !champ)
            return erreur(QStringLiteral("--colonne attend CHAMP=COLONNE, CHAMP étant rubrique, "
                                         "categorie, contenu, ouvrir_avec, fichier, commentaire "
                                         "ou cd, pas %1")
                              .arg(guillemets(valeur)));
        if (nommees[*champ])
            return erreur(
                QStringLiteral("--colonne %1 est donnée deux fois").arg(ColonnesCsv::nom(*champ)));
        nommees[*champ] = valeur.mid(egal + 1);
    }
    ColonnesCsv colonnes;
    const std::array<std::pair<ColonnesCsv::Champ, QString>, 3> fixes{{
        {ColonnesCsv::Rubrique, QStringLiteral("--rubrique")},
        {ColonnesCsv::Categorie, QStringLiteral("--categorie")},
        {ColonnesCsv::NomCd, QStringLiteral("--cd")},
    }};
    for (const auto& [champ, option] : fixes) {
        const auto texte = demande.options.constFind(option);
        if (texte == demande.options.cend())
            continue;
        if (nommees[champ])
            return erreur(QStringLiteral("%1 et --colonne %2 s'excluent : un texte pour tout, ou "
                                         "une colonne")
                              .arg(option, ColonnesCsv::nom(champ)));
        const QString quoi = ColonnesCsv::designation(champ);
        if (!representable(*texte, quoi))
            return Erreur;
        if (const QString refus = TexteImport::refus(*texte, quoi); !refus.isEmpty())
            return erreur(refus);
        colonnes[champ].texte = *texte;
    }
    if (const QString refus = refusFichier(fichier, SourceCatalogue::Csv); !refus.isEmpty())
        return erreur(refus);
    const QString chemin = archive(demande, true);
    if (chemin.isEmpty())
        return Erreur;
    std::shared_ptr<const TableCsv> table;
    try {
        table = std::make_shared<const TableCsv>(LecteurCsv::lit(fichier, options));
    } catch (const ErreurRangix& e) {
        return erreur(rienEcrit(e));
    }
    QStringList noms;
    for (const QString& nom : table->colonnes)
        noms << guillemets(nom);
    const QString liste = QStringLiteral(" ; ses colonnes : ") + noms.join(QStringLiteral(", "));
    for (int champ = 0; champ < ColonnesCsv::NombreChamps; ++champ) {
        if (!nommees[champ])
            continue;
        const QString& nom = *nommees[champ];
        const QList<int> trouvees = colonnesNommees(table->colonnes, nom);
        if (trouvees.size() > 1)
            return erreur(QStringLiteral("%1 a %2 colonnes %3 : nommez celle du champ %4 par son "
                                         "numéro, #%5 par exemple")
                              .arg(guillemets(fichier))
                              .arg(trouvees.size())
                              .arg(guillemets(nom), ColonnesCsv::nom(ColonnesCsv::Champ(champ)))
                              .arg(trouvees.constFirst() + 1));
        if (trouvees.isEmpty())
            return erreur(QStringLiteral("%1 n'a pas de colonne %2")
                              .arg(guillemets(fichier), guillemets(nom)) +
                          liste);
        colonnes.sources[champ].colonne = trouvees.constFirst();
    }
    const std::array<std::pair<ColonnesCsv::Champ, const char*>, 4> requis{{
        {ColonnesCsv::Contenu, "--colonne contenu=COLONNE"},
        {ColonnesCsv::NomCd, "--colonne cd=COLONNE ou --cd NOM"},
        {ColonnesCsv::Rubrique, "--colonne rubrique=COLONNE ou --rubrique R"},
        {ColonnesCsv::Categorie, "--colonne categorie=COLONNE ou --categorie C"},
    }};
    for (const auto& [champ, options] : requis)
        if (colonnes[champ].colonne < 0 && colonnes[champ].texte.isEmpty())
            return erreur(QStringLiteral("importer --depuis csv demande ") +
                          QString::fromUtf8(options) + liste);
    return importeLignes(demande, chemin, fichier, [&](ExistantArchive existant) {
        return LignesImport(table, colonnes, std::move(existant));
    });
}

int LigneCommandeCatalogue::importeLignes(
    const Demande& demande, const QString& chemin, const QString& fichier,
    const std::function<LignesImport(ExistantArchive)>& proposees) {
    const auto prise = verrou(chemin);
    if (!prise)
        return Erreur;
    LignesImport lignes = proposees(ExistantArchive::lit(chemin));
    const bool translitterer = demande.drapeaux.contains(QStringLiteral("--translitterer"));
    if (translitterer)
        lignes.translittereTout();
    for (qsizetype i = 0; i < lignes.nombre(); ++i) {
        if (lignes.coche(i))
            continue;
        QString raison = lignes.raison(i);
        if (!translitterer && lignes.translitterable(i))
            raison += QStringLiteral(" (--translitterer l'écrirait en lettres de l'archive)");
        if (const qint64 ligne = lignes.ligneFichier(i); ligne > 0)
            raison += QStringLiteral(", ligne %1").arg(ligne);
        laisse(raison, lignes.nom(i), lignes.nomFichier(i), lignes.cd(i));
    }
    // A million records are made one at a time as they are written, not kept.
    const QList<Enregistrement> listes = lignes.nouvellesListes();
    const qsizetype nombre = lignes.nombreCoches();
    QSet<QString> rubriques;
    QList<qsizetype> cochees;
    cochees.reserve(nombre);
    for (qsizetype i = 0; i < lignes.nombre(); ++i)
        if (lignes.coche(i))
            cochees.append(i);
    const auto enregistrement = [&](qsizetype i) {
        Enregistrement e =
            i < listes.size() ? listes.at(i) : lignes.enregistrement(cochees.at(i - listes.size()));
        rubriques.insert(e.Rubrique);
        return e;
    };
    return ajoute(listes.size() + nombre, enregistrement, chemin, [&] {
        return QStringLiteral("%1 %2 de %3 dans %4\n")
            .arg(nombre)
            .arg(nombre < 2 ? QStringLiteral("contenu importé")
                            : QStringLiteral("contenus importés"))
            .arg(guillemets(fichier), rubriques.size() == 1
                                          ? guillemets(*rubriques.cbegin())
                                          : QStringLiteral("%1 rubriques").arg(rubriques.size()));
    });
}

std::optional<VerrouArchive::Prise> LigneCommandeCatalogue::verrou(const QString& chemin) {
    // A window that has the archive open would undo the import when the user
    // leaves it with "Non": it holds the archive's lock for its whole run.
    VerrouArchive::Prise prise = VerrouArchive::pendantLaSeance(chemin);
    const QString rien = QStringLiteral(" ; rien n'a été écrit");
    switch (prise.etat) {
    case VerrouArchive::Etat::Pris:
        // Nobody else writes now: what an interrupted write left goes first.
        if (!avantLecture(chemin, true))
            return std::nullopt;
        return prise;
    case VerrouArchive::Etat::Tenu:
        if (!VerrouArchive::fenetre(prise.detenteur)) {
            erreur(QStringLiteral("l'archive %1 est en cours d'écriture par %2 (processus %3) : "
                                  "attendez qu'il ait fini, puis recommencez")
                       .arg(guillemets(chemin), prise.detenteur.programme)
                       .arg(prise.detenteur.processus) +
                   rien);
            break;
        }
        erreur(QStringLiteral("l'archive %1 est ouverte dans Rangix (processus %2) : "
                              "fermez la fenêtre, puis recommencez")
                   .arg(guillemets(chemin))
                   .arg(prise.detenteur.processus) +
               rien);
        break;
    case VerrouArchive::Etat::TenuAilleurs:
        if (!VerrouArchive::fenetre(prise.detenteur)) {
            erreur(QStringLiteral("l'archive %1 est en cours d'écriture par %2 sur la machine %3 "
                                  ": attendez qu'il ait fini, puis recommencez")
                       .arg(guillemets(chemin), prise.detenteur.programme,
                            guillemets(prise.detenteur.machine)) +
                   rien);
            break;
        }
        erreur(QStringLiteral("l'archive %1 est ouverte dans Rangix sur la machine %2 : "
                              "fermez la fenêtre, puis recommencez")
                   .arg(guillemets(chemin), guillemets(prise.detenteur.machine)) +
               rien);
        break;
    case VerrouArchive::Etat::Impossible:
        erreur(QStringLiteral("aucun verrou ne peut être pris sur l'archive (%1)")
                   .arg(ErreurRangix::depuisErrno(prise.erreur, prise.fichier).description()) +
               rien);
        break;
    }
    return std::nullopt;
}

void LigneCommandeCatalogue::laisse(const QString& raison, const QString& nom,
                                    const QString& nomFichier, const QString& cd) {
    dit(m_erreurs, Programme + QStringLiteral(" : laissé de côté, ") + raison +
                       QStringLiteral(" : ") + guillemets(nom) +
                       (nomFichier.isEmpty() ? QString() : QLatin1Char(' ') + nomFichier) +
                       (cd.isEmpty() ? QString() : QStringLiteral(", CD ") + guillemets(cd)) +
                       QLatin1Char('\n'));
}

int LigneCommandeCatalogue::ajoute(const QList<Enregistrement>& enregistrements,
                                   const QString& chemin, const QString& compteRendu) {
    return ajoute(
        enregistrements.size(), [&](qsizetype i) { return enregistrements.at(i); }, chemin,
        [&] { return compteRendu; });
}

int LigneCommandeCatalogue::ajoute(qsizetype nombre,
                                   const std::function<Enregistrement(qsizetype)>& enregistrement,
                                   const QString& chemin,
                                   const std::function<QString()>& compteRendu) {
    if (nombre == 0) {
        dit(m_erreurs, Programme + QStringLiteral(" : aucun contenu à importer\n"));
        return RienTrouve;
    }
    try {
        ModuleArchive::AjouteEnregistrements(nombre, enregistrement, chemin);
    } catch (const ErreurRangix& e) {
        if (!e.ecritureFaite())
            return erreur(QStringLiteral("l'import a échoué, aucun contenu n'a été écrit : ") +
                          e.description());
        // Written all the same: said as done, with the doubt.
        dit(m_sortie, compteRendu());
        erreur(e.description());
        return NonConfirme;
    }
    dit(m_sortie, compteRendu());
    return Trouve;
}

int LigneCommandeCatalogue::verifier(const Demande& demande) {
    const QString chemin = archive(demande);
    if (chemin.isEmpty())
        return Erreur;
    const ExamenArchive::Resultat examen = ExamenArchive::examine(chemin);
    if (examen.ecart) {
        dit(m_erreurs,
            Programme + QStringLiteral(" : l'archive %1 cesse d'être dans la forme qu'écrit "
                                       "Rangix %2 : %3\n")
                            .arg(guillemets(chemin), examen.lieu(), examen.ecart->description()));
        return RienTrouve;
    }
    dit(m_sortie, QStringLiteral("L'archive %1 est lisible en entier : %2 enregistrements.\n")
                      .arg(guillemets(chemin))
                      .arg(examen.enregistrements));
    return Trouve;
}

int LigneCommandeCatalogue::reparer(const Demande& demande) {
    const QString chemin = archive(demande, true);
    if (chemin.isEmpty())
        return Erreur;
    const auto prise = verrou(chemin);
    if (!prise)
        return Erreur;
    ReparationArchive::Bilan bilan;
    try {
        bilan = ReparationArchive::repare(chemin);
    } catch (const ErreurRangix& e) {
        if (e.ecritureFaite()) {
            erreur(e.description());
            return NonConfirme;
        }
        return erreur(QStringLiteral("la réparation a échoué, l'archive %1 est restée telle "
                                     "quelle : ")
                          .arg(guillemets(chemin)) +
                      e.description());
    }
    if (!bilan.reparee) {
        dit(m_erreurs, Programme + QStringLiteral(" : l'archive %1 est dans la forme qu'écrit "
                                                  "Rangix : rien à réparer\n")
                                       .arg(guillemets(chemin)));
        return RienTrouve;
    }
    for (const ReparationArchive::Perte& perte : bilan.pertes)
        dit(m_erreurs,
            Programme + QStringLiteral(" : laissé de côté, ") + perte.description() + u'\n');
    if (const qint64 autres = bilan.nombrePertes - bilan.pertes.size(); autres > 0)
        dit(m_erreurs, Programme + QStringLiteral(" : laissés de côté aussi, %1 autres passages, "
                                                  "à lire dans l'archive endommagée\n")
                                       .arg(autres));
    dit(m_sortie, QStringLiteral("L'archive %1 est réparée : %2. Elle cessait d'être dans la "
                                 "forme qu'écrit Rangix %3 : %4. L'archive endommagée est gardée "
                                 "telle quelle sous %5.\n")
                      .arg(guillemets(chemin), bilan.resume(), bilan.examen.lieu(),
                           bilan.examen.ecart->description(), guillemets(bilan.endommagee)));
    return Trouve;
}
