#pragma once

#include "disque/PropositionImport.h"

#include <QByteArray>
#include <QString>

class DatesLocales;

// The records of an import written straight in the archive's bytes: the same
// bytes as the record PropositionImport::enregistrement makes, once written,
// without the seven texts each record would be made of first. The fields
// every record shares are encoded once.
class FormeImport {
public:
    FormeImport(const QString& rubrique, const QString& categorie, const QString& nomCd);

    // Appends the line's record, line end included.
    void ajoute(const PropositionImport::Ligne& ligne, DatesLocales& dates,
                QByteArray& sortie) const;
    // The same, with the line's path given apart. Gives the name's bytes as
    // written, valid until sortie changes.
    QByteArrayView ajoute(const PropositionImport::Ligne& ligne, QStringView nomFichier,
                          DatesLocales& dates, QByteArray& sortie) const;
    // The same, with the path already in the archive's bytes (CheminsImport).
    QByteArrayView ajoute(const PropositionImport::Ligne& ligne, QByteArrayView nomFichier,
                          DatesLocales& dates, QByteArray& sortie) const;
    // TexteImport::taille in the archive's bytes, which it reads back.
    static void taille(qint64 octets, QByteArray& sortie);
    // TexteImport::commentaire in the archive's bytes.
    static void commentaire(qint64 octets, qint64 secondesDepuisEpoque, DatesLocales& dates,
                            QByteArray& sortie);

private:
    template <typename EcritChemin>
    QByteArrayView ajoute(const PropositionImport::Ligne& ligne, qsizetype cheminAuPlus,
                          DatesLocales& dates, QByteArray& sortie,
                          const EcritChemin& ecritChemin) const;

    // From the record's start to the opening quote of its name.
    QByteArray m_tete;
    // From the quote that closes the comment to the record's end.
    QByteArray m_fin;
};
