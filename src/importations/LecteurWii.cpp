#include "importations/LecteurWii.h"

#include "importations/DateSource.h"
#include "importations/DossiersParChemin.h"
#include "importations/FluxGzip.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {
// An unregistered copy of the program writes this in place of some values.
const QString Demo = QStringLiteral("*** DEMO ***");

QString ligne(const QXmlStreamReader& xml) {
    return QStringLiteral("à la ligne %1, colonne %2")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

struct Item {
    QString type, nom, extension, taille, date, heure, disque, chemin, categorie, description;
    qint64 ligne = 0;
};

class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi) : m_fichier(fichier), m_suivi(suivi) {}

    CatalogueImporte lit() {
        const QByteArray texte = FluxGzip::tout(m_fichier, m_suivi);
        QXmlStreamReader xml(texte);
        bool racine = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (!racine) {
                    if (xml.name() != u"REPORT")
                        throw SourceCatalogue::erreur(
                            m_fichier, QStringLiteral("commence par l'élément « %1 » %2 au lieu "
                                                      "de « REPORT » : ce n'est pas un rapport "
                                                      "XML de Where Is It?.")
                                           .arg(xml.name().toString(), ligne(xml)));
                    racine = true;
                } else if (xml.name() == u"ITEM") {
                    item(xml);
                }
            }
        }
        if (xml.hasError()) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                throw SourceCatalogue::erreur(
                    m_fichier, QStringLiteral("s'arrête avant la fin de son XML, ") + ligne(xml) +
                                   QStringLiteral(" : il est tronqué."));
            throw SourceCatalogue::erreur(m_fichier, QStringLiteral("n'est pas un XML valable ") +
                                                         ligne(xml) + QStringLiteral(" : ") +
                                                         xml.errorString());
        }
        if (m_catalogue.disques.isEmpty())
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("ne contient aucun fichier : il n'y a "
                                                         "rien à importer."));
        return std::move(m_catalogue);
    }

private:
    // Reads one ITEM, its fields being its children's texts.
    void item(QXmlStreamReader& xml) {
        Item i;
        i.ligne = xml.lineNumber();
        i.type = xml.attributes().value(QStringLiteral("ItemType")).toString();
        const QHash<QStringView, QString*> champs{
            {u"NAME", &i.nom},    {u"EXT", &i.extension},      {u"SIZE", &i.taille},
            {u"DATE", &i.date},   {u"TIME", &i.heure},         {u"DISK_NAME", &i.disque},
            {u"PATH", &i.chemin}, {u"CATEGORY", &i.categorie}, {u"DESCRIPTION", &i.description},
        };
        while (xml.readNextStartElement()) {
            const auto champ = champs.constFind(xml.name());
            const QString texte = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (champ != champs.constEnd())
                *champ.value() = texte;
        }
        if (xml.hasError())
            return;
        ajoute(i);
    }

    void ajoute(const Item& i) {
        if (i.type == u"Disk")
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("décrit des disques, pas leurs fichiers (à la ligne %1) "
                                          ": choisissez le rapport « List of all cataloged files "
                                          "and folders on selected disks ».")
                               .arg(i.ligne));
        if (i.type != u"File" && i.type != u"Folder")
            return;
        for (const QString* texte : {&i.nom, &i.extension, &i.disque, &i.chemin, &i.taille})
            if (*texte == Demo)
                throw SourceCatalogue::erreur(
                    m_fichier, QStringLiteral("porte « *** DEMO *** » au lieu d'un nom à la ligne "
                                              "%1 : c'est le rapport d'une copie non enregistrée "
                                              "de Where Is It?, qui en cache une partie. "
                                              "Exportez-le d'une copie enregistrée ou de "
                                              "WhereIsIt Lite.")
                                   .arg(i.ligne));
        if (i.disque.trimmed().isEmpty() || i.nom.isEmpty())
            throw SourceCatalogue::erreur(
                m_fichier,
                QStringLiteral("a un élément sans nom ou sans disque à la ligne %1.").arg(i.ligne));
        auto disque = m_disques.constFind(i.disque);
        if (disque == m_disques.constEnd()) {
            if (m_catalogue.disques.size() >= SourceCatalogue::MaxDisques)
                throw SourceCatalogue::tropDeDisques(
                    m_fichier, QStringLiteral("« %1 », à la ligne %2").arg(i.disque).arg(i.ligne));
            disque = m_disques.insert(i.disque, m_catalogue.ajouteDisque(i.disque));
        }
        const qint32 d = disque.value();
        const QString nom = i.extension.isEmpty() ? i.nom : i.nom + QLatin1Char('.') + i.extension;
        const QString commentaire = i.description == Demo ? QString() : i.description.trimmed();
        const QString categorie = i.categorie == Demo ? QString() : i.categorie.trimmed();
        if (i.type == u"Folder") {
            const qint32 dossier = m_dossiers.dossier(d, i.chemin + QLatin1Char('\\') + nom);
            m_catalogue.fixeCommentaire(dossier, commentaire);
            m_catalogue.fixeCategorie(dossier, categorie);
            return;
        }
        bool ok = false;
        const qint64 taille = i.taille.trimmed().toLongLong(&ok);
        const qint64 date = DateSource::cdcat(QString(i.date + QLatin1Char(' ') + i.heure));
        const qint32 parent = m_dossiers.dossier(d, i.chemin);
        const qint32 element = m_catalogue.ajoute(
            nom, parent, false, ok && taille >= 0 ? taille : -1, date, commentaire, categorie);
        m_catalogue.elements[element].disque = d;
        if (m_suivi && (element & 0xFFF) == 0) {
            if (m_suivi->annule)
                throw SourceCatalogue::annulation();
            m_suivi->elements = element;
        }
    }

    QString m_fichier;
    SuiviLecture* m_suivi;
    CatalogueImporte m_catalogue;
    DossiersParChemin m_dossiers{m_catalogue};
    QHash<QString, qint32> m_disques;
};
} // namespace

CatalogueImporte LecteurWii::lit(const QString& fichier, SuiviLecture* suivi) {
    return Analyse(fichier, suivi).lit();
}
