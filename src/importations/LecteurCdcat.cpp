#include "importations/LecteurCdcat.h"

#include "importations/DateSource.h"
#include "importations/FluxXml.h"
#include "importations/SourceCatalogue.h"
#include "importations/SuiviLecture.h"
#include "plateforme/ErreurRangix.h"

#include <QList>

#include <algorithm>
#include <array>
#include <charconv>

namespace {
class Analyse {
public:
    Analyse(const QString& fichier, SuiviLecture* suivi)
        : m_fichier(fichier), m_suivi(suivi), m_xml(fichier, suivi) {}

    CatalogueImporte lit() {
        verifieDebut(m_xml.debut(), m_xml.flux().compresse());
        // A file takes some 90 bytes of the text, its name some 20 characters:
        // room made once saves copying the entries as they grow. The trailer
        // is only believed up to a ratio real catalogues do not pass, so that
        // a forged one cannot make a small file take gigabytes.
        const qint64 texte = std::min(m_xml.flux().tailleAnnoncee(), m_xml.flux().taille() * 64);
        const auto estimes = static_cast<qsizetype>(texte / 90);
        m_catalogue.reserve(estimes, estimes * 20);
        m_xml.parcourt([this] { ouvre(); }, [this] { ferme(); },
                       [this] {
                           if (m_texte)
                               m_texte->append(m_xml.texte());
                       });
        if (!m_racineVue)
            throw SourceCatalogue::erreur(m_fichier,
                                          QStringLiteral("n'a pas d'élément « catalog » : ce "
                                                         "n'est pas un catalogue CdCat."));
        return std::move(m_catalogue);
    }

private:
    // CdCat can encrypt a catalogue; its text is then no XML at all.
    void verifieDebut(QByteArrayView debut, bool compresse) {
        qsizetype i = 0;
        while (i < debut.size() && (debut.at(i) == ' ' || debut.at(i) == '\t' ||
                                    debut.at(i) == '\r' || debut.at(i) == '\n'))
            ++i;
        if (i < debut.size() && debut.at(i) == '<')
            return;
        throw SourceCatalogue::erreur(
            m_fichier, compresse ? QStringLiteral("ne contient pas de XML une fois décompressé : "
                                                  "c'est un catalogue CdCat chiffré, ou un autre "
                                                  "fichier. Rangix ne lit pas les catalogues "
                                                  "chiffrés : enregistrez-le sans chiffrement "
                                                  "dans CdCat, puis importez-le.")
                                 : QStringLiteral("n'est ni compressé par gzip ni du XML : ce "
                                                  "n'est pas un catalogue CdCat lisible (un "
                                                  "catalogue chiffré ne peut pas être importé)."));
    }

    void ouvre() {
        const QByteArrayView nom = m_xml.nom();
        m_pile.append(Ouvert{});
        Ouvert& ouvert = m_pile.last();
        if (m_pile.size() == 1) {
            if (nom != "catalog")
                throw SourceCatalogue::erreur(
                    m_fichier, QStringLiteral("commence par l'élément « %1 » %2 au lieu de "
                                              "« catalog » : ce n'est pas un catalogue CdCat.")
                                   .arg(m_xml.nomTexte(), m_xml.position()));
            m_racineVue = true;
            ouvert.sorte = Sorte::Catalogue;
            return;
        }
        const Ouvert& parent = m_pile.at(m_pile.size() - 2);
        if (nom == "media" && parent.sorte == Sorte::Catalogue) {
            if (m_catalogue.disques.size() >= SourceCatalogue::MaxDisques)
                throw SourceCatalogue::tropDeDisques(
                    m_fichier, QStringLiteral("à la ligne %1").arg(m_xml.ligne()));
            m_catalogue.ajouteDisque(m_xml.attribut("name"));
            ouvert.sorte = Sorte::Disque;
            m_dossier = -1;
        } else if ((nom == "directory" || nom == "file") &&
                   (parent.sorte == Sorte::Disque || parent.sorte == Sorte::Dossier)) {
            const bool dossier = nom == "directory";
            const qint64 taille = dossier ? CatalogueImporte::TailleInconnue
                                          : LecteurCdcat::taille(m_xml.attribut("size"));
            ouvert.element = m_catalogue.ajoute(m_xml.attribut("name"), m_dossier, dossier, taille,
                                                DateSource::cdcat(m_xml.attribut("time")));
            ouvert.sorte = dossier ? Sorte::Dossier : Sorte::Fichier;
            if (dossier)
                m_dossier = ouvert.element;
            if (m_suivi)
                ++m_suivi->elements;
        } else if ((nom == "comment" || nom == "category" || nom == "borrow") &&
                   parent.sorte != Sorte::Autre) {
            ouvert.sorte = nom == "comment"    ? Sorte::Commentaire
                           : nom == "category" ? Sorte::Categorie
                                               : Sorte::Pret;
            m_tampon.clear();
            m_texte = &m_tampon;
        } else if (nom == "mp3tag" && parent.sorte == Sorte::Fichier) {
            ouvert.sorte = Sorte::Mp3;
            m_tampon.clear();
            m_etiquette.clear();
            for (const char* cle : {"artist", "title", "album", "year"}) {
                const QString valeur = m_xml.attribut(cle).trimmed();
                if (valeur.isEmpty() || valeur == u"Unknown")
                    continue;
                if (!m_etiquette.isEmpty())
                    m_etiquette += QStringLiteral(", ");
                m_etiquette += valeur;
            }
            m_texte = &m_tampon;
        }
    }

