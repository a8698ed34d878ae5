#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Writes a file's new content to a temporary file of its own folder, then puts
// it in the file's place in one step: at every moment, and after a power cut,
// the file is either its old content or the whole new one.
class RemplacementFichier {
public:
    // Through a link, the link's target is replaced. A file that exists
    // read-only is refused.
    explicit RemplacementFichier(const QString& chemin);
    // Not validated: the temporary file is removed, the file left as it was.
    ~RemplacementFichier();
    RemplacementFichier(const RemplacementFichier&) = delete;
    RemplacementFichier& operator=(const RemplacementFichier&) = delete;

    int descripteur() const { return m_fd; }
    void ecrit(const char* donnees, qsizetype taille);
    // Makes the new content durable with the old file's mode (and owner, where
    // allowed); nothing more can be written.
    void rendDurable();
    // Makes the new content durable, if not done yet, puts it in place and
    // makes the folder durable.
    void valide();

    // Removes the temporary files that replacements of this file left behind
    // when their program was killed. Only for a file whose lock is held.
    static void retireRestes(const QString& chemin);

    // The error of a failed call on the file, naming it as the user knows it.
    [[noreturn]] void echec(int erreur) const;

private:
    void abandonne() noexcept;

    QString m_chemin;
    QByteArray m_cible;
    QByteArray m_dossier;
    QByteArray m_temporaire;
    int m_fd = -1;
    bool m_existait = false;
    mode_t m_mode = 0;
    uid_t m_proprietaire = 0;
    gid_t m_groupe = 0;
};
