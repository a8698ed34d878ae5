#include "importations/SourceCatalogue.h"

#include "importations/LecteurCdcat.h"
#include "importations/LecteurGocatcli.h"
#include "plateforme/ErreurRangix.h"

#include <QLocale>

std::optional<SourceCatalogue::Format> SourceCatalogue::source(QStringView nom) {
    if (nom.compare(u"cdcat", Qt::CaseInsensitive) == 0)
        return Cdcat;
    if (nom.compare(u"gocatcli", Qt::CaseInsensitive) == 0 ||
        nom.compare(u"catcli", Qt::CaseInsensitive) == 0)
        return Gocatcli;
    return std::nullopt;
}

QString SourceCatalogue::nom(Format format) {
    return format == Cdcat ? QStringLiteral("cdcat") : QStringLiteral("gocatcli");
}

QString SourceCatalogue::libelle(Format format) {
    return format == Cdcat ? QStringLiteral("CdCat (.hcf)")
                           : QStringLiteral("gocatcli ou catcli (.json)");
}

QString SourceCatalogue::filtre(Format format) {
    return format == Cdcat ? QStringLiteral("Catalogues CdCat (*.hcf);;Tous les fichiers (*)")
                           : QStringLiteral("Catalogues JSON (*.json *.catalog);;"
                                            "Tous les fichiers (*)");
}

CatalogueImporte SourceCatalogue::lit(Format format, const QString& fichier, SuiviLecture* suivi) {
    CatalogueImporte catalogue =
        format == Cdcat ? LecteurCdcat::lit(fichier, suivi) : LecteurGocatcli::lit(fichier, suivi);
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
