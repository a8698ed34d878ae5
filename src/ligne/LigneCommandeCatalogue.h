#pragma once

#include "archive/VerrouArchive.h"
#include "ligne/SortieLigne.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ExistantArchive;
class LignesImport;
class QIODevice;
struct Enregistrement;

// The catalogue from a terminal: each verb of rangix-cli, with the windows'
// own rules and engine. Answers go to the output, messages to the errors, in
// French; the exit code follows grep's, with one more for a write made whose
// durability the disk did not confirm.
class LigneCommandeCatalogue {
public:
    enum Code { Trouve = 0, RienTrouve = 1, Erreur = 2, NonConfirme = 3 };

    LigneCommandeCatalogue(QIODevice& sortie, QIODevice& erreurs);

    // Runs the command line given without the program's name.
    int execute(const QStringList& arguments);

    static QString aide();
    static QString version();

private:
    struct Demande {
        QString verbe;
        QStringList valeurs;
        QMap<QString, QString> options;
        // Every value of an option given more than once (--colonne).
        QMap<QString, QStringList> repetees;
        QSet<QString> drapeaux;
    };
    // The arguments read; nothing, once said why, when they are not right.
    std::optional<Demande> analyse(const QStringList& arguments);
    // What a reading verb needs: how to print, and the archive.
    struct Lecture {
        SortieLigne::Format format;
        SortieLigne::Code code;
        QString archive;
    };
    std::optional<Lecture> lecture(const Demande& demande);
    // The archive to read, checked readable; empty once said why.
    QString archive(const Demande& demande, bool ecriture = false);
    // Before the archive is read: what an interrupted write left is undone,
    // or left unread, and said. False, once said, when a writer must stop.
    bool avantLecture(const QString& chemin, bool ecriture);
    std::optional<SortieLigne::Format> format(const Demande& demande);
    std::optional<SortieLigne::Code> code(const Demande& demande);
    // False, once said, when a text for the archive holds a character that
    // its code page lacks.
    bool representable(const QString& texte, const QString& quoi);

    int chercher(const Demande& demande);
    int debut(const Demande& demande);
    int lister(const Demande& demande);
    int compter(const Demande& demande);
    int exporter(const Demande& demande);
    int importer(const Demande& demande);
    // importer --depuis: another program's catalogue, mapped as its window does.
    int importerCatalogue(const Demande& demande);
    // importer --depuis csv: a table, its columns named by the options.
    int importerCsv(const Demande& demande, const QString& fichier);
    // Proposes the lines under the archive's lock, says those left out, and
    // appends the others in one write.
    int importeLignes(const Demande& demande, const QString& chemin, const QString& fichier,
                      const std::function<LignesImport(ExistantArchive)>& proposees);
    int verifier(const Demande& demande);
    // Under the archive's locks, as importer: a window that has it open
    // makes it refuse.
    int reparer(const Demande& demande);

    // The lock a window would hold, what an interrupted write left undone
    // under it; nothing, once said why, when one holds it or the undoing failed.
    std::optional<VerrouArchive::Prise> verrou(const QString& chemin);
    // Says on the errors why a content is left out.
    void laisse(const QString& raison, const QString& nom, const QString& nomFichier,
                const QString& cd = QString());
    // Appends the records all at once, then says compteRendu; nothing to
    // append is said too.
    int ajoute(const QList<Enregistrement>& enregistrements, const QString& chemin,
               const QString& compteRendu);
    // The same for records made one at a time, in order, as they are written;
    // the report is made once they are.
    int ajoute(qsizetype nombre, const std::function<Enregistrement(qsizetype)>& enregistrement,
               const QString& chemin, const std::function<QString()>& compteRendu);

    int erreur(const QString& message);
    void dit(QIODevice& ou, const QString& texte);

    QIODevice& m_sortie;
    QIODevice& m_erreurs;
};
