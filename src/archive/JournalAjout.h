#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What an archive was before an append, kept beside it (".<name>.journal")
// until the append is durable. A crash or a power cut in between leaves the
// journal, and the next program to open the archive puts it back as it was:
// an append happens whole or not at all, for one record as for an import.
class JournalAjout {
public:
    // Written and made durable before the append touches the archive: the
    // archive's size, and the bytes from debut on that the append covers.
    JournalAjout(const QString& archive, qint64 debut, qint64 taille, const QByteArray& queue);
    // Not retired: the journal goes only if the archive was put back by the
    // caller (abandonne()); otherwise it stays for repare().
    ~JournalAjout();
    JournalAjout(const JournalAjout&) = delete;
    JournalAjout& operator=(const JournalAjout&) = delete;

    // Once the append is durable. Raises the error of the removal; when only
    // the folder's flush fails, the error says that the append is done.
    void retire();
    // The append was undone: the journal is no longer needed.
    void abandonne() noexcept;

    // The journal's path for an archive.
    static QString nom(const QString& archive);

    // A journal left by an append that did not finish: the archive is cut
    // back to what it was, made durable, and the journal removed. The number
    // of records that were dropped, whole or in part; nothing when there was
    // no journal or the archive was already as before. Raises the error that
    // stops the repair (the journal then stays for the next try).
    static std::optional<int> repare(const QString& archive);

    // What a journal left beside the archive tells, without changing anything.
    struct EnCours {
        bool present = false;
        // Where the append began writing: the bytes before are the archive
        // as it stood. Nothing when the journal was never made whole, and
        // so the append had not begun.
        std::optional<qint64> debut;
    };
    static EnCours enCours(const QString& archive);

private:
    QString m_archive;
    QByteArray m_nom;
    QByteArray m_dossier;
    bool m_present = false;
};
