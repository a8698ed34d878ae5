#pragma once

#include "bureau/Dialogues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Dialogs answered by a script. Every box shown is recorded; a box that no
// answer was queued for, or an answer left unused, is a problem the test sees.
class DialoguesScriptes : public Dialogues {
public:
    enum class Sorte { MsgBox, InputBox, Fichier, Aide, Lancement, Modal, Attente };

    struct Boite {
        Sorte sorte;
        QString prompt;
        int style = 0;
        QString titre;
        QString defaut;
        QStringList arguments;
    };

    DialoguesScriptes();
    ~DialoguesScriptes() override;

    void repondMsgBox(int reponse);
    void repondInputBox(const QString& texte);
    void repondFichier(const std::optional<QString>& chemin);
    void accepteAide();
    // Launching for real starts the program; otherwise it is only recorded.
    void accepteLancement(bool pourDeVrai = false);
    void repondModal(const std::function<int(QDialog&)>& action);
    // A wait on another program: waited out (up to some seconds), or given up.
    void repondAttente(bool attendre);

    const QList<Boite>& boites() const { return m_boites; }
    // The message boxes as "titre|style|prompt", easy to compare whole.
    QStringList messages() const;
    // Unexpected boxes and answers that nobody asked for.
    QStringList problemes() const;
    void oublie();
    // Problems left by scripted dialogs already destroyed; taking them clears
    // them. Each test's cleanup checks that none were left.
    static QStringList problemesRestants();
    // For a test that provokes problems on purpose.
    void oublieProblemes();

    int msgBox(const QString& prompt, int style, const QString& titre) override;
    QString inputBox(const QString& prompt, const QString& titre, const QString& defaut) override;
    std::optional<QString> dialogueFichier(ModeFichier mode, const QString& filtre,
                                           const QString& nomInitial) override;
    void aide(const QString& fichierAide, int commande) override;
    void lance(const QString& programme, const QStringList& arguments, int style) override;
    int modal(QDialog& fenetre) override;
    bool attend(const QString& message, const QString& titre,
                const std::function<bool()>& essai) override;

private:
    struct Reponse {
        Sorte sorte;
        int entier = 0;
        std::optional<QString> texte;
        std::function<int(QDialog&)> action;
    };
    std::optional<Reponse> prend(Sorte sorte, const Boite& boite);

    QList<Reponse> m_reponses;
    QList<Boite> m_boites;
    QStringList m_problemes;
};