    void ferme() {
        if (m_pile.isEmpty())
            return;
        const Ouvert ouvert = m_pile.takeLast();
        const Ouvert* parent = m_pile.isEmpty() ? nullptr : &m_pile.last();
        switch (ouvert.sorte) {
        case Sorte::Dossier:
            m_dossier = m_catalogue.elements.at(ouvert.element).parent;
            break;
        case Sorte::Commentaire:
        case Sorte::Categorie:
        case Sorte::Pret:
        case Sorte::Mp3: {
            m_texte = nullptr;
            QString texte = m_tampon.simplified();
            if (ouvert.sorte == Sorte::Mp3 && !m_etiquette.isEmpty())
                texte = texte.isEmpty() ? m_etiquette : m_etiquette + QStringLiteral(", ") + texte;
            if (texte.isEmpty() || !parent)
                break;
            ajouteTexte(*parent, ouvert.sorte, texte);
            break;
        }
        default:
            break;
        }
    }

    enum class Sorte {
        Autre,
        Catalogue,
        Disque,
        Dossier,
        Fichier,
        Commentaire,
        Categorie,
        Pret,
        Mp3
    };
    struct Ouvert {
        Sorte sorte = Sorte::Autre;
        qint32 element = -1;
    };

    void ajouteTexte(const Ouvert& parent, Sorte sorte, const QString& texte) {
        if (parent.sorte == Sorte::Disque) {
            CatalogueImporte::Disque& disque = m_catalogue.disques.last();
            if (sorte == Sorte::Categorie)
                disque.categorie = texte;
            else
                disque.commentaire =
                    joint(disque.commentaire,
                          sorte == Sorte::Pret ? QStringLiteral("prêté à ") + texte : texte);
            return;
        }
        if (parent.element < 0)
            return;
        if (sorte == Sorte::Categorie)
            m_catalogue.fixeCategorie(parent.element, texte);
        else
            m_catalogue.fixeCommentaire(parent.element,
                                        joint(m_catalogue.commentaire(parent.element), texte));
    }

    static QString joint(const QString& avant, const QString& texte) {
        return avant.isEmpty() ? texte : avant + QStringLiteral(" ; ") + texte;
    }

    QString m_fichier;
    SuiviLecture* m_suivi;
    FluxXml m_xml;
    CatalogueImporte m_catalogue;
    QList<Ouvert> m_pile;
    qint32 m_dossier = -1;
    QString m_tampon;
    // An MP3 tag's artist, title, album and year, before its comment.
    QString m_etiquette;
    QString* m_texte = nullptr;
    bool m_racineVue = false;
};
} // namespace

CatalogueImporte LecteurCdcat::lit(const QString& fichier, SuiviLecture* suivi) {
    return Analyse(fichier, suivi).lit();
}

qint64 LecteurCdcat::taille(QStringView texte) {
    texte = texte.trimmed();
    const qsizetype espace = texte.indexOf(u' ');
    if (espace <= 0)
        return CatalogueImporte::TailleInconnue;
    const QStringView nombre = texte.left(espace);
    double valeur = 0;
    bool ok = false;
    // A million of them: the common short ASCII number is read without a
    // copy in a QString; the same value either way.
    std::array<char, 32> ascii{};
    if (nombre.size() < qsizetype(ascii.size()) &&
        std::all_of(nombre.begin(), nombre.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        std::transform(nombre.begin(), nombre.end(), ascii.begin(),
                       [](QChar c) { return static_cast<char>(c.unicode()); });
        const char* fin = ascii.data() + nombre.size();
        const auto lu = std::from_chars(ascii.data(), fin, valeur);
        ok = lu.ec == std::errc() && lu.ptr == fin;
    }
    if (!ok)
        valeur = nombre.toDouble(&ok);
    if (!ok || valeur < 0)
        return CatalogueImporte::TailleInconnue;
    const QStringView unite = texte.mid(espace + 1).trimmed();
    double facteur = 0;
    if (unite == u"byte")
        facteur = 1;
    else if (unite == u"Kb")
        facteur = 1024.0;
    else if (unite == u"Mb")
        facteur = 1024.0 * 1024.0;
    else if (unite == u"Gb")
        facteur = 1024.0 * 1024.0 * 1024.0;
    else if (unite == u"Tb")
        facteur = 1024.0 * 1024.0 * 1024.0 * 1024.0;
    else
        return CatalogueImporte::TailleInconnue;
    const double octets = valeur * facteur + 0.5;
    // Past what a qint64 holds, the number means nothing.
    return octets < 4.0e18 ? static_cast<qint64>(octets) : CatalogueImporte::TailleInconnue;
}
