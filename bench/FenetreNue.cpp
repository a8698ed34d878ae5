// The floor the program's start-up is compared with: a bare Qt Widgets
// window holding one list view, started and ended as the program is under
// its start-up option, so that both are timed the same way.

#include "bureau/ApresAffichage.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    auto* liste = new QListView(&fenetre);
    liste->setModel(new QStringListModel(liste));
    disposition->addWidget(liste);
    fenetre.resize(640, 480);
    fenetre.show();
    ApresAffichage::appelle(&fenetre, [] { QCoreApplication::exit(0); });
    return application.exec();
}
