#include "plateforme/MesureDemarrage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
// The peak memory, told by the program itself: a parent that spawns it
// through vfork would see its own peak in the child's resource use.
void afficheMemoire() {
    QFile etat(QStringLiteral("/proc/self/status"));
    if (!etat.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& ligne : etat.readAll().split('\n')) {
        if (ligne.startsWith("VmHWM:")) {
            std::fputs(ligne.constData(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
}
} // namespace

const QString MesureDemarrage::Option = QStringLiteral("--mesure-demarrage");

bool MesureDemarrage::retire(QStringList& arguments) {
    if (arguments.isEmpty() || arguments.constFirst() != Option)
        return false;
    arguments.removeFirst();
    return true;
}

void MesureDemarrage::arme(QWidget* fenetre) {
    // The window paints its children, not always itself: any paint of a
    // widget of the window counts.
    QCoreApplication::instance()->installEventFilter(new MesureDemarrage(fenetre));
}

bool MesureDemarrage::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::Paint && objet->isWidgetType() &&
        static_cast<QWidget*>(objet)->window() == parent()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // The window paints all its widgets in one go; a zero timer then runs
        // once the events already queued have been handled.
        // Exit rather than quit: quitting would close the window, which asks the
        // leaving question.
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            afficheMemoire();
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(objet, evenement);
}
