/*
 * Shows the lines of a ConsoleLines in a scroll area that does its own painting, caret, selection,
 * keys and mouse. A run calls beginOutput, then appendOutput for each piece, then endOutput; what
 * the user types, pastes or deletes goes through replaceSelection. These paths meet in changed,
 * which clamps the caret and anchor, fits the scroll bars and emits the signals, so anything that
 * scrolls to new text has to come after it. Edits made during a run last only until its next
 * output, which takes them back first. The vertical scroll bar counts lines, the horizontal one
 * pixels.
 */
#include "app/ConsoleView.h"

#include "app/ConsoleAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <limits>

namespace {

// Between the frame and the text, as a plain text box has it.
constexpr int Margin = 4;
// A plain text box's tab stops.
constexpr qreal TabStop = 80;
// Wide enough for any line kept: no line breaks but the text's own.
constexpr qreal UnlimitedWidth = 1e9;

// The underscore counts, so that a name such as my_value is one word for double clicks and word
// moves.
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The caret's moves by the standard keys; select: the same move keeping the anchor.
enum class Move {
    PreviousChar,
    NextChar,
    PreviousWord,
    NextWord,
    PreviousLine,
    NextLine,
    PreviousPage,
    NextPage,
    StartOfLine,
    EndOfLine,
    StartOfText,
    EndOfText,
};

struct MoveKey {
    QKeySequence::StandardKey key;
    Move move;
    bool select;
};

// Line and block keys share their moves, because a line is never wrapped. handleMove takes the
// first entry that matches, and event claims the same keys from the window, so an entry added here
// works in both.
const MoveKey MoveKeys[] = {
    {QKeySequence::MoveToPreviousChar, Move::PreviousChar, false},
    {QKeySequence::SelectPreviousChar, Move::PreviousChar, true},
    {QKeySequence::MoveToNextChar, Move::NextChar, false},
    {QKeySequence::SelectNextChar, Move::NextChar, true},
    {QKeySequence::MoveToPreviousWord, Move::PreviousWord, false},
    {QKeySequence::SelectPreviousWord, Move::PreviousWord, true},
    {QKeySequence::MoveToNextWord, Move::NextWord, false},
    {QKeySequence::SelectNextWord, Move::NextWord, true},
    {QKeySequence::MoveToPreviousLine, Move::PreviousLine, false},
    {QKeySequence::SelectPreviousLine, Move::PreviousLine, true},
    {QKeySequence::MoveToNextLine, Move::NextLine, false},
    {QKeySequence::SelectNextLine, Move::NextLine, true},
    {QKeySequence::MoveToPreviousPage, Move::PreviousPage, false},
    {QKeySequence::SelectPreviousPage, Move::PreviousPage, true},
    {QKeySequence::MoveToNextPage, Move::NextPage, false},
    {QKeySequence::SelectNextPage, Move::NextPage, true},
    {QKeySequence::MoveToStartOfLine, Move::StartOfLine, false},
    {QKeySequence::SelectStartOfLine, Move::StartOfLine, true},
    {QKeySequence::MoveToStartOfBlock, Move::StartOfLine, false},
    {QKeySequence::SelectStartOfBlock, Move::StartOfLine, true},
    {QKeySequence::MoveToEndOfLine, Move::EndOfLine, false},
    {QKeySequence::SelectEndOfLine, Move::EndOfLine, true},
    {QKeySequence::MoveToEndOfBlock, Move::EndOfLine, false},
    {QKeySequence::SelectEndOfBlock, Move::EndOfLine, true},
    {QKeySequence::MoveToStartOfDocument, Move::StartOfText, false},
    {QKeySequence::SelectStartOfDocument, Move::StartOfText, true},
    {QKeySequence::MoveToEndOfDocument, Move::EndOfText, false},
    {QKeySequence::SelectEndOfDocument, Move::EndOfText, true},
};

} // namespace

