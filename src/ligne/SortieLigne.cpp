#include "ligne/SortieLigne.h"

#include "archive/CodageArchive.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {
constexpr qsizetype TailleTampon = 1 << 16;

// Each byte of the code page as UTF-8.
struct TableUtf8 {
    std::array<std::array<char, 4>, 256> octets{};
    std::array<unsigned char, 256> longueurs{};
    TableUtf8() {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QByteArray utf8 = CodageArchive::decode(QByteArrayView(&c, 1)).toUtf8();
            longueurs[static_cast<size_t>(b)] = static_cast<unsigned char>(utf8.size());
            std::copy(utf8.cbegin(), utf8.cend(), octets[static_cast<size_t>(b)].begin());
        }
    }
};
const TableUtf8& tableUtf8() {
    static const TableUtf8 table;
    return table;
}

bool contient(QByteArrayView octets, std::initializer_list<char> speciaux) {
    return std::any_of(octets.begin(), octets.end(), [&](char c) {
        return std::find(speciaux.begin(), speciaux.end(), c) != speciaux.end();
    });
}
} // namespace

SortieLigne::SortieLigne(QIODevice& sortie, Format format, Code code)
    : m_sortie(sortie), m_format(format), m_code(code) {
    m_tampon.reserve(TailleTampon + 4096);
}

SortieLigne::~SortieLigne() {
    termine();
}

void SortieLigne::ajoute(QByteArrayView octets) {
    if (m_code == Code::Cp1252 ||
        std::all_of(octets.begin(), octets.end(), [](char c) { return (c & 0x80) == 0; })) {
        m_tampon.append(octets);
        return;
    }
    // Written in place: appending byte by byte costs more than the rest.
    const TableUtf8& table = tableUtf8();
    const qsizetype avant = m_tampon.size();
    m_tampon.resize(avant + 3 * octets.size());
    char* p = m_tampon.data() + avant;
    for (const char c : octets) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *p++ = c;
        } else {
            std::copy_n(table.octets[b].data(), 4, p);
            p += table.longueurs[b];
        }
    }
    m_tampon.resize(p - m_tampon.constData());
}

void SortieLigne::echappe(QByteArrayView octets, const Echappement& echappement, char guillemet) {
    // Room for the longest escape of every byte.
    m_echappe.resize(6 * octets.size() + 2);
    char* p = m_echappe.data();
    if (guillemet)
        *p++ = guillemet;
    for (const char c : octets) {
        const char* e = echappement(c);
        if (!e) {
            *p++ = c;
            continue;
        }
        while (*e)
            *p++ = *e++;
    }
    if (guillemet)
        *p++ = guillemet;
    m_echappe.resize(p - m_echappe.constData());
    ajoute(m_echappe);
}

void SortieLigne::ajouteTsv(QByteArrayView octets) {
    // A tab or a line end inside a field would cut the line: written as
    // escapes, the backslash too.
    const auto tsv = [](char c) -> const char* {
        switch (c) {
        case '\\':
            return "\\\\";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            return nullptr;
        }
    };
    if (!contient(octets, {'\\', '\t', '\n', '\r'}))
        ajoute(octets);
    else
        echappe(octets, tsv, 0);
}

void SortieLigne::ajouteCsv(QByteArrayView octets) {
    const auto csv = [](char c) -> const char* { return c == '"' ? "\"\"" : nullptr; };
    if (!contient(octets, {',', '"', '\n', '\r'}))
        ajoute(octets);
    else
        echappe(octets, csv, '"');
}

void SortieLigne::ajouteJson(QByteArrayView octets) {
    static const std::array<QByteArray, 32> controles = [] {
        std::array<QByteArray, 32> c;
        for (int i = 0; i < 32; ++i)
            c[static_cast<size_t>(i)] = "\\u00" + QByteArray::number(i, 16).rightJustified(2, '0');
        c['\n'] = "\\n";
        c['\r'] = "\\r";
        c['\t'] = "\\t";
        return c;
    }();
    const auto json = [](char c) -> const char* {
        if (c == '"')
            return "\\\"";
        if (c == '\\')
            return "\\\\";
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 ? controles[b].constData() : nullptr;
    };
    echappe(octets, json, '"');
}

