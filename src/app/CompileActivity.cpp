#include "app/CompileActivity.h"

#include <QAction>

CompileActivity::CompileActivity(QWidget* window, QWidget* console, QList<QWidget*> commandButtons,
                                 QList<QAction*> commandItems, QAction* stop)
    : m_window(window), m_console(console), m_buttons(std::move(commandButtons)),
      m_items(std::move(commandItems)), m_stop(stop) {
    m_stop->setEnabled(false);
}

void CompileActivity::begin(Kind kind) {
    if (m_active)
        return;
    m_active = true;
    m_focusBefore = m_window->focusWidget();
    setCommandsEnabled(false);
    m_focusMovedTo = m_window->focusWidget();
    if (kind == Kind::Running) {
        // A game runs until it is quit: the window is not busy meanwhile
        m_console->setAccessibleDescription(QStringLiteral("Running"));
        return;
    }

    m_window->setCursor(Qt::BusyCursor);
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (w->testAttribute(Qt::WA_SetCursor) && w != m_console && !m_console->isAncestorOf(w)) {
            m_ownCursors.append({w, w->cursor()});
            w->setCursor(Qt::BusyCursor);
        }
    }
    // The console's scroll bars would take the window's cursor; its text keeps the I-beam
    m_console->setCursor(Qt::ArrowCursor);
    m_console->setAccessibleDescription(QStringLiteral("Compiling"));
}

void CompileActivity::end() {
    if (!m_active)
        return;
    m_active = false;
    // Comes before the focus is given back: a disabled widget cannot take it.
    setCommandsEnabled(true);
    // Disabling moved the focus off a command button: give it back, unless the user moved it since
    if (m_focusBefore && m_focusBefore != m_focusMovedTo && m_window->focusWidget() == m_focusMovedTo)
        m_focusBefore->setFocus(Qt::OtherFocusReason);

    m_window->unsetCursor();
    for (const auto& [widget, cursor] : m_ownCursors) {
        if (widget)
            widget->setCursor(cursor);
    }
    m_ownCursors.clear();
    m_console->unsetCursor();
    m_console->setAccessibleDescription(QString());
}

void CompileActivity::setCommandsEnabled(bool enabled) {
    for (QWidget* button : m_buttons)
        button->setEnabled(enabled);
    for (QAction* item : m_items)
        item->setEnabled(enabled);
    m_stop->setEnabled(!enabled);
}
