#include "importations/SourceCatalogue.h"

#include "importations/LecteurCdcat.h"
#include "importations/LecteurGocatcli.h"
#include "importations/LecteurVvv.h"
#include "importations/LecteurWii.h"
#include "plateforme/ErreurRangix.h"

#include <QLocale>

#include <array>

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

ErreurRangix SourceCatalogue::tropDeDisques(const QString& fichier, const QString& ou) {
    const QLocale francais(QLocale::French);
    return erreur(fichier, QStringLiteral("compte plus de %1 disques (le suivant est %2) : "
                                          "Rangix n'en importe pas autant d'un coup.")
                               .arg(francais.toString(MaxDisques), ou));
}