ConsoleView::ConsoleView(QWidget* parent) : QAbstractScrollArea(parent) {
    installConsoleAccessible();
    setFocusPolicy(Qt::StrongFocus);
    // Without this Qt sends the widget no input method events, and composed characters would not
    // arrive.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setBackgroundRole(QPalette::Base);
    // The background is filled before paintEvent, which therefore draws only text, selection and
    // caret.
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // One step is one line here, but 20 pixels on the horizontal bar.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::beginOutput() {
    m_lines.clear();
    // After the clear, so that the edits recorded are those made to this run's text.
    m_lines.recordEdits(true);
    m_caret = m_anchor = ConsolePosition();
    // -1 means that no column is remembered for moves up and down.
    m_preferredColumn = -1;
    // A width in pixels of the old text. It has to go before changed, whose updateScrollBars would
    // still make room for it.
    m_widestDrawn = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    changed();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void ConsoleView::appendOutput(QStringView text, const QList<LineProblem>& problems, qsizetype maxLines) {
    // Asked before the text grows: a longer text raises the scroll bar's maximum, and a view at
    // the end would no longer look so.
    const bool following = atEnd();
    const bool edited = m_lines.hasEdits();
    // The run's output continues the run's own text, so the user's changes go first. Appending or
    // dropping lines before this would leave the recorded line numbers pointing at other lines.
    if (edited)
        m_lines.takeBackEdits();
    const qint64 offset = m_lines.characterCount();
    m_lines.append(text, problems);
    const qsizetype before = m_lines.count();
    m_lines.keepLast(maxLines);
    const qsizetype removed = before - m_lines.count();
    shiftPositions(removed);
    if (QAccessible::isActive()) {
        // Dropped lines or edits taken back change the text in other places than its end, so the
        // whole text is reported as updated. Otherwise a plain insertion at the old end says it
        // all.
        if (removed > 0 || edited) {
            QAccessibleEvent event(this, QAccessible::TextUpdated);
            QAccessible::updateAccessibility(&event);
        } else if (!text.isEmpty()) {
            // The accessibility interface counts in int, so larger offsets are held at INT_MAX.
            QAccessibleTextInsertEvent event(this, int(qMin<qint64>(offset, INT_MAX)), text.toString());
            QAccessible::updateAccessibility(&event);
        }
    }
    changed();
    // After changed, which has set the scroll bar's new maximum.
    followEnd(following);
}

// The edits recorded so far are forgotten, not taken back: from here they are part of the text.
void ConsoleView::endOutput() {
    m_lines.recordEdits(false);
}

void ConsoleView::appendText(QStringView text) {
    const bool following = atEnd();
    const qint64 offset = m_lines.characterCount();
    // Not the run's text: it stays whatever the run does after
    const bool recording = m_lines.recordingEdits();
    // Switching off also forgets the edits recorded before, so they stay along with this text.
    // Recording then goes on as it was for later edits.
    m_lines.recordEdits(false);
    // The empty lookup leaves the lines made here without problems.
    m_lines.replace(m_lines.end(), m_lines.end(), text, ProblemLookup());
    m_lines.recordEdits(recording);
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, int(qMin<qint64>(offset, INT_MAX)), text.toString());
        QAccessible::updateAccessibility(&event);
    }
    changed();
    followEnd(following);
}

// The scroll bar still has the old text's range when appendText asks atEnd, so a view that was at
// the end goes to the end of the new text.
void ConsoleView::setPlainText(QStringView text) {
    m_lines.clear();
    m_caret = m_anchor = ConsolePosition();
    appendText(text);
}

void ConsoleView::shiftPositions(qsizetype removedLines) {
    if (removedLines <= 0)
        return;
    // The first line is the note that took the place of the lines dropped
    auto shifted = [&](ConsolePosition position) {
        position.line -= removedLines;
        return position.line < 1 ? ConsolePosition{qMin<qsizetype>(1, m_lines.count() - 1), 0} : position;
    };
    m_caret = shifted(m_caret);
    m_anchor = shifted(m_anchor);
    QScrollBar* vertical = verticalScrollBar();
    // Moving the bar by the same number keeps the same text in view while lines go above it.
    vertical->setValue(int(qMax<qsizetype>(0, vertical->value() - removedLines)));
}

