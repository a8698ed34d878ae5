#include "importations/TexteSepare.h"

#include "archive/CodageArchive.h"
#include "importations/FluxGzip.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

QString TexteSepare::lit(const QString& fichier, SuiviLecture* suivi, Codage codage, Codage* lu) {
    return decode(FluxGzip::tout(fichier, suivi), codage, lu);
}

QString TexteSepare::decode(const QByteArray& octets, Codage codage, Codage* lu) {
    const auto dit = [lu](Codage c) {
        if (lu)
            *lu = c;
    };
    if (codage == Codage::Automatique &&
        (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")))
        codage = Codage::Utf16;
    switch (codage) {
    case Codage::Windows1252:
        dit(codage);
        return CodageArchive::decode(octets);
    case Codage::Latin1:
        dit(codage);
        return QString::fromLatin1(octets);
    case Codage::Utf16: {
        dit(codage);
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        return utf16.decode(octets);
    }
    case Codage::Utf8:
    case Codage::Automatique:
        break;
    }
    const QByteArrayView sansMarque = octets.startsWith("\xEF\xBB\xBF")
                                          ? QByteArrayView(octets).sliced(3)
                                          : QByteArrayView(octets);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(sansMarque);
    // A file that is not UTF-8 was most likely written in Windows' letters.
    if (codage == Codage::Automatique && utf8.hasError()) {
        dit(Codage::Windows1252);
        return CodageArchive::decode(octets);
    }
    dit(Codage::Utf8);
    return texte;
}

namespace {
const QByteArrayView MarqueUtf8("\xEF\xBB\xBF");

// Whether the bytes are UTF-8, looked at a piece at a time: the text itself
// is not kept.
bool estUtf8(QByteArrayView octets) {
    constexpr qsizetype Morceau = 1 << 16;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QList<QChar> tampon(utf8.requiredSpace(Morceau + 4));
    for (qsizetype debut = 0; debut < octets.size();) {
        qsizetype fin = std::min(debut + Morceau, octets.size());
        // Cut before a byte that starts a character, so that none is split.
        for (int recul = 0; fin < octets.size() && recul < 4 &&
                            (static_cast<unsigned char>(octets[fin]) & 0xC0) == 0x80;
             ++recul)
            --fin;
        utf8.appendToBuffer(tampon.data(), octets.sliced(debut, fin - debut));
        if (utf8.hasError())
            return false;
        debut = fin;
    }
    return true;
}

void retireMarque(QByteArray& octets) {
    if (octets.startsWith(MarqueUtf8))
        octets.remove(0, MarqueUtf8.size());
}
} // namespace

QByteArray TexteSepare::prepare(QByteArray octets, Codage codage, Codage& lu, Codage& decodage) {
    if (codage == Codage::Automatique &&
        (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")))
        codage = Codage::Utf16;
    lu = codage;
    decodage = codage;
    switch (codage) {
    case Codage::Windows1252:
    case Codage::Latin1:
        return octets;
    case Codage::Utf16:
        decodage = Codage::Utf8;
        octets = decode(octets, codage).toUtf8();
        retireMarque(octets);
        return octets;
    case Codage::Utf8:
    case Codage::Automatique:
        break;
    }
    const bool marque = octets.startsWith(MarqueUtf8);
    if (codage == Codage::Automatique &&
        !estUtf8(QByteArrayView(octets).sliced(marque ? MarqueUtf8.size() : 0))) {
        lu = decodage = Codage::Windows1252;
        return octets;
    }
    lu = decodage = Codage::Utf8;
    // The text starts after the mark, and after a second one too.
    retireMarque(octets);
    retireMarque(octets);
    return octets;
}

QString TexteSepare::nom(Codage codage) {
    switch (codage) {
    case Codage::Utf8:
        return QStringLiteral("UTF-8");
    case Codage::Windows1252:
        return QStringLiteral("Windows-1252");
    case Codage::Latin1:
        return QStringLiteral("Latin-1");
    case Codage::Utf16:
        return QStringLiteral("UTF-16");
    case Codage::Automatique:
        break;
    }
    return QStringLiteral("trouvé seul");
}

namespace {
// Where the text starts, past its byte-order mark.
qsizetype debut(const QByteArray& octets) {
    return octets.startsWith(MarqueUtf8) ? MarqueUtf8.size() : 0;
}
} // namespace

TexteSepare::TexteSepare(const QString& fichier, const QString& texte, char16_t separateur)
    : TexteSepare(fichier, texte.toUtf8(), separateur) {}

TexteSepare::TexteSepare(const QString& fichier, const QByteArray& octets, char16_t separateur)
    : m_decoupage(fichier, octets, char(separateur), debut(octets)), m_separateur(separateur) {}

void TexteSepare::suivant(QStringList& champs) {
    champs.clear();
    m_bornes.clear();
    const qsizetype nombre = m_decoupage.suivant(m_bornes);
    QByteArray tampon;
    for (qsizetype champ = 0; champ < nombre; ++champ)
        champs << QString::fromUtf8(DecoupageCsv::propre(
            DecoupageCsv::brut(m_decoupage.octets(), m_bornes.data(), champ, nombre), tampon));
}
