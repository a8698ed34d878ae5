#include "importations/DecoupageCsv.h"

#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// The line breaks from debut to fin: a record seldom has any.
qint64 sauts(const char* debut, const char* fin) {
    qint64 nombre = 0;
    while ((debut = static_cast<const char*>(std::memchr(debut, '\n', size_t(fin - debut))))) {
        ++nombre;
        ++debut;
    }
    return nombre;
}

// The field without the quotes around it, when it is between quotes.
QByteArrayView dedans(QByteArrayView brut) {
    return brut.size() >= 2 && brut.front() == '"' && brut.back() == '"'
               ? brut.sliced(1, brut.size() - 2)
               : brut;
}

// What texteAscii leaves to propre and the decoders: a quote, a carriage
// return, and every byte that is not ASCII.
constexpr std::array<bool, 256> Particuliers = [] {
    std::array<bool, 256> particuliers{};
    for (int octet = 0x80; octet < 256; ++octet)
        particuliers[octet] = true;
    particuliers['"'] = particuliers['\r'] = true;
    return particuliers;
}();
} // namespace

DecoupageCsv::DecoupageCsv(const QString& fichier, const QByteArray& octets, char separateur,
                           qsizetype debut)
    : m_fichier(fichier), m_octets(octets), m_position(debut), m_separateur(separateur) {}

DecoupageCsv::DecoupageCsv(const QString& fichier, char separateur)
    : m_fichier(fichier), m_position(0), m_separateur(separateur), m_finTexte(false) {}

void DecoupageCsv::prolonge(const QByteArray& morceau) {
    if (morceau.isEmpty()) {
        m_finTexte = true;
        return;
    }
    const qsizetype reste = m_octets.size() - m_position;
    if (reste <= 0) {
        m_octets = morceau;
    } else {
        QByteArray octets;
        octets.reserve(reste + morceau.size());
        octets.append(m_octets.constData() + m_position, reste).append(morceau);
        m_octets = std::move(octets);
    }
    m_position = 0;
}

qsizetype DecoupageCsv::suivant(std::vector<qsizetype>& bornes) {
    bool guillemets = false;
    bool cite = false;
    // Nothing but carriage returns yet: a quote here opens the field.
    bool vide = true;
    m_debut = m_ligne;
    const qsizetype taille = m_octets.size();
    const char* octets = m_octets.constData();
    qsizetype position = m_position;
    qsizetype fin = taille;
    qsizetype nombre = 1;
    const qsizetype avant = bornes.size();
    const qsizetype debut = position;
    bornes.push_back(position);
    while (position < taille) {
        if (guillemets) {
            const void* trouve = std::memchr(octets + position, '"', size_t(taille - position));
            position = trouve ? static_cast<const char*>(trouve) - octets : taille;
            if (position >= taille)
                break;
            ++position;
            if (position < taille && octets[position] == '"')
                ++position;
            else
                guillemets = false;
            continue;
        }
        const char c = octets[position++];
        if (c == '"' && !cite && vide) {
            guillemets = true;
            cite = true;
        } else if (c == m_separateur) {
            bornes.push_back(position);
            ++nombre;
            cite = false;
            vide = true;
        } else if (c == '\n') {
            fin = position - 1;
            break;
        } else if (c != '\r') {
            vide = false;
        }
    }
    if (fin == taille && !m_finTexte) {
        bornes.resize(avant);
        return -1;
    }
    m_position = position;
    if (guillemets)
        throw SourceCatalogue::erreur(
            m_fichier, QStringLiteral("s'arrête dans un champ entre guillemets ouvert à la "
                                      "ligne %1 : il est tronqué.")
                           .arg(m_debut));
    // The lines between quotes, and the one the record ends.
    m_ligne += sauts(octets + debut, octets + fin) + (fin < taille ? 1 : 0);
    bornes.push_back(std::min(fin, taille));
    return nombre;
}

bool DecoupageCsv::texteAscii(QByteArrayView brut, QString& texte) {
    const QByteArrayView champ = dedans(brut);
    // A field often keeps its length from one record to the next, and
    // resize is a call.
    if (texte.size() != champ.size())
        texte.resize(champ.size());
    char16_t* cible = reinterpret_cast<char16_t*>(texte.data());
    for (const char c : champ) {
        if (Particuliers[static_cast<unsigned char>(c)])
            return false;
        *cible++ = static_cast<char16_t>(c);
    }
    return true;
}

QByteArrayView DecoupageCsv::propre(QByteArrayView brut, QByteArray& tampon) {
    // Most fields hold neither quotes nor carriage returns, or are only put
    // between quotes.
    const QByteArrayView entre = dedans(brut);
    if (!entre.contains('"') && !entre.contains('\r'))
        return entre;
    QByteArray& champ = tampon;
    champ.clear();
    champ.reserve(brut.size());
    bool guillemets = false;
    bool cite = false;
    const qsizetype taille = brut.size();
    for (qsizetype position = 0; position < taille;) {
        const char c = brut[position++];
        if (guillemets) {
            if (c != '"')
                champ += c;
            else if (position < taille && brut[position] == '"')
                champ += brut[position++];
            else
                guillemets = false;
        } else if (c == '"' && !cite && champ.isEmpty()) {
            guillemets = true;
            cite = true;
        } else if (c != '\r') {
            champ += c;
        }
    }
    return champ;
}