// A text that fits the view has value and maximum both 0, so it counts as being at the end.
bool ConsoleView::atEnd() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void ConsoleView::followEnd(bool wasFollowing) {
    if (!wasFollowing)
        return;
    // A selection that the user is making stays; the view still goes with the output
    if (!hasSelection() && !m_selecting)
        moveCaret(m_lines.end(), false);
    // This brings the last line into view even when a selection keeps the caret elsewhere;
    // ensureCaretVisible below then sees to the column.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (!hasSelection() && !m_selecting)
        ensureCaretVisible();
}

void ConsoleView::changed() {
    // The text may have become shorter, and the code after this, like any slot of the signals,
    // uses both places as line numbers.
    m_caret = m_lines.clamped(m_caret);
    m_anchor = m_lines.clamped(m_anchor);
    updateScrollBars();
    viewport()->update();
    // Emitted only when the answer changes, not for each problem line; textChanged goes out every
    // time.
    if (m_lines.hasProblems() != m_hadProblems) {
        m_hadProblems = m_lines.hasProblems();
        emit problemsChanged(m_hadProblems);
    }
    emit textChanged();
}

// At least 1, because visibleLines and positionAt divide by it.
int ConsoleView::lineHeight() const {
    return qMax(1, fontMetrics().lineSpacing());
}

// One character's width stands for all when updateScrollBars estimates a line's width, and it is
// the width drawn for a selected line break.
int ConsoleView::charWidth() const {
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('x')));
}

// Only whole lines count. There is at least one, so that a page move always has a distance to go,
// even in a view with no height.
int ConsoleView::visibleLines() const {
    return qMax(1, (viewport()->height() - Margin) / lineHeight());
}

qsizetype ConsoleView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

void ConsoleView::updateScrollBars() {
    const int shown = visibleLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(shown);
    vertical->setRange(0, int(qMin<qsizetype>(INT_MAX, qMax<qsizetype>(0, m_lines.count() - shown))));
    // A cut line's mark is drawn after its text: room for the widest mark there may be
    const qint64 markWidth =
        m_lines.longestLine() >= ConsoleLines::MaxLineChars
            ? fontMetrics().horizontalAdvance(cutMark(std::numeric_limits<qint64>::max()))
            : 0;
    // Measuring every line would need a layout of each, so the longest one is estimated by
    // charWidth. Tabs and wide characters can exceed that, which is why the widest line really
    // drawn counts too. The margins on both sides and one pixel for the caret come on top.
    const qint64 textWidth =
        qMax<qint64>(qint64(m_lines.longestLine()) * charWidth(), m_widestDrawn) + markWidth + 2 * Margin + 1;
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, textWidth - viewport()->width()))));
}

// Makes exactly one layout line, whatever the text's width, so callers can rely on lineAt(0) for
// drawing and for turning columns into x and back.
std::shared_ptr<QTextLayout> ConsoleView::makeLayout(const QString& text) const {
    auto layout = std::make_shared<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(UnlimitedWidth);
    layout->endLayout();
    return layout;
}

// Layouts are found by the address of the text's characters, not by line number, so they stay
// valid when lines move up. One made here is not kept: only paintEvent stores layouts, so asking
// about a line out of view leaves the cache as it is.
std::shared_ptr<QTextLayout> ConsoleView::layoutOf(qsizetype line) const {
    const QString& text = m_lines.text(line);
    const auto kept = m_layouts.constFind(text.constData());
    if (kept != m_layouts.cend() && kept->text.size() == text.size())
        return kept->layout;
    return makeLayout(text);
}

QString ConsoleView::cutMark(qint64 cutChars) {
    return QStringLiteral(" [cut here: %1 more characters not shown]").arg(cutChars);
}

QColor ConsoleView::colourOf(Problem::Severity severity, const QPalette& palette) {
    // Lightness runs from 0 to 255, so 128 parts dark from light: a white base gets the dark red,
    // a nearly black one the light red.
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    if (severity == Problem::Severity::Error)
        return darkBase ? QColor(255, 120, 120) : QColor(190, 0, 0);
    return darkBase ? QColor(235, 185, 80) : QColor(150, 90, 0);
}

