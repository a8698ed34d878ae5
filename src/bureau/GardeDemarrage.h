#pragma once

#include <QtGlobal>

#include <functional>

// Watches Qt's start: should none of its displays start, Qt's abort becomes
// one line on the error output and an exit with 1, once lacher() has let go
// of what the program took meanwhile. What Qt says while it starts is held,
// and passed on once it has started: a start that fails says only its line.
class GardeDemarrage {
public:
    explicit GardeDemarrage(std::function<void()> lacher);
    // The same as termine().
    ~GardeDemarrage();
    GardeDemarrage(const GardeDemarrage&) = delete;
    GardeDemarrage& operator=(const GardeDemarrage&) = delete;

    // Qt has started: its messages go their way again, the held ones first.
    void termine();

    // The line said when Qt could not start.
    static QString ligne();

private:
    static void recoit(QtMsgType sorte, const QMessageLogContext& contexte, const QString& texte);

    std::function<void()> m_lacher;
    bool m_active = false;
};
