#include "app/ConsoleFeed.h"

#include "app/ConsoleMarks.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Text that waits longer goes into the box at once, so that no update adds far more lines than the
// box keeps, however fast the compiler writes.
constexpr qsizetype MaxWaitingChars = 256 * 1024;

// The first line of a box that dropped the run's first lines.
QString droppedNote(qint64 dropped, int kept) {
    return QStringLiteral("[%1 earlier lines are not shown: the console keeps the last %2 lines]")
        .arg(dropped)
        .arg(kept);
}

} // namespace

ConsoleFeed::ConsoleFeed(QPlainTextEdit* box, int maxLines)
    : m_box(box), m_marks(ConsoleMarks::of(box)), m_maxLines(qMax(1, maxLines)) {
    m_sinceUpdate.start();
    m_frame.setSingleShot(true);
    QObject::connect(&m_frame, &QTimer::timeout, [this] { update(false); });
    if (!m_box)
        return;
    m_undoWasEnabled = m_box->isUndoRedoEnabled();
    m_box->setUndoRedoEnabled(false);
    m_box->clear();
    m_watch = QObject::connect(m_box->document(), &QTextDocument::contentsChange, m_box,
                               [this](int from, int removed, int added) {
                                   // The marks' own passes change formats only
                                   if (!m_writing && !(m_marks && m_marks->marking()))
                                       noteForeignChange(from, removed, added);
                               });
}

ConsoleFeed::~ConsoleFeed() {
    QObject::disconnect(m_watch);
    if (m_box)
        m_box->setUndoRedoEnabled(m_undoWasEnabled);
}

void ConsoleFeed::write(const QString& text) {
    m_waiting += text;
    if (m_waiting.size() >= MaxWaitingChars)
        update(false);
    else if (!m_frame.isActive())
        m_frame.start(int(qMax<qint64>(0, FrameMsecs - m_sinceUpdate.elapsed())));
}

void ConsoleFeed::finish() {
    update(true);
}

void ConsoleFeed::update(bool endOfRun) {
    m_frame.stop();
    m_sinceUpdate.restart();
    QString text;
    text.swap(m_waiting);
    // A CR waits for the next piece: the box turns CR LF into one break only when both come at once.
    if (!endOfRun && text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
        m_waiting = QStringLiteral("\r");
    }
    if (!m_box || (text.isEmpty() && m_foreign.isEmpty()))
        return;
    m_writing = true;
    removeForeignText();
    append(text);
    dropOldLines();
    m_writing = false;
    m_box->moveCursor(QTextCursor::End);
    m_box->ensureCursorVisible();
}

void ConsoleFeed::append(const QString& text) {
    if (text.isEmpty())
        return;
    if (m_marks) {
        m_marks->append(text);
        return;
    }
    QTextCursor cursor(m_box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void ConsoleFeed::dropOldLines() {
    QTextDocument* document = m_box->document();
    const int noteLines =
        m_dropped > 0 && document->firstBlock().text() == droppedNote(m_dropped, m_maxLines) ? 1 : 0;
    // An empty last line is where the next one will go, not one of the lines kept
    const int openLine = document->lastBlock().length() <= 1 ? 1 : 0;
    const int excess = document->blockCount() - noteLines - openLine - m_maxLines;
    if (excess <= 0)
        return;
    m_dropped += excess;
    // The note replaces itself and the dropped lines in one change
    const QString note = droppedNote(m_dropped, m_maxLines);
    if (m_marks) {
        m_marks->replaceFirstLines(noteLines + excess, note);
    } else {
        QTextCursor cursor(document);
        cursor.setPosition(document->findBlockByNumber(noteLines + excess).position(),
                           QTextCursor::KeepAnchor);
        cursor.insertText(note + QLatin1Char('\n'));
    }
}

void ConsoleFeed::noteForeignChange(int from, int removed, int added) {
    if (!removed && !added)
        return;
    // Where the text that others put into the box is after this change: what went shrinks it,
    // what came is added to it
    const auto moved = [&](int position) {
        return position <= from ? position : qMax(from, position - removed) + added;
    };
    QList<std::pair<int, int>> ranges;
    for (const auto& [start, end] : std::as_const(m_foreign)) {
        const int newStart = moved(start);
        const int newEnd = moved(end);
        if (newEnd > newStart)
            ranges.append({newStart, newEnd});
    }
    if (added > 0)
        ranges.append({from, from + added});
    std::sort(ranges.begin(), ranges.end());
    m_foreign.clear();
    for (const auto& range : std::as_const(ranges)) {
        if (!m_foreign.isEmpty() && range.first <= m_foreign.last().second)
            m_foreign.last().second = qMax(m_foreign.last().second, range.second);
        else
            m_foreign.append(range);
    }
}

void ConsoleFeed::removeForeignText() {
    if (m_foreign.isEmpty())
        return;
    QTextCursor cursor(m_box->document());
    cursor.beginEditBlock();
    for (auto range = m_foreign.crbegin(); range != m_foreign.crend(); ++range) {
        cursor.setPosition(range->first);
        cursor.setPosition(range->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_foreign.clear();
    if (m_marks)
        m_marks->markChanges(); // the lines that the removal joined
}