void ConsoleView::paintLine(QPainter& painter, qsizetype line, const QTextLayout& layout, QPointF at) const {
    const std::optional<Problem::Severity> severity = m_lines.severity(line);
    painter.setPen(severity ? colourOf(*severity, palette()) : palette().color(QPalette::Text));
    QList<QTextLayout::FormatRange> selections;
    ConsolePosition from = qMin(m_anchor, m_caret);
    ConsolePosition to = qMax(m_anchor, m_caret);
    const bool selected = hasSelection() && from.line <= line && line <= to.line;
    if (selected) {
        const qsizetype start = from.line == line ? from.column : 0;
        const qsizetype end = to.line == line ? to.column : m_lines.length(line);
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(end - start);
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    layout.draw(&painter, at, selections);
    const QTextLine textLine = layout.lineAt(0);
    const qreal endX = at.x() + textLine.naturalTextWidth();
    if (selected && line < to.line) // the line break is selected too
        painter.fillRect(QRectF(endX, at.y(), charWidth(), lineHeight()),
                         palette().brush(QPalette::Highlight));
    if (const qint64 cut = m_lines.cutChars(line); cut > 0) {
        // Saved and restored so that the dim pen is used for this mark only.
        painter.save();
        QColor dim = palette().color(QPalette::Text);
        dim.setAlphaF(0.6f);
        painter.setPen(dim);
        // drawText takes the baseline, while at.y() is the top of the line, hence the ascent.
        painter.drawText(QPointF(endX, at.y() + fontMetrics().ascent()), cutMark(cut));
        painter.restore();
    }
}

void ConsoleView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const qsizetype first = firstVisibleLine();
    // visibleLines leaves out a line that is only partly in view, so the loop goes on past it, up
    // to the last line there is.
    const qsizetype last = qMin(m_lines.count() - 1, first + visibleLines() + 1);
    // Filled with just the lines drawn now. The swap below then lets go of layouts that scrolled
    // away, so the cache stays about one screen in size, however long the output.
    QHash<const QChar*, Layout> drawn;
    int widest = m_widestDrawn;
    const qreal x = Margin - horizontalScrollBar()->value();
    for (qsizetype line = first; line <= last; ++line) {
        const qreal y = Margin + qreal(line - first) * lineHeight();
        const std::shared_ptr<QTextLayout> layout = layoutOf(line);
        paintLine(painter, line, *layout, QPointF(x, y));
        const QString& text = m_lines.text(line);
        drawn.insert(text.constData(), Layout{text, layout});
        widest = qMax(widest, int(layout->lineAt(0).naturalTextWidth()));
    }
    // Before the caret is drawn, so that rectOf finds the layout of the caret's line instead of
    // making it again.
    m_layouts.swap(drawn);
    if (hasFocus() && m_caretShown && !hasSelection()) {
        const QRect caret = rectOf(m_caret);
        painter.fillRect(caret, palette().color(QPalette::Text));
    }
    // The width only grows here, so the scroll bars settle as soon as the widest line in view has
    // been drawn once.
    if (widest > m_widestDrawn) {
        m_widestDrawn = widest;
        updateScrollBars();
    }
}

QRect ConsoleView::rectOf(ConsolePosition position) const {
    position = m_lines.clamped(position);
    const std::shared_ptr<QTextLayout> layout = layoutOf(position.line);
    const qreal x = layout->lineAt(0).cursorToX(int(position.column));
    const int left = Margin - horizontalScrollBar()->value() + int(x);
    // Relative to the first visible line: a caret above the view gets a negative top and is simply
    // not seen.
    const int top = Margin + int(position.line - firstVisibleLine()) * lineHeight();
    return QRect(left, top, 1, lineHeight());
}

