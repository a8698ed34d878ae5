#include "importations/SourceCatalogue.h"

#include "importations/LecteurCdcat.h"
#include "importations/LecteurGocatcli.h"
#include "importations/LecteurVvv.h"
#include "importations/LecteurWii.h"
#include "plateforme/ErreurRangix.h"

#include <QFile>
#include <QLocale>

#include <array>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

std::optional<SourceCatalogue::Format> SourceCatalogue::source(QStringView nom) {
    if (nom.compare(u"cdcat", Qt::CaseInsensitive) == 0)
        return Cdcat;
    if (nom.compare(u"gocatcli", Qt::CaseInsensitive) == 0 ||
        nom.compare(u"catcli", Qt::CaseInsensitive) == 0)
        return Gocatcli;
    if (nom.compare(u"vvv", Qt::CaseInsensitive) == 0)
        return Vvv;
    if (nom.compare(u"wii", Qt::CaseInsensitive) == 0)
        return Wii;
    if (nom.compare(u"csv", Qt::CaseInsensitive) == 0)
        return Csv;
    return std::nullopt;
}

namespace {
// What each format is called: by rangix-cli, in the window, in the file dialog.
struct Description {
    const char16_t* nom;
    const char16_t* libelle;
    const char16_t* filtre;
};
constexpr std::array<Description, SourceCatalogue::NombreFormats> Descriptions{{
    {u"cdcat", u"CdCat (.hcf)", u"Catalogues CdCat (*.hcf);;Tous les fichiers (*)"},
    {u"gocatcli", u"gocatcli ou catcli (.json)",
     u"Catalogues JSON (*.json *.catalog);;Tous les fichiers (*)"},
    {u"vvv", u"Virtual Volumes View, export CSV (.csv)",
     u"Exports CSV (*.csv *.txt);;Tous les fichiers (*)"},
    {u"wii", u"Where Is It?, rapport XML (.xml)", u"Rapports XML (*.xml);;Tous les fichiers (*)"},
    {u"csv", u"CSV avec en-tête (.csv)",
     u"Fichiers CSV (*.csv *.tsv *.txt);;Tous les fichiers (*)"},
}};
} // namespace

QString SourceCatalogue::nom(Format format) {
    return QString::fromUtf16(Descriptions.at(format).nom);
}

QString SourceCatalogue::libelle(Format format) {
    return QString::fromUtf16(Descriptions.at(format).libelle);
}

QString SourceCatalogue::filtre(Format format) {
    return QString::fromUtf16(Descriptions.at(format).filtre);
}

namespace {
CatalogueImporte lecture(SourceCatalogue::Format format, const QString& fichier,
                         SuiviLecture* suivi) {
    switch (format) {
    case SourceCatalogue::Cdcat:
        return LecteurCdcat::lit(fichier, suivi);
    case SourceCatalogue::Gocatcli:
        return LecteurGocatcli::lit(fichier, suivi);
    case SourceCatalogue::Vvv:
        return LecteurVvv::lit(fichier, suivi);
    case SourceCatalogue::Wii:
        break;
    case SourceCatalogue::Csv:
        // Its columns say nothing of discs and folders until the user maps them.
        throw ErreurRangix(ErreurRangix::AppelIncorrect,
                           QStringLiteral("Un CSV avec en-tête se lit par ses colonnes."));
    }
    return LecteurWii::lit(fichier, suivi);
}
} // namespace

CatalogueImporte SourceCatalogue::lit(Format format, const QString& fichier, SuiviLecture* suivi) {
    CatalogueImporte catalogue = lecture(format, fichier, suivi);
    catalogue.fichier = fichier;
    catalogue.sommeDossiers();
    return catalogue;
}

ErreurRangix SourceCatalogue::erreur(const QString& fichier, const QString& texte) {
    return ErreurRangix(ErreurRangix::FormatNonValide,
                        QStringLiteral("Le fichier « ") + fichier + QStringLiteral(" » ") + texte);
}

ErreurRangix SourceCatalogue::annulation() {
    return ErreurRangix(ErreurRangix::Annulation, QStringLiteral("Lecture annulée."));
}

namespace {
// The file systems whose files the kernel composes when they are read.
bool systemeVirtuel(const struct statfs& systeme) {
    switch (static_cast<unsigned long>(systeme.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
        return true;
    default:
        return false;
    }
}
} // namespace

std::optional<ErreurRangix> SourceCatalogue::pasUneSource(const QString& fichier, int fd) {
    const QByteArray nom = QFile::encodeName(fichier);
    struct stat etat {};
    if ((fd >= 0 ? ::fstat(fd, &etat) : ::stat(nom.constData(), &etat)) != 0)
        return std::nullopt;
    const char* sorte = nullptr;
    if (S_ISDIR(etat.st_mode))
        sorte = "un dossier";
    else if (S_ISFIFO(etat.st_mode))
        sorte = "un tube nommé (FIFO)";
    else if (S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode))
        sorte = "un périphérique";
    else if (S_ISSOCK(etat.st_mode))
        sorte = "une socket";
    else if (struct statfs systeme{};
             (fd >= 0 ? ::fstatfs(fd, &systeme) : ::statfs(nom.constData(), &systeme)) == 0 &&
             systemeVirtuel(systeme))
        sorte = "un fichier virtuel du système";
    else if (!S_ISREG(etat.st_mode))
        sorte = "un fichier spécial";
    else
        return std::nullopt;
    return ErreurRangix(ErreurRangix::AccesImpossible,
                        QStringLiteral("« %1 » est %2, pas un catalogue : Rangix n'importe que "
                                       "depuis un fichier ordinaire.")
                            .arg(fichier, QString::fromUtf8(sorte)));
}

ErreurRangix SourceCatalogue::tropDeDisques(const QString& fichier, const QString& ou) {
    const QLocale francais(QLocale::French);
    return erreur(fichier, QStringLiteral("compte plus de %1 disques (le suivant est %2) : "
                                          "Rangix n'en importe pas autant d'un coup.")
                               .arg(francais.toString(MaxDisques), ou));
}
