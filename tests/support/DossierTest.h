#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh folder that stands for the application folder and is made current.
class DossierTest {
public:
    DossierTest();
    ~DossierTest();

    QString chemin(const QString& nom) const;
    void ecrit(const QString& nom, const QByteArray& octets) const;
    QByteArray lit(const QString& nom) const;
    bool existe(const QString& nom) const;

    // One record line as the program writes it, from seven fields in UTF-8.
    static QByteArray ligne(const QStringList& champs);
    // Records given by their first fields, the others empty.
    static QByteArray lignes(const QList<QStringList>& enregistrements);
    // The same from the fields' bytes, as they are.
    static QByteArray ligneBrute(const QList<QByteArray>& champs);

private:
    QTemporaryDir m_dossier;
    QString m_ancienCourant;
};
