#include "importations/LecteurGocatcli.h"

#include "importations/FluxJson.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QStringList>

#include <cmath>

namespace {
qint64 secondes(double v) {
    // Up to the last second of the year 9999, which any date can still show.
    return v > 0 && v < 253402300800.0 ? static_cast<qint64>(v) : CatalogueImporte::DateInconnue;
}

qint64 taille(double v) {
    return v >= 0 && v < 4.0e18 ? static_cast<qint64>(v) : CatalogueImporte::TailleInconnue;
}

// The catalogue read as it streams by. JSON keeps no order between an
// object's members, so an entry whose kind or name comes after its
// "children" is first taken for a folder, then set right (or dropped, with
// what it held) at its end.
class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi)
        : m_fichier(fichier), m_suivi(suivi), m_json(fichier, suivi) {}

    CatalogueImporte lit() {
        bool storages = false;
        QString type;
        if (m_json.sorte() != FluxJson::Objet) {
            m_json.saute();
        } else {
            m_json.entreObjet();
            while (m_json.membre()) {
                const std::string_view cle = m_json.cle();
                if (cle == "storages") {
                    // gocatcli's discs make the catalogue, whatever came before.
                    if (!storages)
                        m_catalogue = CatalogueImporte();
                    storages = true;
                    litDisques(true);
                } else if (cle == "children" && !storages) {
                    litDisques(false);
                } else if (cle == "type") {
                    type = m_json.texteOuVide();
                } else {
                    m_json.saute();
                }
            }
        }
        m_json.termine();
        if (!storages && type != u"top")
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("n'a ni « storages » (gocatcli) ni nœud « top » "
                                          "(catcli) : ce n'est pas un catalogue gocatcli."));
        return std::move(m_catalogue);
    }

private:
    void litDisques(bool gocatcli) {
        if (m_json.sorte() != FluxJson::Tableau) {
            m_json.saute();
            return;
        }
        m_json.entreTableau();
        while (m_json.element()) {
            if (m_json.sorte() == FluxJson::Objet)
                litDisque(gocatcli);
            else
                m_json.saute();
        }
    }

    void litDisque(bool gocatcli) {
        m_json.entreObjet();
        m_catalogue.ajouteDisque(QString());
        const auto premier = static_cast<qint32>(m_catalogue.elements.size());
        // gocatcli keeps tags in a list and a free note in "meta"; catcli
        // keeps its tags in "attr", separated by commas, and its discs among
        // other nodes, told by their "type".
        QString nom, note, type;
        QStringList etiquettes;
        while (m_json.membre()) {
            const std::string_view cle = m_json.cle();
            if (cle == "name") {
                nom = m_json.texteOuVide();
            } else if (cle == "type") {
                type = m_json.texteOuVide();
            } else if (cle == "meta" && gocatcli) {
                note = m_json.texteOuVide().trimmed();
            } else if (cle == "tags" && gocatcli && m_json.sorte() == FluxJson::Tableau) {
                etiquettes.clear();
                m_json.entreTableau();
                while (m_json.element())
                    etiquettes << m_json.texteOuVide().trimmed();
            } else if (cle == "attr" && !gocatcli) {
                etiquettes = m_json.texteOuVide().split(QLatin1Char(','));
                for (QString& etiquette : etiquettes)
                    etiquette = etiquette.trimmed();
            } else if (cle == "children") {
                litEnfants(-1, 0);
            } else {
                m_json.saute();
            }
        }
        if (!gocatcli && type != u"storage") {
            m_catalogue.retireDepuis(premier);
            m_catalogue.disques.removeLast();
            return;
        }
        if (m_catalogue.disques.size() > SourceCatalogue::MaxDisques)
            throw SourceCatalogue::tropDeDisques(m_fichier,
                                                 QStringLiteral("le disque « %1 »").arg(nom));
        etiquettes.removeAll(QString());
        QString commentaire = note;
        if (!etiquettes.isEmpty())
            commentaire =
                (commentaire.isEmpty() ? QString() : commentaire + QStringLiteral(" ; ")) +
                QStringLiteral("étiquettes : ") + etiquettes.join(QStringLiteral(", "));
        CatalogueImporte::Disque& disque = m_catalogue.disques.last();
        disque.nom = nom;
        disque.commentaire = commentaire;
        disque.categorie = etiquettes.isEmpty() ? QString() : etiquettes.first();
    }

    void litEnfants(qint32 parent, int profondeur) {
        if (m_json.sorte() != FluxJson::Tableau) {
            m_json.saute();
            return;
        }
        // A tree deeper than any disc's is a loop written out, or an attack.
        if (profondeur > 512)
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("a des dossiers imbriqués sur plus de "
                                                         "512 niveaux : il est mal formé."));
        m_json.entreTableau();
        while (m_json.element()) {
            if (m_json.sorte() == FluxJson::Objet)
                litNoeud(parent, profondeur);
            else
                m_json.saute();
        }
    }

    void litNoeud(qint32 parent, int profondeur) {
        m_json.entreObjet();
        QString nom, sorteFichier, type;
        double octets = std::nan("");
        double acces = std::nan("");
        qint32 element = -1;
        bool nomApres = false;
        while (m_json.membre()) {
            const std::string_view cle = m_json.cle();
            if (cle == "name") {
                nom = m_json.texteOuVide();
                nomApres = element >= 0;
            } else if (cle == "filetype") {
                sorteFichier = m_json.texteOuVide();
            } else if (cle == "type") {
                type = m_json.texteOuVide();
            } else if (cle == "size") {
                octets = m_json.nombreOuNaN();
            } else if (cle == "maccess") {
                acces = m_json.nombreOuNaN();
            } else if (cle == "children" && (sorteFichier.isEmpty() || sorteFichier == u"dir") &&
                       (!sorteFichier.isEmpty() || type.isEmpty() || type == u"dir")) {
                if (element < 0)
                    element = ajoute(nom, parent, true, acces, octets);
                litEnfants(element, profondeur + 1);
            } else {
                m_json.saute();
            }
        }
        const QString& sorte = sorteFichier.isEmpty() ? type : sorteFichier;
        // The files inside an archive are not on the disc as files.
        if (sorte == u"archived" || sorte == u"arc") {
            if (element >= 0)
                m_catalogue.retireDepuis(element);
            return;
        }
        const bool dossier = sorte == u"dir";
        if (element < 0) {
            ajoute(nom, parent, dossier, acces, octets);
            return;
        }
        // Taken for a folder before its kind came.
        CatalogueImporte::Element& e = m_catalogue.elements[element];
        e.date = secondes(acces);
        if (!dossier) {
            m_catalogue.retireDepuis(element + 1);
            m_catalogue.elements[element].dossier = false;
            m_catalogue.elements[element].taille = taille(octets);
        }
        if (nomApres)
            m_catalogue.renomme(element, nom);
    }

    qint32 ajoute(const QString& nom, qint32 parent, bool dossier, double acces, double octets) {
        if (m_suivi)
            ++m_suivi->elements;
        return m_catalogue.ajoute(nom, parent, dossier,
                                  dossier ? CatalogueImporte::TailleInconnue : taille(octets),
                                  secondes(acces));
    }

    QString m_fichier;
    SuiviLecture* m_suivi;
    FluxJson m_json;
    CatalogueImporte m_catalogue;
};
} // namespace

CatalogueImporte LecteurGocatcli::lit(const QString& fichier, SuiviLecture* suivi) {
    return Analyse(fichier, suivi).lit();
}
