/*
 * Translates between the flat character offsets that the accessibility interfaces use and the line
 * and column positions of the console box. The factory wraps a box when Qt asks for its interface;
 * from then on each query reads the box's current lines, caret and anchor, so no text or selection
 * is cached here. Offsets coming in go through positionAt, those going out through the clamping
 * offsetOf. Edits all end in replaceText, which selects a range and then types over it.
 */
#include "app/ConsoleAccessible.h"

#include "app/ConsoleView.h"

#include <algorithm>

namespace {

QAccessibleInterface* consoleAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ConsoleView") && object && object->isWidgetType())
        return new ConsoleAccessible(static_cast<ConsoleView*>(object));
    // Null tells Qt that this factory does not handle the object, so other factories can still
    // answer.
    return nullptr;
}

} // namespace

void installConsoleAccessible() {
    // The static's initializer runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(consoleAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ConsoleAccessible::ConsoleAccessible(ConsoleView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

ConsoleView* ConsoleAccessible::view() const {
    return static_cast<ConsoleView*>(widget());
}

// The result travels as a void pointer, so each cast must first pick the right base: with several
// bases, their subobjects lie at different addresses.
void* ConsoleAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ConsoleAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return view()->toPlainText();
    return QAccessibleWidget::text(type);
}

QAccessible::State ConsoleAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = true;
    state.selectableText = true;
    return state;
}

// The box counts in 64 bits but the interface takes int: 3000000000 becomes 2147483647 instead of
// wrapping to a negative offset.
int ConsoleAccessible::offsetOf(qint64 offset) const {
    return int(std::clamp<qint64>(offset, 0, INT_MAX));
}

// The anchor may lie after the caret when the user selected backwards: anchor 12 and caret 5 give
// 5 to 12. Without a selection, or for an index other than 0, both offsets stay 0.
void ConsoleAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    const ConsoleLines& lines = view()->lines();
    const qint64 anchor = lines.offsetOf(view()->anchor());
    const qint64 caret = lines.offsetOf(view()->caret());
    *startOffset = offsetOf(qMin(anchor, caret));
    *endOffset = offsetOf(qMax(anchor, caret));
}

int ConsoleAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void ConsoleAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void ConsoleAccessible::removeSelection(int selectionIndex) {
    // Setting the caret where it already is, without the extending flag, drops the selection and
    // leaves the caret in place.
    if (selectionIndex == 0)
        view()->setCaret(view()->caret());
}

void ConsoleAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const ConsoleLines& lines = view()->lines();
    // The order matters: the first call places the anchor, the second extends from it, so the
    // caret ends at endOffset.
    view()->setCaret(lines.positionAt(startOffset));
    view()->setCaret(lines.positionAt(endOffset), true);
}

int ConsoleAccessible::cursorPosition() const {
    return offsetOf(view()->lines().offsetOf(view()->caret()));
}

void ConsoleAccessible::setCursorPosition(int position) {
    view()->setCaret(view()->lines().positionAt(position));
}

QString ConsoleAccessible::text(int startOffset, int endOffset) const {
    const ConsoleLines& lines = view()->lines();
    return lines.text(lines.positionAt(startOffset), lines.positionAt(endOffset));
}

int ConsoleAccessible::characterCount() const {
    return offsetOf(view()->lines().characterCount());
}

QRect ConsoleAccessible::characterRect(int offset) const {
    const ConsoleLines& lines = view()->lines();
    const ConsolePosition at = lines.positionAt(offset);
    QRect rect = view()->rectOf(at);
    const QRect next = view()->rectOf({at.line, at.column + 1});
    // QRect's right edge is inclusive, hence the minus 1: a left of 40 and a next left of 48 give
    // right 47, width 8. The qMax keeps the width at least 1 when the next position is not further
    // right.
    rect.setRight(qMax(rect.left(), next.left() - 1));
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ConsoleAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    return offsetOf(view()->lines().offsetOf(view()->positionAt(local)));
}

void ConsoleAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const ConsoleLines& lines = view()->lines();
    // The end is shown first and the start last, so the start has the final say when both do not
    // fit.
    view()->setCaret(lines.positionAt(endIndex));
    view()->ensureCaretVisible();
    view()->setCaret(lines.positionAt(startIndex));
    view()->ensureCaretVisible();
}

QString ConsoleAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return QString();
}

void ConsoleAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void ConsoleAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

// Equal offsets make this a plain insertion and an empty text a deletion, which is how insertText
// and deleteText use it.
void ConsoleAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    setSelection(0, startOffset, endOffset);
    view()->insertText(text);
}