void SortieLigne::commence(const QStringList& colonnes) {
    m_colonnes.clear();
    for (const QString& colonne : colonnes)
        m_colonnes << CodageArchive::encode(colonne);
    m_commence = true;
    if (m_format == Format::Json) {
        m_tampon += '[';
    } else if (m_format == Format::Csv) {
        ligne(colonnes);
        m_lignes = 0;
    }
}

void SortieLigne::ligne(const QStringList& champs) {
    std::vector<QByteArray> octets;
    octets.reserve(static_cast<size_t>(champs.size()));
    std::vector<QByteArrayView> vues;
    for (const QString& champ : champs) {
        octets.push_back(CodageArchive::encode(champ));
        vues.emplace_back(octets.back());
    }
    ligne(vues.data(), static_cast<qsizetype>(vues.size()));
}

void SortieLigne::ligne(const std::array<QByteArrayView, 7>& champs) {
    ligne(champs.data(), static_cast<qsizetype>(champs.size()));
}

void SortieLigne::ligne(const QByteArrayView* champs, qsizetype nombre) {
    switch (m_format) {
    case Format::Tsv:
        for (qsizetype i = 0; i < nombre; ++i) {
            if (i > 0)
                m_tampon += '\t';
            ajouteTsv(champs[i]);
        }
        m_tampon += '\n';
        break;
    case Format::Csv:
        for (qsizetype i = 0; i < nombre; ++i) {
            if (i > 0)
                m_tampon += ',';
            ajouteCsv(champs[i]);
        }
        m_tampon += "\r\n";
        break;
    case Format::Json:
        m_tampon += m_lignes > 0 ? ",\n" : "\n";
        if (m_colonnes.size() == 1) {
            ajouteJson(nombre > 0 ? champs[0] : QByteArrayView());
        } else {
            m_tampon += '{';
            for (qsizetype i = 0; i < m_colonnes.size(); ++i) {
                if (i > 0)
                    m_tampon += ", ";
                ajouteJson(m_colonnes[i]);
                m_tampon += ": ";
                ajouteJson(i < nombre ? champs[i] : QByteArrayView());
            }
            m_tampon += '}';
        }
        break;
    }
    ++m_lignes;
    if (m_tampon.size() >= TailleTampon)
        vide();
}

void SortieLigne::nombres(const QStringList& noms, const QList<qint64>& valeurs) {
    switch (m_format) {
    case Format::Tsv:
        for (qsizetype i = 0; i < noms.size(); ++i)
            ligne(QStringList{noms[i], QString::number(valeurs.value(i))});
        break;
    case Format::Csv: {
        commence(noms);
        QStringList textes;
        for (const qint64 valeur : valeurs)
            textes << QString::number(valeur);
        ligne(textes);
        break;
    }
    case Format::Json:
        m_tampon += '{';
        for (qsizetype i = 0; i < noms.size(); ++i) {
            if (i > 0)
                m_tampon += ", ";
            ajouteJson(CodageArchive::encode(noms[i]));
            m_tampon += ": " + QByteArray::number(valeurs.value(i));
        }
        m_tampon += "}\n";
        break;
    }
}

void SortieLigne::vide() {
    if (m_tampon.isEmpty())
        return;
    if (!m_echec && m_sortie.write(m_tampon) != m_tampon.size())
        m_echec = true;
    m_tampon.clear();
}

bool SortieLigne::termine() {
    if (!m_termine) {
        m_termine = true;
        if (m_format == Format::Json && m_commence)
            m_tampon += m_lignes > 0 ? "\n]\n" : "]\n";
        vide();
    }
    return !m_echec;
}
