#pragma once

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;

// What the window shows while a compiler (or the game that Run started) runs: the commands that would
// start another compile or change what it reads are disabled and Stop is enabled, a busy cursor lies
// over the window except the console box, and the console box tells screen readers "Compiling".
class CompileActivity {
public:
    CompileActivity(QWidget* window, QWidget* console, QList<QWidget*> commandButtons,
                    QList<QAction*> commandItems, QAction* stop);

    // What runs: a compile, whose end the user waits for, or a game, which runs until it is quit.
    enum class Kind { Compiling, Running };

    // While a game runs, the cursor stays as it is and the console box tells "Running".
    void begin(Kind kind = Kind::Compiling);
    // Puts everything back as it was before begin(); does nothing when not begun.
    void end();
    bool active() const { return m_active; }

private:
    void setCommandsEnabled(bool enabled);

    QWidget* m_window;
    QWidget* m_console;
    QList<QWidget*> m_buttons;
    QList<QAction*> m_items;
    QAction* m_stop;
    bool m_active = false;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusMovedTo;
    // Widgets with a cursor of their own (the text boxes' I-beam), covered while busy.
    QList<std::pair<QPointer<QWidget>, QCursor>> m_ownCursors;
};
