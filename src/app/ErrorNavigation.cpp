#include "app/ErrorNavigation.h"

#include "app/ConsoleMarks.h"
#include "app/SourceEditor.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

bool isProblem(const QTextBlock& block) {
    return ConsoleMarks::severityOf(block).has_value();
}

} // namespace

ErrorNavigation::ErrorNavigation(QPlainTextEdit* box, ConsoleMarks* marks)
    : QObject(box), m_box(box), m_viewport(box->viewport()), m_marks(marks) {
    m_box->installEventFilter(this);
    m_viewport->installEventFilter(this);
}

void ErrorNavigation::addActions(QMenu* menu) {
    auto add = [this, menu](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setEnabled(m_marks->hasProblems());
        connect(action, &QAction::triggered, this, handler);
        connect(m_marks, &ConsoleMarks::problemsChanged, action, &QAction::setEnabled);
    };
    add("mnuNextError", QStringLiteral("Go to &Next Error"), QKeySequence(Qt::Key_F8),
        [this] { goToNext(); });
    add("mnuPreviousError", QStringLiteral("Go to &Previous Error"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
        [this] { goToPrevious(); });
}

bool ErrorNavigation::isNextStop(const QTextBlock& block, const std::optional<Problem>& here) const {
    // A warning that the game repeats a thousand times is one stop, not a thousand
    return isProblem(block) && (!here || !(m_marks->problemOn(block.text()) == here));
}

void ErrorNavigation::goToNext() {
    const QTextBlock current = m_box->textCursor().block();
    const std::optional<Problem> here =
        isProblem(current) ? m_marks->problemOn(current.text()) : std::nullopt;
    // Another problem if there is one, else the next line of this one
    if (!goToNextStop(current, here) && here)
        goToNextStop(current, std::nullopt);
}

void ErrorNavigation::goToPrevious() {
    const QTextBlock current = m_box->textCursor().block();
    const std::optional<Problem> here =
        isProblem(current) ? m_marks->problemOn(current.text()) : std::nullopt;
    if (!goToPreviousStop(current, here) && here)
        goToPreviousStop(current, std::nullopt);
}

bool ErrorNavigation::goToNextStop(const QTextBlock& current, const std::optional<Problem>& here) {
    for (QTextBlock block = current.next(); block.isValid(); block = block.next()) {
        if (isNextStop(block, here)) {
            goTo(block);
            return true;
        }
    }
    // Round to the first, as far as the current line itself
    for (QTextBlock block = m_box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (isNextStop(block, here)) {
            goTo(block);
            return true;
        }
        if (block == current)
            break;
    }
    return false;
}

bool ErrorNavigation::goToPreviousStop(const QTextBlock& current, const std::optional<Problem>& here) {
    for (QTextBlock block = current.previous(); block.isValid(); block = block.previous()) {
        if (isNextStop(block, here)) {
            goTo(block);
            return true;
        }
    }
    for (QTextBlock block = m_box->document()->lastBlock(); block.isValid(); block = block.previous()) {
        if (isNextStop(block, here)) {
            goTo(block);
            return true;
        }
        if (block == current)
            break;
    }
    return false;
}

void ErrorNavigation::selectFirstError() {
    for (QTextBlock block = m_box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (ConsoleMarks::severityOf(block) == Problem::Severity::Error)
            return select(block);
    }
}

void ErrorNavigation::goTo(const QTextBlock& block) {
    select(block);
    openSource(block);
}

void ErrorNavigation::select(const QTextBlock& block) {
    // The caret at the start, so that the view shows the line's beginning, where the path is
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
    m_box->ensureCursorVisible();
    m_box->setFocus(Qt::OtherFocusReason);
}

void ErrorNavigation::openSource(const QTextBlock& block) {
    const std::optional<Problem> problem = m_marks->problemOn(block.text());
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
        if (enter && !(key->modifiers() & ~Qt::KeypadModifier) && isProblem(m_box->textCursor().block())) {
            goTo(m_box->textCursor().block());
            return true;
        }
    } else if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QTextBlock block = m_box->cursorForPosition(mouse->position().toPoint()).block();
        if (mouse->button() == Qt::LeftButton && isProblem(block)) {
            goTo(block);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
