#include "importations/LignesImport.h"

#include "archive/Texte.h"
#include "disque/TexteImport.h"
#include "importations/TableCsv.h"
#include "importations/Translitteration.h"

#include <QHash>
#include <QSet>

namespace {
QString enLettresArchive(const QString& texte) {
    return Translitteration::translittere(texte).value_or(texte);
}

// The archive's comments break their lines with CR LF; spreadsheets often
// with LF alone.
QString finsDeLigneArchive(const QString& texte) {
    if (!texte.contains(QLatin1Char('\n')) && !texte.contains(QLatin1Char('\r')))
        return texte;
    QString resultat;
    resultat.reserve(texte.size() + 8);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c == u'\r' || c == u'\n') {
            resultat += QStringLiteral("\r\n");
            if (c == u'\r' && i + 1 < texte.size() && texte.at(i + 1) == u'\n')
                ++i;
        } else {
            resultat += c;
        }
    }
    return resultat;
}
} // namespace

LignesImport::LignesImport(std::shared_ptr<const CatalogueImporte> catalogue,
                           const Correspondance& correspondance, ExistantArchive existant)
    : m_catalogue(std::move(catalogue)), m_correspondance(correspondance),
      m_existant(std::move(existant)) {
    const CatalogueImporte& c = *m_catalogue;
    QHash<QString, qint32> indices;
    const auto indice = [&](const QString& nom) {
        const auto trouve = indices.constFind(nom);
        if (trouve != indices.constEnd())
            return trouve.value();
        m_categories.append(nom);
        return indices.insert(nom, static_cast<qint32>(m_categories.size() - 1)).value();
    };
    for (qint32 i = 0; i < c.elements.size(); ++i) {
        const CatalogueImporte::Element& element = c.elements.at(i);
        if (correspondance.parFichier ? element.dossier : element.parent >= 0)
            continue;
        const CatalogueImporte::Disque& disque = c.disques.at(element.disque);
        QString nomCategorie;
        switch (correspondance.categorie) {
        case Correspondance::Categorie::NomDuDisque:
            nomCategorie = disque.nom;
            break;
        case Correspondance::Categorie::CategorieSource:
            for (qint32 j = i; j >= 0 && nomCategorie.isEmpty(); j = c.elements.at(j).parent)
                nomCategorie = c.categorie(j);
            if (nomCategorie.isEmpty())
                nomCategorie = disque.categorie.isEmpty() ? disque.nom : disque.categorie;
            break;
        case Correspondance::Categorie::PremierDossier: {
            const qint32 racine = c.entreeRacine(i);
            nomCategorie = racine != i || element.dossier ? c.nom(racine).toString() : disque.nom;
            break;
        }
        case Correspondance::Categorie::Fixe:
            nomCategorie = correspondance.categorieFixe;
            break;
        }
        m_lignes.append({i, indice(nomCategorie), true, false, false});
    }
    evalue();
}

LignesImport::LignesImport(std::shared_ptr<const TableCsv> table, const ColonnesCsv& colonnes,
                           ExistantArchive existant)
    : m_table(std::move(table)), m_colonnes(colonnes), m_existant(std::move(existant)) {
    m_lignes.reserve(m_table->nombreLignes());
    for (qsizetype i = 0; i < m_table->nombreLignes(); ++i)
        m_lignes.append({static_cast<qint32>(i), 0, true, false, false});
    evalue();
}

LignesImport::Textes LignesImport::textesTable(qsizetype ligne, bool complet) const {
    const Ligne& l = m_lignes.at(ligne);
    const auto valeur = [&](ColonnesCsv::Champ champ) {
        const ColonnesCsv::Source& source = m_colonnes[champ];
        return source.colonne >= 0 ? m_table->champ(l.element, source.colonne) : source.texte;
    };
    Textes t;
    t.rubrique = valeur(ColonnesCsv::Rubrique);
    t.categorie = valeur(ColonnesCsv::Categorie);
    t.nom = valeur(ColonnesCsv::Contenu);
    t.ouvrirAvec = valeur(ColonnesCsv::OuvrirAvec);
    t.chemin = valeur(ColonnesCsv::NomFichier);
    t.commentaireSource = valeur(ColonnesCsv::Commentaire);
    t.cd = valeur(ColonnesCsv::NomCd);
    if (l.translitteree)
        for (QString* texte : {&t.rubrique, &t.categorie, &t.nom, &t.ouvrirAvec, &t.chemin,
                               &t.commentaireSource, &t.cd})
            *texte = enLettresArchive(*texte);
    if (complet) {
        t.nomFichier = t.chemin;
        t.commentaire = finsDeLigneArchive(t.commentaireSource);
    }
    return t;
}

