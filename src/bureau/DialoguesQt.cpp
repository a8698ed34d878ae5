#include "bureau/DialoguesQt.h"

#include "bureau/VisionneuseAide.h"
#include "plateforme/ErreurRangix.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

namespace {
QWidget* fenetreActive() {
    return QApplication::activeWindow();
}

// The boxes set their own size from their layout when shown: the room goes
// into the layout, under everything else.
void elargitPourTitre(QDialog& boite) {
    const int largeur = DialoguesQt::largeurPourTitre(boite.windowTitle());
    auto* place = new QSpacerItem(largeur, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grille = qobject_cast<QGridLayout*>(boite.layout())) {
        grille->addItem(place, grille->rowCount(), 0, 1, grille->columnCount());
    } else if (auto* colonne = qobject_cast<QBoxLayout*>(boite.layout())) {
        colonne->addItem(place);
    } else {
        delete place;
        boite.setMinimumWidth(largeur);
    }
}
} // namespace

int DialoguesQt::largeurPourTitre(const QString& titre) {
    QFont police = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // Window managers draw titles bold, and most larger than the windows'
    // 8 points.
    constexpr qreal TailleTitre = 11;
    if (police.pointSizeF() > 0 && police.pointSizeF() < TailleTitre)
        police.setPointSizeF(TailleTitre);
    police.setBold(true);
    const QFontMetrics mesure(police);
    // The icon, up to three buttons and the margins take about eight lines'
    // height.
    return mesure.horizontalAdvance(titre) + 8 * mesure.height();
}

int DialoguesQt::msgBox(const QString& prompt, int style, const QString& titre) {
    QMessageBox boite(fenetreActive());
    boite.setWindowTitle(titre);
    boite.setText(prompt);
    switch (style) {
    case StyleOuiNonAnnuler:
        boite.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case StyleArret:
        boite.setIcon(QMessageBox::Critical);
        boite.setStandardButtons(QMessageBox::Ok);
        break;
    case StyleOkAnnulerInformation:
        boite.setIcon(QMessageBox::Information);
        boite.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case StyleOuiNonInformation:
        boite.setIcon(QMessageBox::Information);
        boite.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        boite.setStandardButtons(QMessageBox::Ok);
        break;
    }
    elargitPourTitre(boite);
    switch (boite.exec()) {
    case QMessageBox::Yes:
        return ReponseOui;
    case QMessageBox::No:
        return ReponseNon;
    case QMessageBox::Cancel:
        return ReponseAnnuler;
    default:
        return ReponseOk;
    }
}

QString DialoguesQt::inputBox(const QString& prompt, const QString& titre, const QString& defaut) {
    QInputDialog boite(fenetreActive());
    boite.setWindowTitle(titre);
    boite.setLabelText(prompt);
    boite.setTextEchoMode(QLineEdit::Normal);
    boite.setTextValue(defaut);
    // The box lays itself out when first measured: its layout must be there
    // to take the room.
    boite.sizeHint();
    elargitPourTitre(boite);
    return boite.exec() == QDialog::Accepted ? boite.textValue() : QString();
}

QString DialoguesQt::extensionParDefaut(const QString& filtre) {
    const QString motif = filtre.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
    const QString extension = motif.mid(2);
    if (!motif.startsWith(QStringLiteral("*.")) || extension.isEmpty() ||
        extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return {};
    return extension;
}

QStringList DialoguesQt::filtresQt(const QString& filtre) {
    const QStringList morceaux = filtre.split(QLatin1Char('|'));
    QStringList filtres;
    for (qsizetype i = 0; i + 1 < morceaux.size(); i += 2) {
        const QString& description = morceaux[i];
        const QString motif = QString(morceaux[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the description.
        if (description.endsWith(QLatin1Char('(') + motif + QLatin1Char(')')))
            filtres << description;
        else
            filtres << description + QStringLiteral(" (") + motif + QLatin1Char(')');
    }
    return filtres;
}

std::optional<QString> DialoguesQt::dialogueFichier(ModeFichier mode, const QString& filtre,
                                                    const QString& nomInitial) {
    QFileDialog dialogue(fenetreActive());
    if (mode == ModeFichier::Dossier) {
        dialogue.setFileMode(QFileDialog::Directory);
        dialogue.setOption(QFileDialog::ShowDirsOnly);
        if (!nomInitial.isEmpty())
            dialogue.setDirectory(nomInitial);
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return std::nullopt;
        return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
    }
    dialogue.setAcceptMode(mode == ModeFichier::Ouvrir ? QFileDialog::AcceptOpen
                                                       : QFileDialog::AcceptSave);
    // Opening may name a file that does not exist yet: it is then created.
    dialogue.setFileMode(QFileDialog::AnyFile);
    const QStringList filtres = filtresQt(filtre);
    if (!filtres.isEmpty())
        dialogue.setNameFilters(filtres);
    // A name typed bare gets the first filter's extension, before the
    // dialog asks whether to replace a file of that name.
    if (mode == ModeFichier::Enregistrer)
        dialogue.setDefaultSuffix(extensionParDefaut(filtre));
    if (!nomInitial.isEmpty())
        dialogue.selectFile(nomInitial);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
}

std::optional<QString> DialoguesQt::dialogueEnregistrement(const QString& filtre,
                                                           const QString& nomInitial,
                                                           int& filtreChoisi) {
    QFileDialog dialogue(fenetreActive());
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filtres = filtresQt(filtre);
    dialogue.setNameFilters(filtres);
    if (filtreChoisi >= 0 && filtreChoisi < filtres.size())
        dialogue.selectNameFilter(filtres[filtreChoisi]);
    if (!nomInitial.isEmpty())
        dialogue.selectFile(nomInitial);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    if (const qsizetype choisi = filtres.indexOf(dialogue.selectedNameFilter()); choisi >= 0)
        filtreChoisi = int(choisi);
    return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
}

void DialoguesQt::aide(const QString& fichierAide, int commande) {
    Q_UNUSED(commande);
    VisionneuseAide visionneuse(fichierAide, fenetreActive());
    visionneuse.exec();
}

void DialoguesQt::lance(const QString& programme, const QStringList& arguments, int style) {
    Q_UNUSED(style);
    if (programme.isEmpty()) {
        const QString document = arguments.value(0);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(document)))
            throw ErreurRangix(
                ErreurRangix::FichierIntrouvable,
                QStringLiteral("Aucun programme ne peut ouvrir « %1 »").arg(document));
        return;
    }
    if (!QProcess::startDetached(programme, arguments))
        throw ErreurRangix(
            ErreurRangix::FichierIntrouvable,
            QStringLiteral("Impossible de lancer le programme « %1 »").arg(programme));
}

int DialoguesQt::modal(QDialog& fenetre) {
    return fenetre.exec();
}

bool DialoguesQt::attend(const QString& message, const QString& titre,
                         const std::function<bool()>& essai) {
    if (essai())
        return true;
    QProgressDialog boite(message, QStringLiteral("Abandonner"), 0, 0, fenetreActive());
    boite.setWindowTitle(titre);
    boite.setWindowModality(Qt::ApplicationModal);
    boite.setMinimumDuration(0);
    elargitPourTitre(boite);
    bool fini = false;
    QTimer montre;
    QObject::connect(&montre, &QTimer::timeout, &boite, [&] {
        if (essai()) {
            fini = true;
            boite.accept();
        }
    });
    montre.start(100);
    boite.exec();
    return fini;
}
