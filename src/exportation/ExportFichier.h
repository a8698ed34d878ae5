#pragma once

#include "exportation/ExportCatalogue.h"

#include <QIODevice>
#include <QString>

#include <memory>

class RemplacementFichier;

// The catalogue exported into a file the user names, the one way the window
// and the command line do it. A regular file is replaced whole or not at
// all. A FIFO or a character device already there (a pipe, /dev/null, a
// terminal) takes the stream in place and stays what it is. The archive
// itself, whatever name or link leads to it, a folder, a disk and a socket
// are refused before anything is written.
class ExportFichier : private QIODevice {
public:
    // Raises ErreurRangix, naming the file, when the target is refused or
    // cannot be opened.
    ExportFichier(const QString& archive, const QString& cible);
    // Not validated: a regular file is left as it was.
    ~ExportFichier() override;

    // Streams the whole catalogue in. Raises ErreurRangix with the reason
    // (numbered Annulation when progres gave up). A FIFO that no program
    // reads yet is waited for, progres still heeded.
    void exporte(ExportCatalogue::Format format, const ExportCatalogue::Progres& progres = {});
    // Puts the export in place. For a regular file the folder is made
    // durable last: ErreurRangix::nonDurable when it could not be.
    void valide();

private:
    qint64 readData(char* donnees, qint64 taille) override;
    qint64 writeData(const char* donnees, qint64 taille) override;
    // Opens the FIFO or device in place; false when it is a FIFO without a
    // reader yet.
    bool ouvreEnPlace();

    QString m_archive;
    QString m_cible;
    // A regular file, or a name where none is yet.
    std::unique_ptr<RemplacementFichier> m_remplacement;
    // A FIFO or a device, written in place.
    int m_fd = -1;
    bool m_fifo = false;
    // The errno of the write that failed.
    int m_erreur = 0;
};
