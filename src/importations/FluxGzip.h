#pragma once

#include <QByteArray>
#include <QString>
#include <zlib.h>

struct SuiviLecture;

// Reads a file through gzip a piece at a time, or as it stands when it is not
// gzip: the whole catalogue is never held. Each piece tells suivi, when
// given, how far the reading got, and heeds its cancel.
class FluxGzip {
public:
    explicit FluxGzip(const QString& fichier, SuiviLecture* suivi = nullptr);
    ~FluxGzip();
    FluxGzip(const FluxGzip&) = delete;
    FluxGzip& operator=(const FluxGzip&) = delete;

    // The whole decompressed text, for the formats that are read whole.
    static QByteArray tout(const QString& fichier, SuiviLecture* suivi);

    // The next piece of the decompressed text; empty at the end. A damaged or
    // cut stream raises an error naming the file and the byte it broke at.
    QByteArray suivant();
    const QString& fichier() const { return m_fichier; }
    bool compresse() const { return m_compresse; }
    // Bytes of the file read so far, and its size: for a progress bar.
    qint64 octetsLus() const { return m_lus; }
    qint64 taille() const { return m_taille; }
    // The size the gzip trailer gives for the decompressed text (modulo
    // 4 Gio, as the format keeps it), or the file's size when not compressed.
    qint64 tailleAnnoncee() const { return m_annoncee; }
    // The decompressed bytes given so far.
    qint64 octetsDonnes() const { return m_donnes; }

private:
    bool remplit();
    QByteArray decompresse();

    QString m_fichier;
    SuiviLecture* m_suivi;
    int m_fd = -1;
    qint64 m_taille = 0;
    qint64 m_lus = 0;
    qint64 m_donnes = 0;
    qint64 m_annoncee = 0;
    bool m_compresse = false;
    bool m_finFichier = false;
    bool m_finFlux = false;
    z_stream m_flux{};
    QByteArray m_entree;
};