ConsolePosition ConsoleView::positionAt(QPoint point) const {
    const qsizetype offset = (point.y() - Margin) < 0 ? -1 : (point.y() - Margin) / lineHeight();
    const qsizetype line = qBound<qsizetype>(0, firstVisibleLine() + offset, m_lines.count() - 1);
    const std::shared_ptr<QTextLayout> layout = layoutOf(line);
    const qreal x = point.x() - Margin + horizontalScrollBar()->value();
    return {line, layout->lineAt(0).xToCursor(x)};
}

void ConsoleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Asked before updateScrollBars: a lower view has a larger maximum, and the old value would no
    // longer be at the end.
    const bool following = atEnd();
    updateScrollBars();
    if (following)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ConsoleView::scrollContentsBy(int, int) {
    // The vertical distance comes in lines, not pixels, so the view is painted anew rather than
    // shifted.
    viewport()->update();
}

void ConsoleView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both were measured in the old font. Layouts are found by text alone, so the old ones
        // would go on being drawn.
        m_layouts.clear();
        m_widestDrawn = 0;
        updateScrollBars();
        viewport()->update();
    }
}

// Moves the caret, and the anchor with it unless the selection is to grow. It does not touch
// m_preferredColumn, so that handleMove can keep the column over several moves.
void ConsoleView::moveCaret(ConsolePosition position, bool keepAnchor) {
    const ConsolePosition oldCaret = m_caret;
    const ConsolePosition oldAnchor = m_anchor;
    m_caret = m_lines.clamped(position);
    if (!keepAnchor)
        m_anchor = m_caret;
    // Nothing moved, so no repaint and no repeated announcement to a screen reader.
    if (m_caret == oldCaret && m_anchor == oldAnchor)
        return;
    restartBlink();
    viewport()->update();
    notifyAccessibleCaret();
}

void ConsoleView::notifyAccessibleCaret() {
    if (!QAccessible::isActive())
        return;
    const int caret = int(qMin<qint64>(m_lines.offsetOf(m_caret), INT_MAX));
    if (hasSelection()) {
        const int anchor = int(qMin<qint64>(m_lines.offsetOf(m_anchor), INT_MAX));
        // The event takes the selection from its smaller offset to its larger one; the cursor
        // position set next tells at which end the caret is.
        QAccessibleTextSelectionEvent selection(this, qMin(anchor, caret), qMax(anchor, caret));
        selection.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selection);
    } else {
        QAccessibleTextCursorEvent cursor(this, caret);
        QAccessible::updateAccessibility(&cursor);
    }
}

// For moves that start a new column of their own, such as a click: the next move up or down goes
// by the place set here.
void ConsoleView::setCaret(ConsolePosition position, bool keepAnchor) {
    m_preferredColumn = -1;
    moveCaret(position, keepAnchor);
}

void ConsoleView::selectLine(qsizetype line) {
    line = qBound<qsizetype>(0, line, m_lines.count() - 1);
    m_preferredColumn = -1;
    // Anchor at the end and caret at the start, so that scrolling to the caret shows how the line
    // begins, even if it is wider than the view.
    moveCaret({line, m_lines.length(line)}, false);
    moveCaret({line, 0}, true);
}

void ConsoleView::selectAll() {
    m_preferredColumn = -1;
    moveCaret({0, 0}, false);
    moveCaret(m_lines.end(), true);
    copyToSelectionClipboard();
}

void ConsoleView::copy() const {
    // With nothing selected the clipboard keeps what it has.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

// Platforms such as X11 have a second clipboard for selected text, which the middle button pastes
// in mousePressEvent. Elsewhere supportsSelection is false and this does nothing.
void ConsoleView::copyToSelectionClipboard() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ConsoleView::cut() {
    if (!hasSelection())
        return;
    copy();
    replaceSelection(QStringView());
}

void ConsoleView::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        insertText(text);
}

void ConsoleView::insertText(QStringView text) {
    QString plain = text.toString();
    // Line breaks of any kind become the console's own
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    replaceSelection(plain);
}

