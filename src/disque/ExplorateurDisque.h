#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Lists the files of a folder tree, and its top-level entries with the total
// size of each. explore() runs on a worker thread; the progress counters may
// be read and annule() called from any thread meanwhile. The results are read
// once the thread has ended.
class ExplorateurDisque {
public:
    struct Element {
        // Relative to the folder explored, with '/' between the parts.
        QString chemin;
        qint64 taille = 0;
        // Last modification, in seconds since 1970.
        qint64 date = 0;
        bool dossier = false;
    };
    // Opens a sub-folder as openat() does; tests refuse some in root's place,
    // since root reads every folder.
    using OuvertureDossier = std::function<int(int dossierParent, const char* nom)>;

    explicit ExplorateurDisque(const QString& racine);

    void explore();
    void annule() { m_annule.store(true); }
    bool estAnnule() const { return m_annule.load(); }

    // Top-level entries done, out of how many.
    int entreesFaites() const { return m_faites.load(); }
    int entreesTotal() const { return m_total.load(); }
    int fichiersLus() const { return m_lus.load(); }

    const QList<Element>& fichiers() const { return m_fichiers; }
    const QList<Element>& entrees() const { return m_entrees; }
    // The folders that could not be read, relative to the root, skipped.
    const QStringList& illisibles() const { return m_illisibles; }
    // The root itself could not be read.
    bool racineIllisible() const { return m_racineIllisible; }

    static void fixeOuvertureDossier(OuvertureDossier ouverture);
    // Called on the worker thread after each top-level entry.
    std::function<void(int faites)> apresEntree;

private:
    // The total size of the folder's files, or -1 when it cannot be read.
    qint64 parcourt(int descripteur, const QByteArray& relatif);

    QString m_racine;
    std::atomic<bool> m_annule{false};
    std::atomic<int> m_faites{0};
    std::atomic<int> m_total{0};
    std::atomic<int> m_lus{0};
    QList<Element> m_fichiers;
    QList<Element> m_entrees;
    QStringList m_illisibles;
    bool m_racineIllisible = false;
};
