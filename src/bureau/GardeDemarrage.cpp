#include "bureau/GardeDemarrage.h"

#include "bureau/AccesEcran.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {
// A message of Qt's, kept with what its handler is told of it.
struct Message {
    QtMsgType sorte;
    QByteArray fichier;
    int ligne;
    QByteArray fonction;
    QByteArray categorie;
    QString texte;
};

QMutex acces;
GardeDemarrage* active = nullptr;
QList<Message> retenus;
// Where messages went before, and go again.
QtMessageHandler precedent = nullptr;
} // namespace

GardeDemarrage::GardeDemarrage(std::function<void()> lacher) : m_lacher(std::move(lacher)) {
    const QMutexLocker garde(&acces);
    active = this;
    m_active = true;
    precedent = qInstallMessageHandler(&GardeDemarrage::recoit);
}

GardeDemarrage::~GardeDemarrage() {
    termine();
}

QString GardeDemarrage::ligne() {
    return AccesEcran::ligne(QStringLiteral("Qt n'a pu démarrer aucun affichage"));
}

void GardeDemarrage::termine() {
    QList<Message> messages;
    {
        const QMutexLocker garde(&acces);
        if (!m_active)
            return;
        m_active = false;
        active = nullptr;
        qInstallMessageHandler(precedent);
        messages.swap(retenus);
    }
    for (const Message& m : messages) {
        const QMessageLogContext contexte(m.fichier.constData(), m.ligne, m.fonction.constData(),
                                          m.categorie.constData());
        precedent(m.sorte, contexte, m.texte);
    }
}

void GardeDemarrage::recoit(QtMsgType sorte, const QMessageLogContext& contexte,
                            const QString& texte) {
    QMutexLocker garde(&acces);
    GardeDemarrage* const gardien = active;
    if (!gardien) {
        // Come just as the watch ended.
        garde.unlock();
        precedent(sorte, contexte, texte);
        return;
    }
    if (sorte != QtFatalMsg) {
        retenus.append({sorte, QByteArray(contexte.file), contexte.line,
                        QByteArray(contexte.function), QByteArray(contexte.category), texte});
        return;
    }
    garde.unlock();
    // Whatever ends the start, the program leaves nothing of its own behind.
    if (gardien->m_lacher)
        gardien->m_lacher();
    if (texte.contains(QStringLiteral("Qt platform plugin"))) {
        std::fputs(ligne().toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    gardien->termine();
    precedent(sorte, contexte, texte);
}
