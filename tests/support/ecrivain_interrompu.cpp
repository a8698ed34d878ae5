// A program that writes into an archive as Rangix does, for the tests that
// kill it on the way:
//   ecrivain_interrompu ajoute ARCHIVE N [ETAPE]   appends N contents at once
//   ecrivain_interrompu efface ARCHIVE [ETAPE]     deletes the rubrique "Jeux"
//   ecrivain_interrompu tient ARCHIVE [PROGRAMME]  holds the write lock until killed,
//                                                  its locks naming PROGRAMME
// With ETAPE, it kills itself just before that call to the system. It says
// "pret" on its output once it holds the archive.
#include "archive/Enregistrement.h"
#include "archive/ModuleArchive.h"
#include "archive/VerrouArchive.h"
#include "plateforme/AppelsSysteme.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 2;
    const QString mode = arguments.at(1);
    const QString archive = arguments.at(2);
    if (mode == QLatin1String("tient") && arguments.size() > 3)
        VerrouArchive::nommeProgramme(arguments.at(3));
    const auto seance = VerrouArchive::pendantLaSeance(archive);
    if (seance.etat != VerrouArchive::Etat::Pris && mode != QLatin1String("tient"))
        return 3;
    if (mode == QLatin1String("tient")) {
        const auto ecriture = VerrouArchive::pendantLEcriture(archive);
        std::puts("pret");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    std::puts("pret");
    std::fflush(stdout);
    const int etape = arguments.value(mode == QLatin1String("ajoute") ? 4 : 3).toInt();
    if (etape > 0)
        AppelsSysteme::armeArret(etape);
    try {
        if (mode == QLatin1String("ajoute")) {
            QList<Enregistrement> nouveaux;
            const int nombre = arguments.value(3).toInt();
            for (int i = 0; i < nombre; ++i)
                nouveaux.append({QStringLiteral("Import"),
                                 QStringLiteral("Disque"),
                                 QStringLiteral("fichier %1").arg(i),
                                 {},
                                 QStringLiteral("D:\\f%1").arg(i),
                                 QStringLiteral("une ligne\r\nune autre"),
                                 QStringLiteral("CD")});
            ModuleArchive::AjouteEnregistrements(nouveaux, archive);
        } else {
            ModuleArchive::EffaceRubrique(archive, QStringLiteral("Jeux"));
        }
    } catch (const std::exception& erreur) {
        std::fputs(erreur.what(), stderr);
        return 1;
    }
    return 0;
}
