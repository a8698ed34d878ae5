#pragma once

#include "importations/CatalogueImporte.h"
#include "plateforme/ErreurRangix.h"

#include <QString>
#include <QStringView>
#include <optional>

struct SuiviLecture;

// The other programs whose catalogues Rangix reads, and the one way to read
// any of them: what a window or the command line calls.
class SourceCatalogue {
public:
    // Csv is a table whose columns the user maps to the fields (LecteurCsv,
    // ColonnesCsv); the others are trees of discs, folders and files.
    enum Format { Cdcat, Gocatcli, Vvv, Wii, Csv };
    static constexpr int NombreFormats = 5;

    // More discs than that is no catalogue of discs kept at home: a file
    // read as the wrong format, most likely, and as many catégories to make.
    static constexpr int MaxDisques = 10000;

    // "cdcat", "gocatcli" (or "catcli"), "vvv", "wii", "csv", in any case.
    static std::optional<Format> source(QStringView nom);
    static QString nom(Format format);
    // "CdCat (.hcf)", as the window shows it.
    static QString libelle(Format format);
    // The file dialog's filter.
    static QString filtre(Format format);

    // Reads the whole catalogue of a tree format, or raises an error naming the file and where
    // it broke (line, or byte).
    static CatalogueImporte lit(Format format, const QString& fichier,
                                SuiviLecture* suivi = nullptr);

    // An error about the file: "Le fichier « … » " followed by the text.
    static ErreurRangix erreur(const QString& fichier, const QString& texte);
    // Raised when a reading is cancelled.
    static ErreurRangix annulation();
    // Why what the name gives (or the descriptor, when one is open on it) is
    // no source to import: a folder, a FIFO (reading it could wait for ever),
    // a device, a socket, or a file the system makes up as it is read (/proc,
    // /sys), whose size says nothing of its content. Nothing for a regular
    // file, nor for a name that leads nowhere: opening it says why.
    static std::optional<ErreurRangix> pasUneSource(const QString& fichier, int fd = -1);
    // Raised by the readers at the disc past MaxDisques; ou says where it is.
    static ErreurRangix tropDeDisques(const QString& fichier, const QString& ou);
};