// The one way by which the user's changes reach the text: typing passes the new text, deleting an
// empty one. Without a selection the text goes in at the caret.
void ConsoleView::replaceSelection(QStringView text) {
    if (!hasSelection() && text.isEmpty())
        return;
    // The offset and the removed text are read before replace, while the caret and anchor still
    // fit the text they belong to.
    const qint64 offset = m_lines.offsetOf(qMin(m_anchor, m_caret));
    const QString removed = selectedText();
    const ConsolePosition after = m_lines.replace(m_anchor, m_caret, text, m_problemOn);
    m_caret = m_anchor = after;
    m_preferredColumn = -1;
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, int(qMin<qint64>(offset, INT_MAX)), removed, text.toString());
        QAccessible::updateAccessibility(&event);
    }
    changed();
    restartBlink();
    ensureCaretVisible();
    // The caret was set directly, not through moveCaret, so its new place has to be announced
    // here.
    notifyAccessibleCaret();
}

void ConsoleView::removeBackward() {
    // Selects the character before the caret, then deletes the selection. At column 0 that is the
    // line break, so two lines join; at the start of the text nothing is selected and
    // replaceSelection returns at once.
    if (!hasSelection())
        m_anchor = previousPosition(m_caret, false);
    replaceSelection(QStringView());
}

void ConsoleView::removeForward() {
    if (!hasSelection())
        m_anchor = nextPosition(m_caret, false);
    replaceSelection(QStringView());
}

ConsolePosition ConsoleView::previousPosition(ConsolePosition from, bool byWord) const {
    if (from.column == 0)
        return from.line > 0 ? ConsolePosition{from.line - 1, m_lines.length(from.line - 1)} : from;
    return byWord ? wordStart(from) : ConsolePosition{from.line, from.column - 1};
}

ConsolePosition ConsoleView::nextPosition(ConsolePosition from, bool byWord) const {
    // The mirror of previousPosition: from a line's end to the start of the next line, and at the
    // end of the text no move.
    if (from.column >= m_lines.length(from.line))
        return from.line + 1 < m_lines.count() ? ConsolePosition{from.line + 1, 0} : from;
    return byWord ? wordEnd(from) : ConsolePosition{from.line, from.column + 1};
}

ConsolePosition ConsoleView::wordStart(ConsolePosition from) const {
    const QString& text = m_lines.text(from.line);
    qsizetype at = from.column;
    // First back over what parts the words, then over the word itself: in "int foo(" column 8 goes
    // to 7 and then to 4, the start of foo.
    while (at > 0 && !isWordCharacter(text.at(at - 1)))
        --at;
    while (at > 0 && isWordCharacter(text.at(at - 1)))
        --at;
    return {from.line, at};
}

ConsolePosition ConsoleView::wordEnd(ConsolePosition from) const {
    const QString& text = m_lines.text(from.line);
    qsizetype at = from.column;
    // The other order than in wordStart, so the caret lands where the next word begins: in "int
    // foo(" column 0 goes over the word to 3 and over the space to 4.
    while (at < text.size() && isWordCharacter(text.at(at)))
        ++at;
    while (at < text.size() && !isWordCharacter(text.at(at)))
        ++at;
    return {from.line, at};
}

void ConsoleView::ensureCaretVisible() {
    QScrollBar* vertical = verticalScrollBar();
    const qsizetype first = firstVisibleLine();
    const int shown = visibleLines();
    if (m_caret.line < first)
        vertical->setValue(int(m_caret.line));
    else if (m_caret.line >= first + shown)
        vertical->setValue(int(m_caret.line - shown + 1));
    const std::shared_ptr<QTextLayout> layout = layoutOf(m_caret.line);
    const int x = int(layout->lineAt(0).cursorToX(int(m_caret.column)));
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * Margin;
    // Sideways a quarter of the width is left beyond the caret, so that typing on does not scroll
    // at every key. With a width of 400, a caret at 500 sets the bar to 200 and stands at 300 in
    // the view.
    if (x < horizontal->value())
        horizontal->setValue(qMax(0, x - width / 4));
    else if (x > horizontal->value() + width) {
        // The line is wider than the estimate and has not been drawn so far. Its width has to
        // count first, or the scroll bar would hold the value at its old maximum.
        if (x > horizontal->maximum() + width) {
            m_widestDrawn = qMax(m_widestDrawn, x);
            updateScrollBars();
        }
        horizontal->setValue(x - width + width / 4);
    }
}

