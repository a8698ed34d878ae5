#include "recherche/FiltreRapide.h"

#include <malloc.h>

FiltreRapide::FiltreRapide(QObject* parent) : QObject(parent) {
    m_fil = std::thread([this] { travaille(); });
}

FiltreRapide::~FiltreRapide() {
    {
        std::lock_guard verrou(m_verrou);
        m_arret = true;
        m_annule = true;
    }
    m_reveil.notify_one();
    m_fil.join();
}

void FiltreRapide::demande(const QString& archive, const std::array<QString, 3>& debuts) {
    {
        std::lock_guard verrou(m_verrou);
        m_attente = Demande{++m_derniere, archive, debuts};
        m_annule = true;
    }
    m_reveil.notify_one();
}

void FiltreRapide::travaille() {
    for (;;) {
        Demande demande;
        {
            std::unique_lock verrou(m_verrou);
            m_reveil.wait(verrou, [this] { return m_arret || m_attente.has_value(); });
            if (m_arret)
                return;
            demande = std::move(*m_attente);
            m_attente.reset();
            m_annule = false;
        }
        auto resultats = filtre(demande);
        if (!resultats)
            continue;
        auto partage = std::make_shared<ResultatsRecherche>(std::move(*resultats));
        QMetaObject::invokeMethod(
            this,
            [this, numero = demande.numero, partage] {
                // A later request makes this result stale.
                if (numero != m_derniere)
                    return;
                m_remise = numero;
                emit termine(partage);
            },
            Qt::QueuedConnection);
    }
}

std::optional<ResultatsRecherche> FiltreRapide::filtre(const Demande& demande) {
    const bool vides =
        demande.debuts[0].isEmpty() && demande.debuts[1].isEmpty() && demande.debuts[2].isEmpty();
    const auto avant = IdentiteFichier::de(demande.archive);
    if (m_toute && avant && m_toute->chemin == demande.archive && m_toute->identite == *avant) {
        if (vides)
            return m_toute->resultats;
        return ResultatsRecherche::filtre(m_toute->resultats, demande.debuts, m_annule);
    }
    // The file has changed: what was kept of it goes at once.
    m_toute.reset();
    ++m_lectures;
    auto resultats = ResultatsRecherche::filtre(demande.archive, demande.debuts, m_annule);
    // The reading threads leave what they freed in heaps of their own, which
    // the allocator keeps for them: the system gets it back here.
    ::malloc_trim(0);
    // Kept only when the file stayed the same while it was read, and was
    // read to its end.
    if (vides && resultats && !resultats->erreur() && avant &&
        IdentiteFichier::de(demande.archive) == avant)
        m_toute = Archive{demande.archive, *avant, *resultats};
    return resultats;
}
