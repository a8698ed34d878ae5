#include "ligne/ListesLigne.h"

#include "archive/BlocNoms.h"
#include "archive/OrdreNoms.h"

ListesLigne::ListesLigne(const QString& archive) : m_archive(archive) {}

void ListesLigne::vide(Liste liste) {
    m_noms[liste].clear();
    m_choix[liste] = -1;
}

void ListesLigne::ajoute(Liste liste, const QStringList& noms) {
    QStringList& liste_ = m_noms[liste];
    if (liste_.isEmpty()) {
        liste_ = noms;
        OrdreNoms::trie(liste_);
        return;
    }
    for (const QString& nom : noms)
        liste_.insert(OrdreNoms::position(liste_, nom), nom);
}

void ListesLigne::ajouteBloc(Liste liste, BlocNoms&& noms) {
    if (!m_noms[liste].isEmpty() || !noms.ordreConnu()) {
        ListesCatalogue::ajouteBloc(liste, std::move(noms));
        return;
    }
    // The reading sorted them as it went.
    QStringList& liste_ = m_noms[liste];
    const std::vector<quint32> ordre = noms.prendOrdre();
    liste_.reserve(static_cast<qsizetype>(ordre.size()));
    for (const quint32 i : ordre)
        liste_ << noms.texte(i);
}

int ListesLigne::nombre(Liste liste) const {
    return static_cast<int>(m_noms[liste].size());
}

QString ListesLigne::texte(Liste liste, int indice) const {
    return m_noms[liste].value(indice);
}

void ListesLigne::choisitSansCascade(Liste liste, int indice) {
    m_choix[liste] = indice;
}

int ListesLigne::choix(Liste liste) const {
    return m_choix[liste];
}

bool ListesLigne::avant(const QString& a, const QString& b) const {
    return OrdreNoms::avant(a, b);
}