bool ConsoleView::handleMove(QKeyEvent* event) {
    for (const MoveKey& key : MoveKeys) {
        if (!event->matches(key.key))
            continue;
        const bool vertical = key.move == Move::PreviousLine || key.move == Move::NextLine ||
                              key.move == Move::PreviousPage || key.move == Move::NextPage;
        // Remembered at the first move up or down and kept for those that follow: from column 40
        // over a line of 10 characters to one of 60, the caret is at 40 again. moveCaret clamps it
        // on the short line.
        if (vertical && m_preferredColumn < 0)
            m_preferredColumn = m_caret.column;
        ConsolePosition to = m_caret;
        const qsizetype page = visibleLines();
        switch (key.move) {
        case Move::PreviousChar:
            // With a selection, a plain step to the side only drops it and goes to its near end.
            to = hasSelection() && !key.select ? qMin(m_caret, m_anchor) : previousPosition(m_caret, false);
            break;
        case Move::NextChar:
            to = hasSelection() && !key.select ? qMax(m_caret, m_anchor) : nextPosition(m_caret, false);
            break;
        case Move::PreviousWord:
            to = previousPosition(m_caret, true);
            break;
        case Move::NextWord:
            to = nextPosition(m_caret, true);
            break;
        case Move::PreviousLine:
            to = {m_caret.line - 1, m_preferredColumn};
            break;
        case Move::NextLine:
            to = {m_caret.line + 1, m_preferredColumn};
            break;
        case Move::PreviousPage:
            to = {m_caret.line - page, m_preferredColumn};
            // The view scrolls as far as the caret moves, so the caret keeps its height in it
            // where the text is long enough.
            verticalScrollBar()->setValue(verticalScrollBar()->value() - int(page));
            break;
        case Move::NextPage:
            to = {m_caret.line + page, m_preferredColumn};
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(page));
            break;
        case Move::StartOfLine:
            to = {m_caret.line, 0};
            break;
        case Move::EndOfLine:
            to = {m_caret.line, m_lines.length(m_caret.line)};
            break;
        case Move::StartOfText:
            to = {0, 0};
            break;
        case Move::EndOfText:
            to = m_lines.end();
            break;
        }
        // There is no line to go to, so the caret goes to the start of the text instead of staying
        // in its column; likewise to the end from the last line.
        if (key.move == Move::PreviousLine && m_caret.line == 0)
            to = {0, 0};
        if (key.move == Move::NextLine && m_caret.line + 1 >= m_lines.count())
            to = m_lines.end();
        const qsizetype preferred = m_preferredColumn;
        moveCaret(to, key.select);
        // Only moves up, down and by page keep the column for the next one.
        if (vertical)
            m_preferredColumn = preferred;
        else
            m_preferredColumn = -1;
        ensureCaretVisible();
        if (key.select)
            copyToSelectionClipboard();
        // Also when the caret could not move: the key is the console's either way and is not
        // passed on.
        return true;
    }
    return false;
}

// Shared by event, which claims these keys from the window's shortcuts, and handleEdit, which acts
// on them. A key handled there but not known here could be taken by a shortcut first.
bool ConsoleView::isEditKey(QKeyEvent* event) {
    for (const QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                QKeySequence::SelectAll, QKeySequence::Delete}) {
        if (event->matches(key))
            return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    const QString text = event->text();
    // Escape and Tab give control characters, which are not printable, so they are left to others.
    // Text typed with Ctrl held is left for shortcuts.
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
}

