#pragma once

#include "ligne/LigneCommandeCatalogue.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

// The small catalogue the command line's tests read, and two ways to run
// rangix-cli's verbs on it: in this process, and as the built program.
class CatalogueLigne {
public:
    // Names that fold alike (accents, case), a content that names the text
    // only in the program that opens it, duplicates, a rubrique out of order.
    static QList<QStringList> enregistrements() {
        return {
            {QStringLiteral("Musique")},
            {QStringLiteral("Musique"), QStringLiteral("Rock")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("Été indien"),
             QString(), QStringLiteral("D:\\ete.mp3"), QStringLiteral("3,2 Mo"),
             QStringLiteral("Vacances")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("ÉTÉ 85"), QString(),
             QStringLiteral("D:\\ete85.mp3"), QString(), QStringLiteral("Best of")},
            {QStringLiteral("Jeux")},
            {QStringLiteral("Jeux"), QStringLiteral("Aventure")},
            {QStringLiteral("Jeux"), QStringLiteral("Aventure"), QStringLiteral("Myst"),
             QStringLiteral("C:\\ete\\lance.exe"), QStringLiteral("D:\\myst.exe"),
             QStringLiteral("l'île, mystérieuse"), QStringLiteral("Myst CD1")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("abba"), QString(),
             QString(), QStringLiteral("été\ttab\r\nligne 2"), QString()},
            {QStringLiteral("Musique"), QStringLiteral("Jazz")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("Zappa")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("Écho")},
            {QStringLiteral("écoles")},
            {QStringLiteral("Musique"), QStringLiteral("Rock"), QStringLiteral("abba")},
        };
    }

    struct Resultat {
        int code = -1;
        QByteArray sortie;
        QByteArray erreurs;
    };

    // Runs the program built beside the tests, with its output in pipes.
    static Resultat lance(const QStringList& arguments) {
        QProcess processus;
        processus.start(QString::fromLocal8Bit(qgetenv("RANGIX_CLI")), arguments);
        Resultat resultat;
        if (!processus.waitForFinished(60000) || processus.exitStatus() != QProcess::NormalExit)
            return resultat;
        resultat.code = processus.exitCode();
        resultat.sortie = processus.readAllStandardOutput();
        resultat.erreurs = processus.readAllStandardError();
        return resultat;
    }

    struct Execution {
        int code = -1;
        QString sortie;
        QByteArray octets;
        QString erreurs;
    };

    // The verbs run in this process.
    static Execution execute(const QStringList& arguments) {
        QBuffer sortie;
        QBuffer erreurs;
        sortie.open(QIODevice::WriteOnly);
        erreurs.open(QIODevice::WriteOnly);
        LigneCommandeCatalogue ligne(sortie, erreurs);
        Execution execution;
        execution.code = ligne.execute(arguments);
        execution.octets = sortie.data();
        execution.sortie = QString::fromUtf8(sortie.data());
        execution.erreurs = QString::fromUtf8(erreurs.data());
        return execution;
    }
};
