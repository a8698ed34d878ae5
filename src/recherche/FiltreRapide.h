#pragma once

#include "plateforme/IdentiteFichier.h"
#include "recherche/ResultatsRecherche.h"

#include <QObject>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs the quick search's filter on a thread of its own, so that typing never
// waits for it: a new request stops the run in progress, and only the result
// of the latest request is handed over. The whole archive, once read and
// sorted, is kept while the file stays the same: empty boxes then give it
// back at once, and other texts are looked for in its lines.
class FiltreRapide : public QObject {
    Q_OBJECT
public:
    explicit FiltreRapide(QObject* parent = nullptr);
    ~FiltreRapide() override;

    void demande(const QString& archive, const std::array<QString, 3>& debuts);
    // A request whose result has not been handed over yet.
    bool enCours() const { return m_remise != m_derniere; }
    // How many times the archive file has been read.
    quint64 lectures() const { return m_lectures.load(); }

signals:
    void termine(std::shared_ptr<ResultatsRecherche> resultats);

private:
    struct Demande {
        quint64 numero;
        QString archive;
        std::array<QString, 3> debuts;
    };
    void travaille();
    // The result of a request, from the lines kept when the file has not
    // changed since; nothing when the request is cancelled.
    std::optional<ResultatsRecherche> filtre(const Demande& demande);

    std::mutex m_verrou;
    std::condition_variable m_reveil;
    std::optional<Demande> m_attente;
    bool m_arret = false;
    std::atomic<bool> m_annule{false};
    // Used on the window's thread only.
    quint64 m_derniere = 0;
    quint64 m_remise = 0;
    // Used on the worker thread only: the whole archive as last read, with
    // the file it was read from.
    struct Archive {
        QString chemin;
        IdentiteFichier identite;
        ResultatsRecherche resultats;
    };
    std::optional<Archive> m_toute;
    std::atomic<quint64> m_lectures{0};
    std::thread m_fil;
};