LignesImport::Textes LignesImport::textes(qsizetype ligne, bool complet) const {
    if (m_table)
        return textesTable(ligne, complet);
    const Ligne& l = m_lignes.at(ligne);
    const CatalogueImporte& c = *m_catalogue;
    const CatalogueImporte::Element& element = c.elements.at(l.element);
    Textes t;
    t.rubrique = m_correspondance.rubrique;
    t.cd = c.disques.at(element.disque).nom;
    t.categorie = m_categories.at(l.categorie);
    const QString nom = c.nom(l.element).toString();
    t.nom = element.dossier ? nom : TexteImport::sansExtension(nom);
    t.chemin = c.chemin(l.element);
    t.commentaireSource = c.commentaire(l.element);
    if (l.translitteree)
        for (QString* texte :
             {&t.rubrique, &t.cd, &t.categorie, &t.nom, &t.chemin, &t.commentaireSource})
            *texte = enLettresArchive(*texte);
    if (!complet)
        return t;
    t.nomFichier = TexteImport::nomFichier(t.chemin);
    QStringList parties;
    if (!t.commentaireSource.isEmpty())
        parties << t.commentaireSource;
    if (element.taille >= 0)
        parties << TexteImport::taille(element.taille);
    if (element.date != CatalogueImporte::DateInconnue)
        parties << TexteImport::date(element.date);
    t.commentaire = parties.join(QStringLiteral(" \u2014 "));
    return t;
}

QString LignesImport::raisonTextes(const Textes& t, const Ligne& ligne) const {
    if (t.nom.trimmed().isEmpty())
        return QStringLiteral("nom vide");
    if (t.rubrique.trimmed().isEmpty())
        return QStringLiteral("rubrique vide");
    if (t.categorie.trimmed().isEmpty())
        return QStringLiteral("catégorie vide");
    if (m_table && t.cd.trimmed().isEmpty())
        return QStringLiteral("nom du CD vide");
    // The texts as read: the path and the comment made of them add nothing
    // the archive refuses.
    const std::pair<const QString*, const char*> champs[] = {
        {&t.nom, "le nom"},          {&t.ouvrirAvec, "le programme"},
        {&t.chemin, "le chemin"},    {&t.commentaireSource, "le commentaire"},
        {&t.cd, "le nom du CD"},     {&t.categorie, "la catégorie"},
        {&t.rubrique, "la rubrique"}};
    for (const auto& [texte, quoi] : champs) {
        const QString refus = TexteImport::refus(*texte, QString::fromUtf8(quoi));
        if (!refus.isEmpty())
            return ligne.translitteree ? refus + QStringLiteral(", sans translittération") : refus;
        // Only a comment has lines; a table's cell can hold several.
        if (m_table && texte != &t.commentaireSource &&
            (texte->contains(QLatin1Char('\n')) || texte->contains(QLatin1Char('\r'))))
            return QStringLiteral("saut de ligne dans ") + QString::fromUtf8(quoi);
    }
    if (m_existant.aContenu(t.rubrique, t.categorie, t.nom))
        return QStringLiteral("déjà dans la catégorie");
    if (ligne.double_)
        return QStringLiteral("nom en double dans la liste");
    return QString();
}

void LignesImport::evalueLigne(QHash<quint64, qsizetype>& premieres, qsizetype i) {
    Ligne& ligne = m_lignes[i];
    const Textes t = textes(i, false);
    // A table's lines each have their rubrique; the others share one.
    ligne.double_ = estDouble(premieres, i, m_table ? QStringView(t.rubrique) : QStringView(),
                              t.categorie, t.nom);
    if (!raisonTextes(t, ligne).isEmpty())
        ligne.coche = false;
    m_coches += ligne.coche ? 1 : 0;
}

