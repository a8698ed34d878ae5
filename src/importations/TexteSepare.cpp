#include "importations/TexteSepare.h"

#include "archive/CodageArchive.h"
#include "importations/FluxGzip.h"
#include "importations/SourceCatalogue.h"
#include "plateforme/ErreurRangix.h"

#include <QStringDecoder>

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

TexteSepare::TexteSepare(const QString& fichier, const QString& texte, char16_t separateur)
    : m_fichier(fichier), m_texte(texte), m_separateur(separateur) {
    if (m_texte.startsWith(QChar(0xFEFF)))
        m_position = 1;
}

void TexteSepare::suivant(QStringList& champs) {
    champs.clear();
    QString champ;
    bool guillemets = false;
    bool cite = false;
    m_debut = m_ligne;
    const qsizetype taille = m_texte.size();
    const QChar* texte = m_texte.constData();
    qsizetype position = m_position;
    while (position < taille) {
        if (guillemets) {
            // Up to the next quote at once: long comments are common.
            qsizetype fin = position;
            while (fin < taille && texte[fin] != u'"') {
                if (texte[fin] == u'\n')
                    ++m_ligne;
                ++fin;
            }
            champ.append(texte + position, fin - position);
            if (fin >= taille) {
                position = fin;
                break;
            }
            position = fin + 1;
            if (position < taille && texte[position] == u'"') {
                champ += QLatin1Char('"');
                ++position;
            } else {
                guillemets = false;
            }
            continue;
        }
        const QChar c = texte[position++];
        if (c == u'"' && !cite && champ.isEmpty()) {
            guillemets = true;
            cite = true;
        } else if (c == m_separateur) {
            champs << champ;
            champ.clear();
            cite = false;
        } else if (c == u'\n') {
            ++m_ligne;
            break;
        } else if (c != u'\r') {
            champ += c;
        }
    }
    m_position = position;
    if (guillemets)
        throw SourceCatalogue::erreur(
            m_fichier, QStringLiteral("s'arrête dans un champ entre guillemets ouvert à la "
                                      "ligne %1 : il est tronqué.")
                           .arg(m_debut));
    champs << champ;
}
