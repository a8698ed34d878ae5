#pragma once

#include "DialoguesScriptes.h"
#include "DossierTest.h"

#include <QStringList>
#include <memory>

class FeuillePrincipale;

// A main window started on a fixture archive in a fresh application folder,
// with scripted dialogs.
class BancPrincipal {
public:
    BancPrincipal();
    ~BancPrincipal();

    // Writes the records as the default archive, then starts the window on it.
    void demarre(const QList<QStringList>& enregistrements);
    void demarreAvec(const QStringList& arguments);

    static QByteArray lignes(const QList<QStringList>& enregistrements);
    // The offer to repair a damaged archive, as DialoguesScriptes records it.
    static QString questionReparation(const QString& archive, const QString& lieu,
                                      const QString& quoi);
    QStringList rubriques() const;
    QStringList categories() const;
    QStringList contenus() const;

    // Starts as the program does: the archive taken as if before Qt
    // started, read and copied ahead on threads of their own while the
    // window is built and shown.
    bool commeLeProgramme = false;

    DossierTest dossier;
    DialoguesScriptes dialogues;
    std::unique_ptr<FeuillePrincipale> feuille;
};

#define VERIFIE_DIALOGUES(banc)                                                                    \
    QVERIFY2((banc).dialogues.problemes().isEmpty(),                                               \
             qPrintable((banc).dialogues.problemes().join(QLatin1Char('\n'))))
