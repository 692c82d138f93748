/*
 * Takes the user from the problem lines of a console box to the places in the source that they
 * name. Menu actions, Enter and a double click all end in goTo(), which first selects the line in
 * the box and then opens its file. The box's caret is the only record of where the user is:
 * select() moves it, and the next search starts from it.
 */
#include "app/ErrorNavigation.h"

#include "app/ConsoleView.h"
#include "app/SourceEditor.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

// Keys arrive at the box itself but mouse events at its viewport, so both need the filter.
ErrorNavigation::ErrorNavigation(ConsoleView* box) : QObject(box), m_box(box), m_viewport(box->viewport()) {
    m_box->installEventFilter(this);
    m_viewport->installEventFilter(this);
}

void ErrorNavigation::addActions(QMenu* menu) {
    auto add = [this, menu](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The signal below tells only of later changes, so a menu built when problems are already
        // listed takes its state here.
        action->setEnabled(m_box->lines().hasProblems());
        connect(action, &QAction::triggered, this, handler);
        connect(m_box, &ConsoleView::problemsChanged, action, &QAction::setEnabled);
    };
    add("mnuNextError", QStringLiteral("Go to &Next Error"), QKeySequence(Qt::Key_F8),
        [this] { goToNext(); });
    add("mnuPreviousError", QStringLiteral("Go to &Previous Error"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
        [this] { goToPrevious(); });
}

bool ErrorNavigation::isProblem(qsizetype line) const {
    return m_box->lines().problem(line) != nullptr;
}

bool ErrorNavigation::isNextStop(qsizetype line, const Problem* here) const {
    // A warning that the game repeats a thousand times is one stop, not a thousand
    const Problem* problem = m_box->lines().problem(line);
    return problem && (!here || !(*problem == *here));
}

void ErrorNavigation::goToNext() {
    goRound(1);
}

void ErrorNavigation::goToPrevious() {
    goRound(-1);
}

void ErrorNavigation::goRound(qsizetype direction) {
    const qsizetype count = m_box->lines().count();
    // Without this, the remainder below would divide by zero.
    if (count == 0)
        return;
    const qsizetype current = m_box->caret().line;
    const Problem* here = m_box->lines().problem(current);
    // Another problem if there is one, else the next line of this one; round as far as the current
    // line itself
    for (const Problem* left : {here, static_cast<const Problem*>(nullptr)}) {
        for (qsizetype step = 1; step <= count; ++step) {
            const qsizetype line = ((current + direction * step) % count + count) % count;
            if (isNextStop(line, left))
                return goTo(line);
        }
        // With no problem at the caret, the first pass already accepted any problem line, so a
        // second would find nothing new.
        if (!here)
            return;
    }
}

// Moves the caret without opening a file. Warnings are passed over, and with no error the
// selection stays as it was.
void ErrorNavigation::selectFirstError() {
    const ConsoleLines& lines = m_box->lines();
    for (qsizetype line = 0; line < lines.count(); ++line) {
        if (lines.severity(line) == Problem::Severity::Error)
            return select(line);
    }
}

void ErrorNavigation::goTo(qsizetype line) {
    select(line);
    openSource(line);
}

void ErrorNavigation::select(qsizetype line) {
    m_box->selectLine(line);
    m_box->ensureCaretVisible();
    m_box->setFocus(Qt::OtherFocusReason);
}

void ErrorNavigation::openSource(qsizetype line) {
    const Problem* problem = m_box->lines().problem(line);
    if (!problem)
        return;
    if (!platform::fileExists(problem->file)) {
        platform::showMessage(QStringLiteral("Unable to find ") + problem->file);
        return;
    }
    sourceeditor::open(problem->file, problem->line);
}

bool ErrorNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that one is allowed; with Shift, Ctrl or
        // Alt the key goes on to the box.
        if (enter && !(key->modifiers() & ~Qt::KeypadModifier) && isProblem(m_box->caret().line)) {
            goTo(m_box->caret().line);
            // Keeps the key from the box, where it would act on the line just selected.
            return true;
        }
    } else if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const qsizetype line = m_box->positionAt(mouse->position().toPoint()).line;
        if (mouse->button() == Qt::LeftButton && isProblem(line)) {
            goTo(line);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
