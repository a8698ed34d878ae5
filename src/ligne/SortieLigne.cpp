#include "ligne/SortieLigne.h"

#include "archive/CodageArchive.h"

#include <QIODevice>

#include <algorithm>

namespace {
constexpr qsizetype TailleTampon = 1 << 16;
} // namespace

SortieLigne::SortieLigne(QIODevice& sortie, Format format, Code code)
    : m_sortie(sortie), m_format(format), m_code(code) {
    m_tampon.reserve(TailleTampon + 4096);
}

SortieLigne::~SortieLigne() {
    termine();
}

void SortieLigne::ajoute(const QString& texte) {
    if (m_code == Code::Cp1252)
        m_tampon += CodageArchive::encode(texte);
    else
        m_tampon += texte.toUtf8();
}

void SortieLigne::ajouteTsv(const QString& texte) {
    const auto special = [](QChar c) {
        return c == QLatin1Char('\\') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    };
    if (std::none_of(texte.cbegin(), texte.cend(), special)) {
        ajoute(texte);
        return;
    }
    // A tab or a line end inside a field would cut the line: written as
    // escapes, the backslash too.
    QString echappe;
    echappe.reserve(texte.size() + 8);
    for (const QChar c : texte) {
        if (!special(c)) {
            echappe += c;
            continue;
        }
        echappe += QLatin1Char('\\');
        echappe += c == QLatin1Char('\t')   ? QLatin1Char('t')
                   : c == QLatin1Char('\n') ? QLatin1Char('n')
                   : c == QLatin1Char('\r') ? QLatin1Char('r')
                                            : QLatin1Char('\\');
    }
    ajoute(echappe);
}

void SortieLigne::ajouteCsv(const QString& texte) {
    const bool guillemets = texte.contains(QLatin1Char(',')) || texte.contains(QLatin1Char('"')) ||
                            texte.contains(QLatin1Char('\n')) || texte.contains(QLatin1Char('\r'));
    if (!guillemets) {
        ajoute(texte);
        return;
    }
    QString double_ = texte;
    double_.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    m_tampon += '"';
    ajoute(double_);
    m_tampon += '"';
}

void SortieLigne::ajouteJson(const QString& texte) {
    QString echappe;
    echappe.reserve(texte.size() + 2);
    echappe += QLatin1Char('"');
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case '"':
            echappe += QStringLiteral("\\\"");
            break;
        case '\\':
            echappe += QStringLiteral("\\\\");
            break;
        case '\n':
            echappe += QStringLiteral("\\n");
            break;
        case '\r':
            echappe += QStringLiteral("\\r");
            break;
        case '\t':
            echappe += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                echappe += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                echappe += c;
        }
    }
    echappe += QLatin1Char('"');
    ajoute(echappe);
}

void SortieLigne::commence(const QStringList& colonnes) {
    m_colonnes = colonnes;
    m_commence = true;
    if (m_format == Format::Json) {
        m_tampon += '[';
    } else if (m_format == Format::Csv) {
        ligne(colonnes);
        m_lignes = 0;
    }
}

void SortieLigne::ligne(const QStringList& champs) {
    switch (m_format) {
    case Format::Tsv:
        for (qsizetype i = 0; i < champs.size(); ++i) {
            if (i > 0)
                m_tampon += '\t';
            ajouteTsv(champs[i]);
        }
        m_tampon += '\n';
        break;
    case Format::Csv:
        for (qsizetype i = 0; i < champs.size(); ++i) {
            if (i > 0)
                m_tampon += ',';
            ajouteCsv(champs[i]);
        }
        m_tampon += "\r\n";
        break;
    case Format::Json:
        m_tampon += m_lignes > 0 ? ",\n" : "\n";
        if (m_colonnes.size() == 1) {
            ajouteJson(champs.value(0));
        } else {
            m_tampon += '{';
            for (qsizetype i = 0; i < m_colonnes.size(); ++i) {
                if (i > 0)
                    m_tampon += ", ";
                ajouteJson(m_colonnes[i]);
                m_tampon += ": ";
                ajouteJson(champs.value(i));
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
            ligne({noms[i], QString::number(valeurs.value(i))});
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
            ajouteJson(noms[i]);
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