bool ConsoleView::handleEdit(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Delete)) {
        removeForward();
    } else if (event->key() == Qt::Key_Backspace) {
        removeBackward();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key's own text is not used, as it may be a CR.
        insertText(u"\n");
    } else if (isEditKey(event)) {
        // isEditKey is true for the keys above as well, so this branch has to come after them;
        // here only printable text is left.
        insertText(event->text());
    } else {
        return false;
    }
    return true;
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    if (handleMove(event) || handleEdit(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool ConsoleView::event(QEvent* event) {
    // Qt asks this before it runs a shortcut. If the event is accepted, the key comes to
    // keyPressEvent instead.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keys that move the caret and edit are the console's, not the window's shortcuts
        bool ours = isEditKey(key);
        for (const MoveKey& move : MoveKeys)
            ours = ours || key->matches(move.key);
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ConsoleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            // The caret goes to the click first, which also drops the selection, so the pasted
            // text is inserted there and replaces nothing.
            setCaret(positionAt(event->position().toPoint()));
            insertText(clipboard->text(QClipboard::Selection));
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    // Until the button is released, this also stops followEnd from taking the caret to the end
    // when output arrives in the middle of a drag.
    m_selecting = true;
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    setCaret(positionAt(event->position().toPoint()), true);
    // Beyond the edges the view scrolls on while the button is held
    if (viewport()->rect().contains(event->position().toPoint()))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start(50, this);
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    m_dragScroll.stop();
    copyToSelectionClipboard();
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const ConsolePosition at = positionAt(event->position().toPoint());
    const QString& text = m_lines.text(at.line);
    // Grows both ways from the click: in "foo.c" a click at column 1 selects columns 0 to 3. Away
    // from any word both ends stay together and nothing is selected.
    qsizetype start = at.column;
    qsizetype end = at.column;
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    setCaret({at.line, start});
    setCaret({at.line, end}, true);
    copyToSelectionClipboard();
}

// Runs on the drag timer, since a mouse that is held still beyond the edge sends no move events.
// Each tick of 50 ms scrolls one line and stretches the selection to it.
void ConsoleView::autoScroll() {
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (point.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    setCaret(positionAt(point), true);
}

QMenu* ConsoleView::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled, auto handler) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // The key is only shown, as text after a tab, and not set as the action's shortcut:
        // keyPressEvent handles it already.
        QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + QLatin1Char('\t') + shortcut);
        action->setEnabled(enabled);
        // With the menu as context, the connection ends when the menu is deleted.
        connect(action, &QAction::triggered, menu, handler);
    };
    // The entries are enabled by the state at this moment, so a menu is made for each opening and
    // not kept.
    const bool selection = hasSelection();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, selection, [this] { cut(); });
    add(QStringLiteral("&Copy"), QKeySequence::Copy, selection, [this] { copy(); });
    add(QStringLiteral("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add(QStringLiteral("Delete"), QKeySequence::UnknownKey, selection,
        [this] { replaceSelection(QStringView()); });
    menu->addSeparator();
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, m_lines.characterCount() > 0,
        [this] { selectAll(); });
    return menu;
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(this);
    // popup returns while the menu is still open, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ConsoleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void ConsoleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    // A view without focus shows no caret, and focusInEvent brings it back through restartBlink.
    m_caretShown = false;
    viewport()->update();
}

// Shows the caret at once and starts the period anew, so that it does not vanish while it moves.
// The flash time covers on and off together: 1000 ms gives 500 for each. A time of 0 means a
// steady caret.
void ConsoleView::restartBlink() {
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

void ConsoleView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        // Only the caret's own rectangle is painted again, not the whole view at each blink.
        viewport()->update(rectOf(m_caret));
    } else if (event->timerId() == m_dragScroll.timerId()) {
        autoScroll();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ConsoleView::inputMethodEvent(QInputMethodEvent* event) {
    // Only the finished text goes in, by the same way as typed text, so it replaces a selection
    // too.
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    event->accept();
}

QVariant ConsoleView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImCursorRectangle:
        return rectOf(m_caret);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_caret.column);
    case Qt::ImSurroundingText:
        // The surrounding text is the caret's line alone, so the cursor and anchor positions are
        // columns in it.
        return m_lines.text(m_caret.line);
    case Qt::ImAnchorPosition:
        // An anchor on another line has no column in this text, so the caret's is given, which
        // means no selection here.
        return int(m_anchor.line == m_caret.line ? m_anchor.column : m_caret.column);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
