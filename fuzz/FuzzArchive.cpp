// libFuzzer target over the archive's reader and the procedures built on it:
// every reader agrees on what a file holds, a rewrite that deletes nothing,
// or an append, gives back the same records, and the examination finds no
// damage in what the reader takes whole, in the form the program writes.
#include "archive/CompteurArchive.h"
#include "archive/ExamenArchive.h"
#include "archive/LecteurArchive.h"
#include "archive/LectureCascade.h"
#include "archive/ListesCatalogue.h"
#include "archive/ModuleArchive.h"
#include "archive/ReparationArchive.h"
#include "plateforme/DossierApplication.h"
#include "plateforme/ErreurRangix.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
using Champs = std::array<QByteArray, Enregistrement::NombreChamps>;

[[noreturn]] void echec(const char* raison) {
    std::fprintf(stderr, "FuzzArchive : %s\n", raison);
    std::abort();
}

void exige(bool condition, const char* raison) {
    if (!condition)
        echec(raison);
}

// The main window's lists without a window: choosing an entry runs the
// cascade, as the lists' own choice does.
class ListesEnMemoire : public ListesCatalogue {
public:
    explicit ListesEnMemoire(const QString& chemin) : m_chemin(chemin) {}
    QString cheminArchive() const override { return m_chemin; }
    void fixeCheminArchive(const QString& chemin) override { m_chemin = chemin; }
    void vide(Liste liste) override { m_listes[liste].clear(); }
    void ajoute(Liste liste, const QStringList& noms) override { m_listes[liste] += noms; }
    int nombre(Liste liste) const override { return static_cast<int>(m_listes[liste].size()); }
    QString texte(Liste liste, int indice) const override { return m_listes[liste].value(indice); }
    void choisitSansCascade(Liste liste, int indice) override {
        m_indices[liste] = indice;
        m_choix[liste] = texte(liste, indice);
    }
    int choix(Liste liste) const override { return m_indices[liste]; }
    bool avant(const QString& a, const QString& b) const override { return a < b; }

    QStringList m_listes[3];
    QString m_choix[3];
    int m_indices[3] = {-1, -1, -1};

private:
    QString m_chemin;
};

// Every record, or nothing when the file is not valid.
std::optional<QList<Champs>> litTout(const QString& chemin) {
    QList<Champs> enregistrements;
    try {
        LecteurArchive lecteur(chemin, 64);
        while (!lecteur.finFichier()) {
            const LecteurArchive::ChampsBruts& bruts = lecteur.litBrut();
            Champs champs;
            for (int i = 0; i < Enregistrement::NombreChamps; ++i)
                champs[i] = bruts[i].toByteArray();
            enregistrements << champs;
        }
    } catch (const ErreurRangix&) {
        return std::nullopt;
    }
    return enregistrements;
}

// A repair keeps the file as it was beside it, and leaves an archive the
// examination passes whole, with the records it says it kept.
void verifieReparation(const QString& archive, const uint8_t* donnees, size_t taille) {
    const ReparationArchive::Bilan bilan = ReparationArchive::repare(archive);
    exige(bilan.reparee, "la réparation ne répare pas un fichier endommagé");
    {
        QFile f(bilan.endommagee);
        exige(f.open(QIODevice::ReadOnly) &&
                  f.readAll() == QByteArray(reinterpret_cast<const char*>(donnees),
                                            static_cast<qsizetype>(taille)),
              "la réparation change le fichier endommagé");
    }
    QFile::remove(bilan.endommagee);
    const ExamenArchive::Resultat apres = ExamenArchive::examine(archive);
    exige(!apres.ecart && apres.enregistrements == bilan.gardes,
          "la réparation laisse une archive endommagée");
    exige(bilan.gardes >= bilan.examen.enregistrements,
          "la réparation perd des enregistrements d'avant l'endroit abîmé");
    QFile f(archive);
    exige(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "écriture de l'entrée");
    f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille));
}

