#include "GenerateurArchive.h"

#include "archive/EcrivainArchive.h"

#include <QStringList>
#include <random>

namespace {
const QStringList Themes{
    QStringLiteral("Jeux"),        QStringLiteral("Bureautique"), QStringLiteral("Musique"),
    QStringLiteral("Vidéo"),       QStringLiteral("Éducation"),   QStringLiteral("Graphisme"),
    QStringLiteral("Système"),     QStringLiteral("Réseau"),      QStringLiteral("Pilotes"),
    QStringLiteral("Utilitaires"), QStringLiteral("Photos"),      QStringLiteral("Archives"),
};
const QStringList Mots{
    QStringLiteral("lettre"),     QStringLiteral("été"),    QStringLiteral("château"),
    QStringLiteral("façade"),     QStringLiteral("noël"),   QStringLiteral("rapport"),
    QStringLiteral("vacances"),   QStringLiteral("élève"),  QStringLiteral("où"),
    QStringLiteral("manuel"),     QStringLiteral("démo"),   QStringLiteral("pièce"),
    QStringLiteral("installeur"), QStringLiteral("Lettre"), QStringLiteral("œuvre"),
};
const QStringList Programmes{QStringLiteral("Notepad"),
                             QStringLiteral("Explorer"),
                             QStringLiteral("Start"),
                             QStringLiteral("Edit"),
                             QString(),
                             QStringLiteral("C:\\Program Files\\Lecteur\\lecteur.exe")};
} // namespace

QString GenerateurArchive::motPresent() {
    return QStringLiteral("Lettre");
}

QString GenerateurArchive::motAbsent() {
    return QStringLiteral("Xylophage");
}

void GenerateurArchive::genere(const QString& chemin, quint32 graine, qint64 nombreContenus,
                               Repartition repartition) {
    std::mt19937 hasard(graine);
    const auto entre = [&](int bas, int haut) {
        return std::uniform_int_distribution<int>(bas, haut)(hasard);
    };
    const auto mot = [&] { return Mots[entre(0, static_cast<int>(Mots.size()) - 1)]; };

    struct Categorie {
        QString rubrique;
        QString nom;
    };
    QList<Categorie> categories;
    EcrivainArchive ecrivain(chemin, EcrivainArchive::Mode::DepuisVide);
    const int nombreRubriques = entre(40, 60);
    for (int r = 0; r < nombreRubriques; ++r) {
        const QString rubrique = Themes[r % Themes.size()] + QStringLiteral(" ") +
                                 QString::number(r / Themes.size() + 1);
        ecrivain.ecrit({rubrique, {}, {}, {}, {}, {}, {}});
        const int nombre = entre(5, 30);
        for (int c = 0; c < nombre; ++c) {
            const QString nom = c % 4 == 0
                                    ? mot() + QStringLiteral(", divers ") + QString::number(c)
                                    : mot() + QStringLiteral(" ") + QString::number(c);
            ecrivain.ecrit({rubrique, nom, {}, {}, {}, {}, {}});
            categories.append({rubrique, nom});
        }
    }
    // Sorted before every other rubrique and catégorie, whatever the collation.
    const Categorie premiere{QStringLiteral("Albums"), QStringLiteral("À classer")};
    if (repartition == Repartition::PremiereCategorie) {
        ecrivain.ecrit({premiere.rubrique, {}, {}, {}, {}, {}, {}});
        ecrivain.ecrit({premiere.rubrique, premiere.nom, {}, {}, {}, {}, {}});
        ecrivain.ecrit({premiere.rubrique, QStringLiteral("Bandes dessinées"), {}, {}, {}, {}, {}});
    }
    for (qint64 i = 0; i < nombreContenus; ++i) {
        const Categorie& c = repartition == Repartition::PremiereCategorie
                                 ? premiere
                                 : categories[entre(0, static_cast<int>(categories.size()) - 1)];
        const QString contenu = mot() + QStringLiteral(" ") + mot() + QStringLiteral(" n°") +
                                QString::number(i) +
                                (i % 7 == 0 ? QStringLiteral(", copie") : QString());
        const QString commentaire =
            i % 5 == 0 ? QStringLiteral("Première ligne du commentaire, ") + mot() +
                             QStringLiteral("\r\nDeuxième ligne\r\nTroisième : ") + mot()
            : i % 3 == 0 ? QString()
                         : QStringLiteral("Rangé le ") + QString::number(entre(1, 28)) +
                               QStringLiteral("/0") + QString::number(entre(1, 9));
        ecrivain.ecrit(
            {c.rubrique, c.nom, contenu, Programmes[entre(0, 5)],
             QStringLiteral("D:\\") + mot() + QStringLiteral("\\fichier") + QString::number(i) +
                 QStringLiteral(".doc"),
             commentaire,
             i % 11 == 0 ? QString() : QStringLiteral("CD ") + QString::number(i / 2000 + 1)});
    }
    ecrivain.ferme();
}
