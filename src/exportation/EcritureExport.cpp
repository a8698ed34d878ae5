#include "exportation/EcritureExport.h"

#include "archive/CodageArchive.h"
#include "plateforme/ErreurRangix.h"

#include <QIODevice>

#include <cstring>

namespace {
// Written out at this size: large writes, small memory.
constexpr qsizetype TailleTampon = 1 << 20;
// Room left at the end for the last byte's whole eight-byte move.
constexpr qsizetype Marge = sizeof(EcritureExport::Remplacement);

void remplit(EcritureExport::Remplacement& r, QByteArrayView texte) {
    std::memset(r.octets, 0, sizeof r.octets);
    std::memcpy(r.octets, texte.data(), static_cast<size_t>(texte.size()));
    r.longueur = static_cast<unsigned char>(texte.size());
}

EcritureExport::Table construitUtf8() {
    EcritureExport::Table table{};
    for (int octet = 0; octet < 256; ++octet) {
        const char c = static_cast<char>(octet);
        remplit(table[octet], CodageArchive::decode(QByteArrayView(&c, 1)).toUtf8());
    }
    return table;
}

EcritureExport::Table construitJson(bool pourPage) {
    EcritureExport::Table table = construitUtf8();
    for (int octet = 0; octet < 256; ++octet) {
        const char16_t u =
            CodageArchive::decode(QByteArrayView(reinterpret_cast<const char*>(&octet), 1))
                .at(0)
                .unicode();
        const bool controle = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        // Line and paragraph separators end a line in older script engines.
        const bool separateur = u == 0x2028 || u == 0x2029;
        const bool balise = pourPage && (u == '<' || u == '>' || u == '&');
        if (u == '"')
            remplit(table[octet], "\\\"");
        else if (u == '\\')
            remplit(table[octet], "\\\\");
        else if (u == '\n')
            remplit(table[octet], "\\n");
        else if (u == '\r')
            remplit(table[octet], "\\r");
        else if (u == '\t')
            remplit(table[octet], "\\t");
        else if (controle || separateur || balise)
            remplit(table[octet], QStringLiteral("\\u%1")
                                      .arg(static_cast<int>(u), 4, 16, QLatin1Char('0'))
                                      .toLatin1());
    }
    return table;
}
} // namespace

EcritureExport::EcritureExport(QIODevice& sortie, const QString& nomSortie)
    : m_sortie(sortie), m_nomSortie(nomSortie), m_tampon(TailleTampon + Marge, Qt::Uninitialized) {}

EcritureExport::~EcritureExport() = default;

const EcritureExport::Table& EcritureExport::tableUtf8() {
    static const Table table = construitUtf8();
    return table;
}

const EcritureExport::Table& EcritureExport::tableJson(bool pourPage) {
    static const Table json = construitJson(false);
    static const Table page = construitJson(true);
    return pourPage ? page : json;
}

// Makes room for taille more bytes, and the margin.
void EcritureExport::place(qsizetype taille) {
    if (m_utilise + taille + Marge <= m_tampon.size())
        return;
    vide();
    if (taille + Marge > m_tampon.size())
        m_tampon.resize(taille + Marge);
}

void EcritureExport::ajoute(QByteArrayView utf8) {
    place(utf8.size());
    std::memcpy(m_tampon.data() + m_utilise, utf8.data(), static_cast<size_t>(utf8.size()));
    m_utilise += utf8.size();
}

void EcritureExport::ajoute(QByteArrayView octets, const Table& table) {
    // A field may be longer than the buffer: it goes through in slices.
    constexpr qsizetype Tranche = TailleTampon / 8;
    for (qsizetype debut = 0; debut < octets.size(); debut += Tranche) {
        const qsizetype n = qMin(Tranche, octets.size() - debut);
        place(n * qsizetype(sizeof(Remplacement::octets)));
        const auto* source = reinterpret_cast<const unsigned char*>(octets.data() + debut);
        char* cible = m_tampon.data() + m_utilise;
        for (qsizetype i = 0; i < n; ++i) {
            const Remplacement& r = table[source[i]];
            std::memcpy(cible, &r, sizeof r);
            cible += r.longueur;
        }
        m_utilise = cible - m_tampon.data();
    }
}

void EcritureExport::ajouteNombre(qint64 nombre) {
    ajoute(QByteArray::number(nombre));
}

void EcritureExport::vide() {
    qsizetype ecrits = 0;
    while (ecrits < m_utilise) {
        const qint64 n = m_sortie.write(m_tampon.constData() + ecrits, m_utilise - ecrits);
        if (n <= 0)
            throw ErreurRangix(ErreurRangix::ErreurEntreeSortie,
                               QStringLiteral("Écriture impossible dans %1 : %2.")
                                   .arg(m_nomSortie, m_sortie.errorString()));
        ecrits += n;
    }
    m_utilise = 0;
}
