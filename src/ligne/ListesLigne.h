#pragma once

#include "archive/ListesCatalogue.h"

#include <QString>
#include <QStringList>
#include <array>

// The main window's three lists with no window: the same reading fills them,
// and they keep the names in the same order (OrdreNoms), duplicates included.
class ListesLigne : public ListesCatalogue {
public:
    explicit ListesLigne(const QString& archive);

    QString cheminArchive() const override { return m_archive; }
    void fixeCheminArchive(const QString& chemin) override { m_archive = chemin; }
    void vide(Liste liste) override;
    void ajoute(Liste liste, const QStringList& noms) override;
    void ajouteBloc(Liste liste, BlocNoms&& noms) override;
    int nombre(Liste liste) const override;
    QString texte(Liste liste, int indice) const override;
    void choisitSansCascade(Liste liste, int indice) override;
    int choix(Liste liste) const override;
    bool avant(const QString& a, const QString& b) const override;

    const QStringList& noms(Liste liste) const { return m_noms[liste]; }

private:
    QString m_archive;
    std::array<QStringList, 3> m_noms;
    std::array<int, 3> m_choix{-1, -1, -1};
};
