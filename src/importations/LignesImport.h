#pragma once

#include "archive/Enregistrement.h"
#include "importations/CatalogueImporte.h"
#include "importations/ColonnesCsv.h"
#include "importations/Correspondance.h"
#include "importations/ExistantArchive.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

class TableCsv;

// The contents an import proposes, one line each, with their seven fields:
// what the window shows and what is written. A line's texts are made when
// asked, from the catalogue read: a million lines cost little more than the
// catalogue itself.
class LignesImport {
public:
    LignesImport() = default;
    LignesImport(std::shared_ptr<const CatalogueImporte> catalogue,
                 const Correspondance& correspondance, ExistantArchive existant = {});
    // One line for each row of the table, its fields where the columns say.
    LignesImport(std::shared_ptr<const TableCsv> table, const ColonnesCsv& colonnes,
                 ExistantArchive existant = {});

    qsizetype nombre() const { return m_lignes.size(); }
    qsizetype nombreCoches() const { return m_coches; }

    QString cd(qsizetype ligne) const;
    QString rubrique(qsizetype ligne) const;
    QString categorie(qsizetype ligne) const;
    QString nom(qsizetype ligne) const;
    QString ouvrirAvec(qsizetype ligne) const;
    // "D:\dossier\fichier.ext".
    QString nomFichier(qsizetype ligne) const;
    // The source's own comment, then the size and the date.
    QString commentaire(qsizetype ligne) const;
    // The line of the CSV file the line comes from; 0 for a catalogue.
    qint64 ligneFichier(qsizetype ligne) const;
    // Why the line cannot be written, or an empty text.
    QString raison(qsizetype ligne) const;
    bool coche(qsizetype ligne) const { return m_lignes.at(ligne).coche; }
    bool translitteree(qsizetype ligne) const { return m_lignes.at(ligne).translitteree; }
    // Whether a character of the line lies outside what the archive holds,
    // which a transliteration could mend.
    bool translitterable(qsizetype ligne) const;

    // False, and nothing changes, for a line with a reason.
    bool fixeCoche(qsizetype ligne, bool coche);
    // Writes the line's texts in the archive's letters; a line that becomes
    // writable is ticked. Returns whether it is.
    bool translittere(qsizetype ligne);
    // The same for every line that needs it; returns how many became writable.
    qsizetype translittereTout();

    // The ticked lines as records, each new rubrique and catégorie first.
    QList<Enregistrement> enregistrements() const;
    // The same a part at a time, for a million lines: the new rubriques and
    // catégories, then the record of each ticked line.
    QList<Enregistrement> nouvellesListes() const;
    Enregistrement enregistrement(qsizetype ligne) const;
    // The rubriques and catégories that enregistrements() makes.
    QStringList nouvellesRubriques() const;

private:
    struct Ligne {
        qint32 element = 0;
        qint32 categorie = 0;
        bool coche = false;
        bool translitteree = false;
        bool double_ = false;
    };
    struct Textes {
        QString rubrique, ouvrirAvec, cd, categorie, nom, chemin, commentaireSource;
        // Made only when complet: the others tell the reasons alone.
        QString nomFichier, commentaire;
    };
    Textes textes(qsizetype ligne, bool complet = true) const;
    Textes textesTable(qsizetype ligne, bool complet) const;
    QString raisonTextes(const Textes& t, const Ligne& ligne) const;
    // Finds the lines that repeat a name of their catégorie, and the ticks.
    void evalue();
    // The same for one line, from its texts.
    void evalueLigne(QHash<quint64, qsizetype>& premieres, qsizetype ligne);
    // Whether an earlier line has the name in the catégorie; else notes it.
    bool estDouble(QHash<quint64, qsizetype>& premieres, qsizetype ligne, QStringView rubrique,
                   QStringView categorie, QStringView nom) const;

    std::shared_ptr<const CatalogueImporte> m_catalogue;
    Correspondance m_correspondance;
    // Or the table, with its columns.
    std::shared_ptr<const TableCsv> m_table;
    ColonnesCsv m_colonnes;
    ExistantArchive m_existant;
    QStringList m_categories;
    QList<Ligne> m_lignes;
    qsizetype m_coches = 0;
};
