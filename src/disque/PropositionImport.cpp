/*
 * Builds an import's proposal from a finished ExplorateurDisque reading. source places the folder
 * on its mounted volume; lignes turns the reading's elements into lines; evalue gives each line
 * its reason. The rank of a line matches the rank of its element in the list that parFichier
 * chooses, which is what nomFichier and cheminRelatif rely on. enregistrement makes the record as
 * texts.
 */
#include "disque/PropositionImport.h"

#include "disque/DatesLocales.h"
#include "disque/ExplorateurDisque.h"
#include "disque/TexteImport.h"
#include "plateforme/VolumesMontes.h"

#include <QDir>
#include <QFileInfo>

PropositionImport::Source PropositionImport::source(const QString& dossier) {
    Source source;
    // Made absolute and clean first, so relativeFilePath compares like with like.
    source.dossier = QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
    // The paths are recorded from the disc's root, whatever folder of it is read.
    const auto volume = VolumesMontes::volumeDe(source.dossier);
    // With no volume found, the folder is its own root and the prefix is empty.
    const QString base = volume ? volume->racine : source.dossier;
    const QString relatif = QDir(base).relativeFilePath(source.dossier);
    // A volume rooted at /media/cd and the folder /media/cd/films/2000 give "films/2000/"; the
    // root itself gives "." and so an empty prefix.
    source.prefixe = relatif == QStringLiteral(".") || relatif.isEmpty()
                         ? QString()
                         : relatif + QLatin1Char('/');
    source.nomCd = volume && !volume->libelle.isEmpty() ? volume->libelle
                                                        : QFileInfo(source.dossier).fileName();
    return source;
}

QList<PropositionImport::Ligne> PropositionImport::lignes(const ExplorateurDisque& explorateur,
                                                          bool parFichier, const QString& prefixe,
                                                          bool avecChemins) {
    const QList<ExplorateurDisque::Element>& elements =
        parFichier ? explorateur.fichiers() : explorateur.entrees();
    QList<Ligne> lignes;
    lignes.reserve(elements.size());
    for (const ExplorateurDisque::Element& element : elements) {
        // lastIndexOf returns -1 for a top-level name, so mid(0) keeps it whole.
        const QString nom = element.chemin.mid(element.chemin.lastIndexOf(QLatin1Char('/')) + 1);
        // Folder names keep their dots; only file names lose their extension.
        lignes.append({element.dossier ? nom : TexteImport::sansExtension(nom),
                       avecChemins ? TexteImport::nomFichier(prefixe + element.chemin) : QString(),
                       element.taille, element.date, false, QString()});
    }
    return lignes;
}

void PropositionImport::nomFichier(const ExplorateurDisque& explorateur, bool parFichier,
                                   const QString& prefixe, qsizetype ligne, QString& sortie) {
    TexteImport::nomFichier(prefixe, cheminRelatif(explorateur, parFichier, ligne), sortie);
}

QStringView PropositionImport::cheminRelatif(const ExplorateurDisque& explorateur, bool parFichier,
                                             qsizetype ligne) {
    const QList<ExplorateurDisque::Element>& elements =
        parFichier ? explorateur.fichiers() : explorateur.entrees();
    // The rank must belong to the same list that parFichier chose when the lines were made.
    return elements.at(ligne).chemin;
}

void PropositionImport::evalue(QList<Ligne>& lignes, const QSet<QString>& existants,
                               const CheminLigne& chemin) {
    // Views of the names, which stay put meanwhile: a long list's names are
    // not counted twice.
    QSet<QStringView> vus;
    vus.reserve(lignes.size());
    QString nomFichier;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        Ligne& ligne = lignes[i];
        // The path cannot be edited: its reason, if any, stays.
        QString raison = ligne.nom.isEmpty()
                             ? QStringLiteral("nom vide")
                             : TexteImport::refus(ligne.nom, QStringLiteral("le nom"));
        // The path is checked only when the name passes, through the callback for rank i when one
        // is given.
        if (raison.isEmpty() && chemin) {
            chemin(i, nomFichier);
            raison = TexteImport::refus(nomFichier, QStringLiteral("le chemin"));
        } else if (raison.isEmpty()) {
            raison = TexteImport::refus(ligne.nomFichier, QStringLiteral("le chemin"));
        }
        if (raison.isEmpty() && existants.contains(ligne.nom))
            raison = QStringLiteral("déjà dans la catégorie");
        if (raison.isEmpty() && vus.contains(QStringView(ligne.nom)))
            raison = QStringLiteral("nom en double dans la liste");
        // Inserted even for a refused line, so a later line of the same name is still reported as
        // a duplicate.
        vus.insert(QStringView(ligne.nom));
        ligne.raison = raison;
        // A line with no reason keeps whatever tick it had.
        if (!raison.isEmpty())
            ligne.coche = false;
    }
}

Enregistrement PropositionImport::enregistrement(const Ligne& ligne, const QString& rubrique,
                                                 const QString& categorie, const QString& nomCd,
                                                 DatesLocales& dates) {
    // The fourth field, the program, is left empty.
    return {rubrique,  categorie,        ligne.nom,
            QString(), ligne.nomFichier, TexteImport::commentaire(ligne.taille, ligne.date, dates),
            nomCd};
}
