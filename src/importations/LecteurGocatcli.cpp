#include "importations/LecteurGocatcli.h"

#include "importations/FluxGzip.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// "à la ligne 3, colonne 7 (octet 41)" for a byte offset into the text.
QString position(const QByteArray& texte, qsizetype octet) {
    octet = std::clamp<qsizetype>(octet, 0, texte.size());
    qsizetype ligne = 1;
    qsizetype debutLigne = 0;
    for (qsizetype i = 0; i < octet; ++i)
        if (texte.at(i) == '\n') {
            ++ligne;
            debutLigne = i + 1;
        }
    return QStringLiteral("à la ligne %1, colonne %2 (octet %3)")
        .arg(ligne)
        .arg(octet - debutLigne + 1)
        .arg(octet);
}

qint64 secondes(const QJsonValue& valeur) {
    if (!valeur.isDouble())
        return CatalogueImporte::DateInconnue;
    const double v = valeur.toDouble();
    // Up to the last second of the year 9999, which any date can still show.
    return v > 0 && v < 253402300800.0 ? static_cast<qint64>(v) : CatalogueImporte::DateInconnue;
}

qint64 taille(const QJsonValue& valeur) {
    if (!valeur.isDouble())
        return CatalogueImporte::TailleInconnue;
    const double v = valeur.toDouble();
    return v >= 0 && v < 4.0e18 ? static_cast<qint64>(v) : CatalogueImporte::TailleInconnue;
}

class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi) : m_fichier(fichier), m_suivi(suivi) {}

    CatalogueImporte lit() {
        QByteArray texte = FluxGzip::tout(m_fichier, m_suivi);
        QJsonParseError erreur{};
        const QJsonDocument document = QJsonDocument::fromJson(texte, &erreur);
        if (erreur.error != QJsonParseError::NoError)
            throw SourceCatalogue::erreur(m_fichier, QStringLiteral("n'est pas un JSON valable ") +
                                                         position(texte, erreur.offset) +
                                                         QStringLiteral(" : ") +
                                                         erreur.errorString());
        texte = QByteArray();
        const QJsonObject racine = document.object();
        if (racine.contains(u"storages")) {
            const QJsonArray disques = racine.value(u"storages").toArray();
            for (const QJsonValue& disque : disques)
                litDisque(disque.toObject(), true);
        } else if (racine.value(u"type").toString() == u"top") {
            const QJsonArray enfants = racine.value(u"children").toArray();
            for (const QJsonValue& enfant : enfants) {
                const QJsonObject disque = enfant.toObject();
                if (disque.value(u"type").toString() == u"storage")
                    litDisque(disque, false);
            }
        } else {
            throw SourceCatalogue::erreur(
                m_fichier, QStringLiteral("n'a ni « storages » (gocatcli) ni nœud « top » "
                                          "(catcli) : ce n'est pas un catalogue gocatcli."));
        }
        return std::move(m_catalogue);
    }

private:
    void litDisque(const QJsonObject& disque, bool gocatcli) {
        if (m_catalogue.disques.size() >= SourceCatalogue::MaxDisques)
            throw SourceCatalogue::tropDeDisques(
                m_fichier,
                QStringLiteral("le disque « %1 »").arg(disque.value(u"name").toString()));
        // gocatcli keeps tags in a list and a free note in "meta"; catcli
        // keeps its tags in "attr", separated by commas.
        QStringList etiquettes;
        QString note;
        if (gocatcli) {
            for (const QJsonValue& etiquette : disque.value(u"tags").toArray())
                if (!etiquette.toString().trimmed().isEmpty())
                    etiquettes << etiquette.toString().trimmed();
            note = disque.value(u"meta").toString().trimmed();
        } else {
            for (const QString& etiquette :
                 disque.value(u"attr").toString().split(QLatin1Char(',')))
                if (!etiquette.trimmed().isEmpty())
                    etiquettes << etiquette.trimmed();
        }
        QString commentaire = note;
        if (!etiquettes.isEmpty())
            commentaire =
                (commentaire.isEmpty() ? QString() : commentaire + QStringLiteral(" ; ")) +
                QStringLiteral("étiquettes : ") + etiquettes.join(QStringLiteral(", "));
        m_catalogue.ajouteDisque(disque.value(u"name").toString(), commentaire,
                                 etiquettes.isEmpty() ? QString() : etiquettes.first());
        litEnfants(disque.value(u"children").toArray(), -1, 0);
    }

    void litEnfants(const QJsonArray& enfants, qint32 parent, int profondeur) {
        // A tree deeper than any disc's is a loop written out, or an attack.
        if (profondeur > 512)
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("a des dossiers imbriqués sur plus de "
                                                         "512 niveaux : il est mal formé."));
        for (const QJsonValue& valeur : enfants) {
            const QJsonObject noeud = valeur.toObject();
            QString sorte = noeud.value(u"filetype").toString();
            if (sorte.isEmpty())
                sorte = noeud.value(u"type").toString();
            // The files inside an archive are not on the disc as files.
            if (sorte == u"archived" || sorte == u"arc")
                continue;
            const bool dossier = sorte == u"dir";
            const qint32 element = m_catalogue.ajoute(
                noeud.value(u"name").toString(), parent, dossier,
                dossier ? CatalogueImporte::TailleInconnue : taille(noeud.value(u"size")),
                secondes(noeud.value(u"maccess")));
            if (m_suivi)
                ++m_suivi->elements;
            if (dossier)
                litEnfants(noeud.value(u"children").toArray(), element, profondeur + 1);
        }
    }

    QString m_fichier;
    SuiviLecture* m_suivi;
    CatalogueImporte m_catalogue;
};
} // namespace

CatalogueImporte LecteurGocatcli::lit(const QString& fichier, SuiviLecture* suivi) {
    return Analyse(fichier, suivi).lit();
}
