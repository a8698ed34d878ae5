#pragma once

#include "importations/LectureParMorceaux.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <string>
#include <vector>

struct SuiviLecture;

// Reads an XML text a tag at a time, as it comes out of the file (through
// gzip when it is compressed), for catalogues of millions of entries: bytes
// are decoded only for what the reader asks (a name, a value, a text). It
// reads UTF-8 and the one-byte character sets. Any fault raises an error
// naming the file and the line and column it broke at.
class FluxXml {
public:
    enum Jeton { Debut, Fin, Texte, FinDocument };

    FluxXml(const QString& fichier, SuiviLecture* suivi);

    // The first bytes of the text, before anything is read.
    QByteArrayView debut() const {
        return QByteArrayView(m_lecture.p, m_lecture.fin - m_lecture.p);
    }
    const FluxGzip& flux() const { return m_lecture.flux(); }

    Jeton suivant();
    // Reads to the document's end, calling debut, fin or texte for each tag
    // or text.
    template <typename SurDebut, typename SurFin, typename SurTexte>
    void parcourt(SurDebut debut, SurFin fin, SurTexte texte) {
        for (Jeton jeton = suivant(); jeton != FinDocument; jeton = suivant()) {
            if (jeton == Debut)
                debut();
            else if (jeton == Fin)
                fin();
            else
                texte();
        }
    }
    // The element's name, for Debut and Fin.
    QByteArrayView nom() const { return m_nom; }
    QString nomTexte() const { return decode(m_nom); }
    // An attribute of the element just begun; null when it has none of that name.
    QString attribut(QByteArrayView nom) const;
    // For Texte: the text, its entities replaced.
    QString texte() const;

    // Where the reading stands: "à la ligne 3, colonne 7".
    QString position() const;
    qint64 ligne() const { return m_ligne; }

private:
    enum Resultat { Complet, Incomplet };

    Resultat lit(Jeton& jeton);
    Resultat litBalise(Jeton& jeton);
    Resultat litDebut(const char* q);
    Resultat litSpecial(const char* q, Jeton& jeton);
    bool recharge();
    void avance(const char* jusque);
    void declaration(QByteArrayView texte, const char* fin);
    QString decode(QByteArrayView octets) const;
    QString decodeEntites(QByteArrayView octets) const;
    QString position(const char* ou) const;
    // The position given is just past ou: past the byte at fault, or the tag.
    [[noreturn]] void casse(const char* ou, const QString& detail) const;
    [[noreturn]] void tronque() const;

    LectureParMorceaux m_lecture;

    qint64 m_ligne = 1;
    // Characters of the current line before m_debutLigne, when the line
    // began in a piece gone.
    qint64 m_colonnesAvant = 0;
    const char* m_debutLigne = nullptr;

    // The open elements' names, one after the other.
    std::string m_ouverts;
    std::vector<size_t> m_debuts;
    bool m_racineVue = false;
    bool m_finEnAttente = false;

    QByteArrayView m_nom;
    std::vector<std::pair<QByteArrayView, QByteArrayView>> m_attributs;
    QByteArrayView m_texte;
    bool m_cdata = false;

    bool m_utf8 = true;
    std::array<char16_t, 256> m_table{};
};
