#include "importations/ColonnesCsv.h"

#include <QStringView>

namespace {
struct Description {
    const char16_t* nom;
    const char16_t* designation;
    // Column names that say the field, without accents, in lower case.
    std::initializer_list<const char16_t*> entetes;
};

const std::array<Description, ColonnesCsv::NombreChamps> Descriptions{{
    {u"rubrique", u"la rubrique", {u"rubrique", u"rubriques", u"section", u"theme", u"domaine"}},
    {u"categorie",
     u"la catégorie",
     {u"categorie", u"categories", u"category", u"categ", u"genre", u"type", u"classe", u"groupe",
      u"group"}},
    {u"contenu",
     u"le nom",
     {u"contenu", u"contenus", u"content", u"nom", u"name", u"titre", u"title", u"intitule",
      u"libelle", u"item"}},
    {u"ouvrir_avec",
     u"le programme",
     {u"ouvrir avec", u"programme", u"program", u"application", u"logiciel", u"open with"}},
    {u"fichier",
     u"le chemin",
     {u"nom du fichier", u"fichier", u"file", u"filename", u"file name", u"chemin", u"path",
      u"full path", u"filepath", u"chemin complet", u"emplacement", u"location", u"dossier",
      u"folder", u"directory", u"repertoire"}},
    {u"commentaire",
     u"le commentaire",
     {u"commentaire", u"commentaires", u"comment", u"comments", u"description", u"remarque",
      u"remarques", u"note", u"notes", u"observations"}},
    {u"cd",
     u"le nom du CD",
     {u"nom du cd", u"cd", u"nom du disque", u"disque", u"disk", u"disc", u"volume", u"volume name",
      u"volume label", u"media", u"support", u"cdrom", u"dvd"}},
}};

// "Nom du CD", "nom_du_cd" and "NOM-DU-CD" alike, without accents.
QString simplifie(const QString& entete) {
    QString simple;
    for (const QChar c : entete.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        simple += c.isLetterOrNumber() ? c.toLower() : QChar(u' ');
    }
    return simple.simplified();
}

bool dit(const Description& d, const QString& simple, bool mot) {
    const QStringList mots = simple.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const char16_t* entete : d.entetes) {
        const QString e = QString::fromUtf16(entete);
        if (!mot ? simple == e
                 : (e.contains(QLatin1Char(' ')) ? simple.contains(e) : mots.contains(e)))
            return true;
    }
    return false;
}
} // namespace

QString ColonnesCsv::manque() const {
    if (sources[Contenu].colonne < 0)
        return QStringLiteral("Choisissez la colonne du nom des contenus.");
    const std::array<std::pair<Champ, const char*>, 3> requis{{
        {NomCd, "Choisissez la colonne du nom du CD, ou écrivez-le."},
        {Rubrique, "Choisissez la colonne de la rubrique, ou écrivez-la."},
        {Categorie, "Choisissez la colonne de la catégorie, ou écrivez-la."},
    }};
    for (const auto& [champ, message] : requis) {
        const Source& s = sources[champ];
        if (s.colonne < 0 && s.texte.trimmed().isEmpty())
            return QString::fromUtf8(message);
    }
    return QString();
}

ColonnesCsv ColonnesCsv::devine(const QStringList& colonnes, const QString& categorie) {
    ColonnesCsv resultat;
    QStringList simples;
    for (const QString& c : colonnes)
        simples << simplifie(c);
    QList<bool> prises(colonnes.size());
    // The whole name first, then a word of it; the generic "nom" last.
    const std::array<Champ, NombreChamps> ordre{NomCd,     NomFichier, OuvrirAvec, Commentaire,
                                                Categorie, Rubrique,   Contenu};
    for (const bool mot : {false, true}) {
        for (const Champ champ : ordre) {
            if (resultat.sources[champ].colonne >= 0)
                continue;
            for (int i = 0; i < simples.size(); ++i) {
                if (prises.at(i) || !dit(Descriptions.at(champ), simples.at(i), mot))
                    continue;
                resultat.sources[champ].colonne = i;
                prises[i] = true;
                break;
            }
        }
    }
    resultat.sources[Rubrique].texte = QStringLiteral("Import");
    resultat.sources[Categorie].texte = categorie;
    return resultat;
}

QString ColonnesCsv::nom(Champ champ) {
    return QString::fromUtf16(Descriptions.at(champ).nom);
}

std::optional<ColonnesCsv::Champ> ColonnesCsv::champ(QStringView nom) {
    for (int i = 0; i < NombreChamps; ++i)
        if (nom == QString::fromUtf16(Descriptions.at(i).nom))
            return Champ(i);
    if (nom == u"catégorie")
        return Categorie;
    return std::nullopt;
}

QString ColonnesCsv::designation(Champ champ) {
    return QString::fromUtf16(Descriptions.at(champ).designation);
}
