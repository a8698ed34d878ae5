#include "BancPrincipal.h"

#include "archive/SessionArchive.h"
#include "bureau/Dessin.h"
#include "fenetres/principale/FeuillePrincipale.h"
#include "fenetres/principale/InterlocuteurFenetres.h"

#include <QComboBox>

BancPrincipal::BancPrincipal() {
    // The fonts the program itself installs at start-up.
    Dessin::installePolices();
}

BancPrincipal::~BancPrincipal() = default;

QByteArray BancPrincipal::lignes(const QList<QStringList>& enregistrements) {
    return DossierTest::lignes(enregistrements);
}

QString BancPrincipal::questionReparation(const QString& archive, const QString& lieu,
                                          const QString& quoi) {
    return QStringLiteral("Archive endommagée|68|L'archive %1 cesse d'être dans la forme qu'écrit "
                          "Rangix %2 : %3.\r\n\r\nRangix peut en faire une nouvelle archive "
                          "avec tous les enregistrements entiers, avant et après cet endroit, et "
                          "garder l'archive endommagée telle quelle sous %1.endommagee.\r\n\r\n"
                          "Réparer l'archive ?")
        .arg(archive, lieu, quoi);
}

void BancPrincipal::demarre(const QList<QStringList>& enregistrements) {
    dossier.ecrit(QStringLiteral("Archive.arv"), lignes(enregistrements));
    demarreAvec({});
}

void BancPrincipal::demarreAvec(const QStringList& arguments) {
    // The window before lets go of the archive first, as a program that ends.
    feuille.reset();
    if (!commeLeProgramme) {
        feuille = std::make_unique<FeuillePrincipale>();
        feuille->Load(arguments);
        feuille->show();
        return;
    }
    InterlocuteurFenetres interlocuteur;
    auto depart =
        SessionArchive::poursuitDepart(SessionArchive::prepareDepart(arguments), interlocuteur);
    if (!depart)
        return;
    feuille = std::make_unique<FeuillePrincipale>();
    feuille->session().prend(std::move(*depart));
    feuille->show();
    feuille->remplit();
}

namespace {
QStringList textes(const QComboBox* combo) {
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}
} // namespace

QStringList BancPrincipal::rubriques() const {
    return textes(feuille->ComboRubrique);
}

QStringList BancPrincipal::categories() const {
    return textes(feuille->ComboCategorie);
}

QStringList BancPrincipal::contenus() const {
    return feuille->ListeContenu->modele()->noms();
}
