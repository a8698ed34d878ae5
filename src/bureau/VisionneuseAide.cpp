#include "bureau/VisionneuseAide.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

VisionneuseAide::VisionneuseAide(const QString& fichierAide, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VisionneuseAide"));
    setWindowTitle(QStringLiteral("Aide de Rangix"));
    resize(560, 480);

    auto* texte = new QTextBrowser(this);
    texte->setObjectName(QStringLiteral("TexteAide"));
    texte->setAccessibleName(QStringLiteral("Aide"));
    QFile fichier(fichierAide);
    if (fichier.open(QIODevice::ReadOnly))
        texte->setHtml(QString::fromUtf8(fichier.readAll()));

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(texte);
    disposition->addWidget(boutons);
}
