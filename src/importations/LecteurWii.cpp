#include "importations/LecteurWii.h"

#include "importations/DateSource.h"
#include "importations/DossiersParChemin.h"
#include "importations/FluxXml.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QHash>

namespace {
// An unregistered copy of the program writes this in place of some values.
const QString Demo = QStringLiteral("*** DEMO ***");

struct Item {
    QString type, nom, extension, taille, date, heure, disque, chemin, categorie, description;
    qint64 ligne = 0;
};

class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi)
        : m_fichier(fichier), m_suivi(suivi), m_xml(fichier, suivi) {}

    CatalogueImporte lit() {
        // An ITEM takes some 300 bytes of the report, its name some 20
        // characters; a gzip trailer is believed only up to a ratio real
        // files do not pass.
        const qint64 texte = std::min(m_xml.flux().tailleAnnoncee(), m_xml.flux().taille() * 64);
        m_catalogue.reserve(static_cast<qsizetype>(texte / 300),
                            static_cast<qsizetype>(texte / 300 * 20));
        m_xml.parcourt([this] { ouvre(); }, [this] { ferme(); },
                       [this] {
                           if (m_champ)
                               m_champ->append(m_xml.texte());
                       });
        if (m_catalogue.disques.isEmpty())
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("ne contient aucun fichier : il n'y a "
                                                         "rien à importer."));
        return std::move(m_catalogue);
    }

private:
    void ferme() {
        // An ITEM's fields are its children's texts, theirs included.
        --m_profondeur;
        if (m_profondeur == m_profondeurItem) {
            m_champ = nullptr;
        } else if (m_profondeur == m_profondeurItem - 1) {
            m_profondeurItem = 0;
            ajoute(m_item);
        }
    }

    void ouvre() {
        ++m_profondeur;
        const QByteArrayView nom = m_xml.nom();
        if (m_profondeur == 1) {
            if (nom != "REPORT")
                throw SourceCatalogue::erreur(
                    m_fichier, QStringLiteral("commence par l'élément « %1 » %2 au lieu de "
                                              "« REPORT » : ce n'est pas un rapport XML de "
                                              "Where Is It?.")
                                   .arg(m_xml.nomTexte(), m_xml.position()));
        } else if (m_profondeurItem == 0 && nom == "ITEM") {
            m_profondeurItem = m_profondeur;
            for (QString* champ : {&m_item.type, &m_item.nom, &m_item.extension, &m_item.taille,
                                   &m_item.date, &m_item.heure, &m_item.disque, &m_item.chemin,
                                   &m_item.categorie, &m_item.description})
                champ->resize(0);
            m_item.ligne = m_xml.ligne();
            m_item.type = m_xml.attribut("ItemType");
        } else if (m_profondeur == m_profondeurItem + 1) {
            m_champ = champ(nom);
            if (m_champ)
                m_champ->resize(0);
        }
    }

    QString* champ(QByteArrayView nom) {
        const std::pair<QByteArrayView, QString*> champs[]{
            {"NAME", &m_item.nom},
            {"EXT", &m_item.extension},
            {"SIZE", &m_item.taille},
            {"DATE", &m_item.date},
            {"TIME", &m_item.heure},
            {"DISK_NAME", &m_item.disque},
            {"PATH", &m_item.chemin},
            {"CATEGORY", &m_item.categorie},
            {"DESCRIPTION", &m_item.description},
        };
        for (const auto& [cle, texte] : champs)
            if (cle == nom)
                return texte;
        return nullptr;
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
    FluxXml m_xml;
    Item m_item;
    QString* m_champ = nullptr;
    int m_profondeur = 0;
    // The depth of the ITEM being read, 0 outside one.
    int m_profondeurItem = 0;
    CatalogueImporte m_catalogue;
    DossiersParChemin m_dossiers{m_catalogue};
    QHash<QString, qint32> m_disques;
};
} // namespace

CatalogueImporte LecteurWii::lit(const QString& fichier, SuiviLecture* suivi) {
    return Analyse(fichier, suivi).lit();
}
