#include "BancPrincipal.h"

#include "fenetres/principale/FeuillePrincipale.h"

#include <QComboBox>
#include <QListWidget>

BancPrincipal::BancPrincipal() = default;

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
    feuille = std::make_unique<FeuillePrincipale>();
    feuille->Load(arguments);
    feuille->show();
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
    QStringList t;
    for (int i = 0; i < feuille->ListeContenu->count(); ++i)
        t << feuille->ListeContenu->item(i)->text();
    return t;
}
