#include "importations/TexteSepare.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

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
    case Codage::Utf16: {
        decodage = Codage::Utf8;
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        octets = QString(utf16.decode(octets)).toUtf8();
        retireMarque(octets);
        return octets;
    }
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