void LignesImport::evalue() {
    QHash<quint64, qsizetype> premieres;
    premieres.reserve(m_lignes.size());
    m_coches = 0;
    if (m_table) {
        for (qsizetype i = 0; i < m_lignes.size(); ++i)
            evalueLigne(premieres, i);
        return;
    }
    const CatalogueImporte& c = *m_catalogue;
    const auto refuse = [](QStringView texte) {
        for (const QChar caractere : texte)
            if (!Texte::admis(caractere.unicode()) || caractere.isSurrogate())
                return true;
        return false;
    };
    // Each text that many lines share is looked at once: the discs, the
    // catégories, the rubrique, and each name with the folders above it.
    QList<bool> cheminRefuse(c.elements.size());
    for (qint32 i = 0; i < c.elements.size(); ++i) {
        const qint32 parent = c.elements.at(i).parent;
        cheminRefuse[i] = refuse(c.nom(i)) || (parent >= 0 && cheminRefuse.at(parent));
    }
    QList<bool> disqueRefuse;
    for (const CatalogueImporte::Disque& disque : c.disques)
        disqueRefuse << refuse(disque.nom);
    QList<bool> categorieRefusee;
    for (const QString& categorie : std::as_const(m_categories))
        categorieRefusee << (refuse(categorie) || categorie.trimmed().isEmpty());
    const bool rubriqueRefusee =
        refuse(m_correspondance.rubrique) || m_correspondance.rubrique.trimmed().isEmpty();

    // The first line of a name in its catégorie is kept; the others are
    // doubles. Names are compared by a 64-bit key, and equal keys by text.
    for (qsizetype i = 0; i < m_lignes.size(); ++i) {
        Ligne& ligne = m_lignes[i];
        ligne.double_ = false;
        if (ligne.translitteree) {
            // Rare, and its texts change: the long way.
            evalueLigne(premieres, i);
            continue;
        }
        const CatalogueImporte::Element& element = c.elements.at(ligne.element);
        QStringView nom = c.nom(ligne.element);
        if (!element.dossier) {
            const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
            if (point > 0)
                nom = nom.left(point);
        }
        const QString& categorie = m_categories.at(ligne.categorie);
        ligne.double_ = estDouble(premieres, i, QStringView(), categorie, nom);
        const bool raison =
            nom.trimmed().isEmpty() || rubriqueRefusee || categorieRefusee.at(ligne.categorie) ||
            cheminRefuse.at(ligne.element) || disqueRefuse.at(element.disque) ||
            (element.commentaire >= 0 && refuse(c.commentaire(ligne.element))) || ligne.double_ ||
            m_existant.aContenu(m_correspondance.rubrique, categorie, nom);
        if (raison)
            ligne.coche = false;
        m_coches += ligne.coche ? 1 : 0;
    }
}

bool LignesImport::estDouble(QHash<quint64, qsizetype>& premieres, qsizetype ligne,
                             QStringView rubrique, QStringView categorie, QStringView nom) const {
    const quint64 cle = ExistantArchive::cle(rubrique, categorie, nom);
    const auto trouve = premieres.constFind(cle);
    if (trouve == premieres.constEnd()) {
        premieres.insert(cle, ligne);
        return false;
    }
    const Textes autre = textes(trouve.value(), false);
    return autre.categorie == categorie && autre.nom == nom &&
           (!m_table || autre.rubrique == rubrique);
}

QString LignesImport::cd(qsizetype ligne) const {
    return textes(ligne, false).cd;
}

QString LignesImport::rubrique(qsizetype ligne) const {
    return textes(ligne, false).rubrique;
}

qint64 LignesImport::ligneFichier(qsizetype ligne) const {
    return m_table ? m_table->ligneFichier(m_lignes.at(ligne).element) : 0;
}

QString LignesImport::ouvrirAvec(qsizetype ligne) const {
    return textes(ligne, false).ouvrirAvec;
}

