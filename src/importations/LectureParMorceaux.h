#pragma once

#include "importations/FluxGzip.h"

#include <QByteArray>
#include <QString>

struct SuiviLecture;

// The text of a file as it comes out (through gzip when it is compressed), a
// piece at a time, for the readers that go through it once: the bytes not
// read yet lie from p to fin. A UTF-8 byte-order mark is passed over.
class LectureParMorceaux {
public:
    LectureParMorceaux(const QString& fichier, SuiviLecture* suivi);

    const QString& fichier() const { return m_flux.fichier(); }
    const FluxGzip& flux() const { return m_flux; }
    // Where the bytes at hand start, and where that is in the text.
    const char* debut() const { return m_tampon.constData(); }
    qint64 base() const { return m_base; }

    // Puts the next piece after the bytes not read yet, first calling
    // jete(debut(), p) on the bytes that go. False at the text's end, when
    // nothing changes.
    template <typename Jete> bool recharge(Jete jete) {
        QByteArray morceau = m_flux.suivant();
        if (morceau.isEmpty())
            return false;
        jete(debut(), p);
        garde(std::move(morceau));
        return true;
    }

    const char* p = nullptr;
    const char* fin = nullptr;

private:
    void garde(QByteArray morceau);

    FluxGzip m_flux;
    QByteArray m_tampon;
    qint64 m_base = 0;
};
