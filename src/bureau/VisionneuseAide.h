#pragma once

#include <QDialog>

// A small window that shows the help file's text.
class VisionneuseAide : public QDialog {
    Q_OBJECT
public:
    explicit VisionneuseAide(const QString& fichierAide, QWidget* parent = nullptr);
};