QString LignesImport::categorie(qsizetype ligne) const {
    return textes(ligne, false).categorie;
}

QString LignesImport::nom(qsizetype ligne) const {
    return textes(ligne, false).nom;
}

QString LignesImport::nomFichier(qsizetype ligne) const {
    return textes(ligne).nomFichier;
}

QString LignesImport::commentaire(qsizetype ligne) const {
    return textes(ligne).commentaire;
}

QString LignesImport::raison(qsizetype ligne) const {
    return raisonTextes(textes(ligne, false), m_lignes.at(ligne));
}

bool LignesImport::translitterable(qsizetype ligne) const {
    if (m_lignes.at(ligne).translitteree)
        return false;
    const Textes t = textes(ligne, false);
    for (const QString* texte :
         {&t.rubrique, &t.ouvrirAvec, &t.cd, &t.categorie, &t.nom, &t.chemin, &t.commentaireSource})
        if (!Texte::refuses(*texte).isEmpty())
            return true;
    return false;
}

bool LignesImport::fixeCoche(qsizetype ligne, bool coche) {
    Ligne& l = m_lignes[ligne];
    if (coche == l.coche)
        return true;
    if (coche && !raison(ligne).isEmpty())
        return false;
    l.coche = coche;
    m_coches += coche ? 1 : -1;
    return true;
}

bool LignesImport::translittere(qsizetype ligne) {
    if (!translitterable(ligne))
        return m_lignes.at(ligne).coche;
    m_lignes[ligne].translitteree = true;
    m_lignes[ligne].coche = true;
    // A new name can take another line's name.
    evalue();
    return m_lignes.at(ligne).coche;
}

qsizetype LignesImport::translittereTout() {
    QList<qsizetype> changees;
    for (qsizetype i = 0; i < m_lignes.size(); ++i)
        if (translitterable(i)) {
            m_lignes[i].translitteree = true;
            m_lignes[i].coche = true;
            changees << i;
        }
    evalue();
    qsizetype devenues = 0;
    for (const qsizetype i : changees)
        devenues += m_lignes.at(i).coche ? 1 : 0;
    return devenues;
}

QList<Enregistrement> LignesImport::enregistrements() const {
    QList<Enregistrement> tous = nouvellesListes();
    tous.reserve(tous.size() + m_coches);
    for (qsizetype i = 0; i < m_lignes.size(); ++i)
        if (m_lignes.at(i).coche)
            tous.append(enregistrement(i));
    return tous;
}

QList<Enregistrement> LignesImport::nouvellesListes() const {
    QList<Enregistrement> rubriques;
    QList<Enregistrement> categories;
    QSet<QString> rubriquesVues;
    QSet<QString> categoriesVues;
    for (qsizetype i = 0; i < m_lignes.size(); ++i) {
        if (!m_lignes.at(i).coche)
            continue;
        const Textes t = textes(i, false);
        const QString& r = t.rubrique;
        if (!m_existant.aRubrique(r) && !rubriquesVues.contains(r)) {
            rubriquesVues.insert(r);
            rubriques.append({r, {}, {}, {}, {}, {}, {}});
        }
        const QString& c = t.categorie;
        const QString cleCategorie = r + QChar(0x1F) + c;
        if (!m_existant.aCategorie(r, c) && !categoriesVues.contains(cleCategorie)) {
            categoriesVues.insert(cleCategorie);
            categories.append({r, c, {}, {}, {}, {}, {}});
        }
    }
    return rubriques + categories;
}

Enregistrement LignesImport::enregistrement(qsizetype ligne) const {
    const Textes t = textes(ligne);
    return {t.rubrique, t.categorie, t.nom, t.ouvrirAvec, t.nomFichier, t.commentaire, t.cd};
}

QStringList LignesImport::nouvellesRubriques() const {
    QStringList noms;
    for (qsizetype i = 0; i < m_lignes.size(); ++i) {
        if (!m_lignes.at(i).coche)
            continue;
        const QString r = rubrique(i);
        if (!m_existant.aRubrique(r) && !noms.contains(r))
            noms << r;
    }
    return noms;
}
