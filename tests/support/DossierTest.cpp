#include "DossierTest.h"

#include "plateforme/DossierApplication.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

DossierTest::DossierTest() : m_ancienCourant(QDir::currentPath()) {
    DossierApplication::fixeDossierApplication(m_dossier.path());
    QDir::setCurrent(m_dossier.path());
}

DossierTest::~DossierTest() {
    QDir::setCurrent(m_ancienCourant);
    DossierApplication::fixeDossierApplication(QString());
}

QString DossierTest::chemin(const QString& nom) const {
    return m_dossier.filePath(nom);
}

void DossierTest::ecrit(const QString& nom, const QByteArray& octets) const {
    QFile fichier(chemin(nom));
    if (fichier.open(QIODevice::WriteOnly))
        fichier.write(octets);
}

QByteArray DossierTest::lit(const QString& nom) const {
    QFile fichier(chemin(nom));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

bool DossierTest::existe(const QString& nom) const {
    return QFile::exists(chemin(nom));
}

QByteArray DossierTest::ligne(const QStringList& champs) {
    QStringEncoder encodeur("windows-1252");
    QByteArray octets;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        if (i > 0)
            octets += ',';
        octets += '"' + QByteArray(encodeur.encode(champs[i])) + '"';
    }
    return octets + "\r\n";
}

QByteArray DossierTest::lignes(const QList<QStringList>& enregistrements) {
    QByteArray octets;
    for (QStringList champs : enregistrements) {
        while (champs.size() < 7)
            champs << QString();
        octets += ligne(champs);
    }
    return octets;
}

QByteArray DossierTest::ligneBrute(const QList<QByteArray>& champs) {
    QByteArray ligne;
    for (const QByteArray& champ : champs)
        ligne += (ligne.isEmpty() ? "\"" : ",\"") + champ + '"';
    return ligne + "\r\n";
}
