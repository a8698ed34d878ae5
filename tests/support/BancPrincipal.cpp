#include "BancPrincipal.h"

#include "archive/LectureAnticipee.h"
#include "bureau/Dessin.h"
#include "fenetres/principale/FeuillePrincipale.h"

#include <QComboBox>

BancPrincipal::BancPrincipal() {
    // The fonts the program itself installs at start-up.
    Dessin::installePolices();
}

BancPrincipal::~BancPrincipal() = default;

QByteArray BancPrincipal::lignes(const QList<QStringList>& enregistrements) {
    QByteArray octets;
    for (QStringList champs : enregistrements) {
        while (champs.size() < 7)
            champs << QString();
        octets += DossierTest::ligne(champs);
    }
    return octets;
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
    auto anticipee = FeuillePrincipale::anticipe(arguments);
    auto verrous = FeuillePrincipale::reserveArchive(arguments);
    if (!verrous)
        return;
    if (verrous->lectureSeule.isEmpty())
        anticipee->commenceCopie();
    feuille = std::make_unique<FeuillePrincipale>();
    feuille->prendArchive(arguments, std::move(*verrous));
    feuille->show();
    feuille->remplit(anticipee.get());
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
