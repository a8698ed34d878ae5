#include "DialoguesScriptes.h"

#include "bureau/DialoguesQt.h"
#include "bureau/Plateforme.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>

namespace {
QStringList g_problemesRestants;

QString nomSorte(DialoguesScriptes::Sorte sorte) {
    switch (sorte) {
    case DialoguesScriptes::Sorte::MsgBox:
        return QStringLiteral("MsgBox");
    case DialoguesScriptes::Sorte::InputBox:
        return QStringLiteral("InputBox");
    case DialoguesScriptes::Sorte::Fichier:
        return QStringLiteral("dialogue de fichier");
    case DialoguesScriptes::Sorte::Aide:
        return QStringLiteral("aide");
    case DialoguesScriptes::Sorte::Lancement:
        return QStringLiteral("lancement");
    case DialoguesScriptes::Sorte::Attente:
        return QStringLiteral("attente");
    default:
        return QStringLiteral("fenêtre modale");
    }
}
} // namespace

DialoguesScriptes::DialoguesScriptes() {
    Plateforme::installeDialogues(this);
}

DialoguesScriptes::~DialoguesScriptes() {
    Plateforme::installeDialogues(nullptr);
    g_problemesRestants += problemes();
}

QStringList DialoguesScriptes::problemesRestants() {
    QStringList problemes;
    problemes.swap(g_problemesRestants);
    return problemes;
}

void DialoguesScriptes::oublieProblemes() {
    m_problemes.clear();
    m_reponses.clear();
}

void DialoguesScriptes::repondMsgBox(int reponse) {
    m_reponses.append({Sorte::MsgBox, reponse, {}, {}});
}

void DialoguesScriptes::repondInputBox(const QString& texte) {
    m_reponses.append({Sorte::InputBox, 0, texte, {}});
}

void DialoguesScriptes::repondFichier(const std::optional<QString>& chemin) {
    m_reponses.append({Sorte::Fichier, 0, chemin, {}});
}

void DialoguesScriptes::accepteAide() {
    m_reponses.append({Sorte::Aide, 0, {}, {}});
}

void DialoguesScriptes::accepteLancement(bool pourDeVrai) {
    m_reponses.append({Sorte::Lancement, pourDeVrai ? 1 : 0, {}, {}});
}

void DialoguesScriptes::repondModal(const std::function<int(QDialog&)>& action) {
    m_reponses.append({Sorte::Modal, 0, {}, action});
}

void DialoguesScriptes::repondAttente(bool attendre) {
    m_reponses.append({Sorte::Attente, attendre ? 1 : 0, {}, {}});
}

QStringList DialoguesScriptes::messages() const {
    QStringList textes;
    for (const Boite& b : m_boites) {
        if (b.sorte == Sorte::MsgBox)
            textes << b.titre + QLatin1Char('|') + QString::number(b.style) + QLatin1Char('|') +
                          b.prompt;
    }
    return textes;
}

QStringList DialoguesScriptes::problemes() const {
    QStringList tous = m_problemes;
    for (const Reponse& r : m_reponses)
        tous << QStringLiteral("réponse inutilisée pour : ") + nomSorte(r.sorte);
    return tous;
}

void DialoguesScriptes::oublie() {
    m_boites.clear();
}

std::optional<DialoguesScriptes::Reponse> DialoguesScriptes::prend(Sorte sorte,
                                                                   const Boite& boite) {
    m_boites.append(boite);
    if (m_reponses.isEmpty() || m_reponses.constFirst().sorte != sorte) {
        m_problemes << QStringLiteral("%1 inattendu(e) : « %2 » (%3)")
                           .arg(nomSorte(sorte), boite.prompt, boite.titre);
        return std::nullopt;
    }
    return m_reponses.takeFirst();
}

int DialoguesScriptes::msgBox(const QString& prompt, int style, const QString& titre) {
    const auto r = prend(Sorte::MsgBox, {Sorte::MsgBox, prompt, style, titre, {}, {}});
    return r ? r->entier : ReponseAnnuler;
}

QString DialoguesScriptes::inputBox(const QString& prompt, const QString& titre,
                                    const QString& defaut) {
    const auto r = prend(Sorte::InputBox, {Sorte::InputBox, prompt, 0, titre, defaut, {}});
    return r && r->texte ? *r->texte : QString();
}

std::optional<QString> DialoguesScriptes::dialogueFichier(ModeFichier mode, const QString& filtre,
                                                          const QString& nomInitial) {
    const QString sens = mode == ModeFichier::Ouvrir    ? QStringLiteral("Ouvrir")
                         : mode == ModeFichier::Dossier ? QStringLiteral("Dossier")
                                                        : QStringLiteral("Enregistrer");
    const auto r = prend(Sorte::Fichier, {Sorte::Fichier, filtre, 0, sens, nomInitial, {}});
    return r ? r->texte : std::nullopt;
}

void DialoguesScriptes::aide(const QString& fichierAide, int commande) {
    prend(Sorte::Aide, {Sorte::Aide, fichierAide, commande, {}, {}, {}});
}

void DialoguesScriptes::lance(const QString& programme, const QStringList& arguments, int style) {
    const auto r = prend(Sorte::Lancement, {Sorte::Lancement, programme, style, {}, {}, arguments});
    if (r && r->entier == 1)
        DialoguesQt().lance(programme, arguments, style);
}

int DialoguesScriptes::modal(QDialog& fenetre) {
    const auto r =
        prend(Sorte::Modal, {Sorte::Modal, fenetre.objectName(), 0, fenetre.windowTitle(), {}, {}});
    return r && r->action ? r->action(fenetre) : 0;
}

bool DialoguesScriptes::attend(const QString& message, const QString& titre,
                               const std::function<bool()>& essai) {
    const auto r = prend(Sorte::Attente, {Sorte::Attente, message, 0, titre, {}, {}});
    if (!r || r->entier == 0)
        return false;
    const QDeadlineTimer limite(20000);
    while (!essai()) {
        if (limite.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
