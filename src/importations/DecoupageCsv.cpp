#include "importations/DecoupageCsv.h"

#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <algorithm>
#include <cstring>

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

qsizetype DecoupageCsv::suivant(QList<qsizetype>& bornes) {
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
    bornes.append(position);
    while (position < taille) {
        if (guillemets) {
            const void* trouve = std::memchr(octets + position, '"', size_t(taille - position));
            const qsizetype guillemet = trouve ? static_cast<const char*>(trouve) - octets : taille;
            m_ligne += std::count(octets + position, octets + guillemet, '\n');
            position = guillemet;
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
            bornes.append(position);
            ++nombre;
            cite = false;
            vide = true;
        } else if (c == '\n') {
            ++m_ligne;
            fin = position - 1;
            break;
        } else if (c != '\r') {
            vide = false;
        }
    }
    if (fin == taille && !m_finTexte) {
        bornes.resize(avant);
        m_ligne = m_debut;
        return -1;
    }
    m_position = position;
    if (guillemets)
        throw SourceCatalogue::erreur(
            m_fichier, QStringLiteral("s'arrête dans un champ entre guillemets ouvert à la "
                                      "ligne %1 : il est tronqué.")
                           .arg(m_debut));
    bornes.append(std::min(fin, taille));
    return nombre;
}

QByteArrayView DecoupageCsv::brut(QByteArrayView octets, const qsizetype* bornes, qsizetype champ,
                                  qsizetype nombre) {
    const qsizetype debut = bornes[champ];
    const qsizetype fin = champ + 1 < nombre ? bornes[champ + 1] - 1 : bornes[nombre];
    return octets.sliced(debut, fin - debut);
}

QByteArrayView DecoupageCsv::propre(QByteArrayView brut, QByteArray& tampon) {
    // Most fields hold neither quotes nor carriage returns, or are only put
    // between quotes.
    if (!brut.contains('\r')) {
        if (!brut.contains('"'))
            return brut;
        if (brut.size() >= 2 && brut.front() == '"' && brut.back() == '"') {
            const QByteArrayView dedans = brut.sliced(1, brut.size() - 2);
            if (!dedans.contains('"'))
                return dedans;
        }
    }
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