const QString& dossier() {
    static QTemporaryDir* temporaire = [] {
        // In memory where the machine allows: the writes make their files durable.
        auto* d = QDir(QStringLiteral("/dev/shm")).exists()
                      ? new QTemporaryDir(QStringLiteral("/dev/shm/rangix-fuzz-XXXXXX"))
                      : new QTemporaryDir;
        DossierApplication::fixeDossierApplication(d->path());
        QDir::setCurrent(d->path());
        return d;
    }();
    static const QString chemin = temporaire->path();
    return chemin;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QString archive = dossier() + QStringLiteral("/a.arv");
    {
        QFile f(archive);
        exige(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "écriture de l'entrée");
        f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille));
    }
    const auto lus = litTout(archive);

    // A file the examination passes whole, the reader reads whole, record
    // for record; the records before a departure are the reader's first.
    const ExamenArchive::Resultat examen = ExamenArchive::examine(archive);
    if (!examen.ecart)
        exige(lus.has_value() && lus->size() == examen.enregistrements,
              "l'examen passe un fichier que le lecteur lit autrement");
    else
        exige(!lus.has_value() || lus->size() >= examen.enregistrements,
              "l'examen compte plus d'enregistrements que le lecteur");
    if (!lus.has_value())
        exige(examen.ecart.has_value(), "l'examen passe un fichier que le lecteur refuse");
    if (examen.ecart)
        verifieReparation(archive, donnees, taille);

    // The count reads as the reader does.
    try {
        const CompteurArchive compte = CompteurArchive::compte(archive);
        exige(lus.has_value(), "le compte accepte un fichier que le lecteur refuse");
        qint64 rubriques = 0, categories = 0;
        for (const Champs& c : *lus) {
            rubriques += c[1].isEmpty();
            categories += !c[1].isEmpty() && c[2].isEmpty();
        }
        exige(compte.total() == lus->size() && compte.rubriques == rubriques &&
                  compte.categories == categories,
              "le compte diffère de la lecture");
    } catch (const ErreurRangix&) {
        exige(!lus.has_value(), "le compte refuse un fichier que le lecteur accepte");
    }

    // ChargeArchive's reading and its cascade.
    ListesEnMemoire listes(archive);
    try {
        ModuleArchive::RemplitRubriques(listes);
        exige(lus.has_value(), "la liste des rubriques accepte un fichier non valide");
        QSet<QString> attendues;
        for (const Champs& c : *lus) {
            if (!c[0].isEmpty())
                attendues.insert(QString::fromLatin1(c[0]));
        }
        exige(listes.m_listes[ListesCatalogue::Rubriques].size() == attendues.size(),
              "la liste des rubriques diffère de la lecture");
        // Read in parts side by side: the same lists, or nothing.
        for (const int parties : {2, 3, 5}) {
            auto lecture = LectureCascade::enParties(
                archive, [](const QString& a, const QString& b) { return a < b; }, parties);
            if (!lecture)
                continue;
            ListesEnMemoire enParties(archive);
            lecture->remplit(enParties);
            for (int l = 0; l < 3; ++l) {
                exige(enParties.m_listes[l] == listes.m_listes[l] &&
                          enParties.m_choix[l] == listes.m_choix[l],
                      "la lecture en parties diffère de la lecture du début");
            }
        }
    } catch (const ErreurRangix&) {
        exige(!lus.has_value(), "la liste des rubriques refuse un fichier valide");
    }
    if (!lus)
        return 0;
    // A field the reader took unquoted may hold a double quote, which the
    // text form cannot write back.
    for (const Champs& c : *lus) {
        for (const QByteArray& champ : c) {
            if (champ.contains('"'))
                return 0;
        }
    }

    // A rewrite that deletes nothing (no name holds a quote) keeps every field.
    ModuleArchive::EffaceContenu(archive, QStringLiteral("\""), QStringLiteral("\""),
                                 QStringLiteral("\""));
    const auto reecrits = litTout(archive);
    exige(reecrits.has_value() && *reecrits == *lus, "la réécriture change les enregistrements");

    // An append after the file as it was adds one record and changes none.
    {
        QFile f(archive);
        exige(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "écriture de l'entrée");
        f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille));
    }
    const Enregistrement nouveau{QStringLiteral("Zoo"),
                                 QStringLiteral("Lions, tigres"),
                                 QStringLiteral(" Simba "),
                                 {},
                                 {},
                                 QStringLiteral("a\r\nb"),
                                 QStringLiteral("CD")};
    ModuleArchive::AjouteEnregistrement(nouveau, archive);
    const auto ajoutes = litTout(archive);
    QList<Champs> attendus = *lus;
    Champs champs;
    for (int i = 0; i < Enregistrement::NombreChamps; ++i)
        champs[i] = nouveau.champ(i).toLatin1();
    attendus << champs;
    exige(ajoutes.has_value() && *ajoutes == attendus, "l'ajout change les enregistrements");
    return 0;
}
