#include "app/ConsoleMarks.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Block user states; -1 is Qt's value for a block nobody marked.
constexpr int Unmarked = -1;
constexpr int ErrorLine = 1;
constexpr int WarningLine = 2;

const QLatin1String ProblemMark(") : ");

// The state of a line that holds ") : ".
int stateOfCandidate(QStringView line) {
    const std::optional<Problem::Severity> severity = problemSeverity(line);
    if (!severity)
        return Unmarked;
    return *severity == Problem::Severity::Error ? ErrorLine : WarningLine;
}

int stateOf(QStringView line) {
    // Most lines are no problem: skip the expression for them
    return line.contains(ProblemMark) ? stateOfCandidate(line) : Unmarked;
}

// Where the next ") : " begins, from offset on; -1 when there is none.
qsizetype problemMarkIn(QStringView text, qsizetype offset) {
    // A search for the one character is much faster than one for the four
    for (qsizetype at = text.indexOf(QLatin1Char(')'), offset); at >= 0;
         at = text.indexOf(QLatin1Char(')'), at + 1)) {
        if (text.mid(at, ProblemMark.size()) == ProblemMark)
            return at;
    }
    return -1;
}

} // namespace

ConsoleMarks::ConsoleMarks(QPlainTextEdit* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("ConsoleMarks"));
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &ConsoleMarks::markChanges);
    connect(box->document(), &QTextDocument::contentsChange, this, &ConsoleMarks::noteChange);
}

ConsoleMarks* ConsoleMarks::of(const QPlainTextEdit* box) {
    return box ? box->findChild<ConsoleMarks*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ConsoleMarks::noteChange(int from, int removed, int added) {
    if (m_marking)
        return;
    if (m_box->document()->isEmpty()) {
        // Cleared, as at the start of every run
        m_from = m_to = -1;
        m_removed = false;
        m_later.stop();
        setHasProblems(false);
        return;
    }
    if (m_from < 0) {
        m_from = from;
        m_to = from + added;
    } else {
        if (m_to > from)
            m_to = qMax(from, m_to + added - removed);
        m_from = qMin(m_from, from);
        m_to = qMax(m_to, from + added);
    }
    m_removed = m_removed || removed > 0;
    if (!m_later.isActive())
        m_later.start(0);
}

void ConsoleMarks::append(const QString& text) {
    if (m_from >= 0)
        markChanges(); // what changed before is not this text's
    beginPass();
    // The text and its marks are one change of the document: the box lays the lines out once
    const int position = m_pass.position();
    m_pass.insertText(text);
    QTextDocument* document = m_box->document();
    const QTextBlock first = document->findBlock(position);
    const QTextBlock last = document->lastBlock();
    // The line that the text continued, and the last one, may have been marked before
    mark(first, stateOf(first.text()));
    if (last != first)
        mark(last, stateOf(last.text()));
    // The lines between are new: only those with the problem form need a look
    const QStringView view(text);
    QTextBlock block = first;
    qsizetype lineStart = 0; // of the line in block
    for (qsizetype hit = problemMarkIn(view, 0); hit >= 0 && block.isValid();) {
        for (qsizetype lf = view.indexOf(QLatin1Char('\n'), lineStart); lf >= 0 && lf < hit;
             lf = view.indexOf(QLatin1Char('\n'), lineStart)) {
            block = block.next();
            lineStart = lf + 1;
        }
        qsizetype lineEnd = view.indexOf(QLatin1Char('\n'), hit);
        if (lineEnd < 0)
            lineEnd = view.size();
        if (block != first && block != last)
            mark(block, stateOfCandidate(view.mid(lineStart, lineEnd - lineStart)));
        hit = problemMarkIn(view, lineEnd);
    }
    for (qsizetype lf = view.indexOf(QLatin1Char('\n'), lineStart); lf >= 0 && block.isValid();
         lf = view.indexOf(QLatin1Char('\n'), lf + 1))
        block = block.next();
    endPass(false);
    if (block != last) {
        // A line break that is not LF (a lone CR, say) made a block of its own: look at every line
        m_from = position;
        m_to = document->characterCount() - 1;
        markChanges();
    }
}

void ConsoleMarks::markChanges() {
    m_later.stop();
    if (m_from < 0)
        return;
    const QTextDocument* document = m_box->document();
    const int end = qMax(0, document->characterCount() - 1);
    QTextBlock block = document->findBlock(qMin(m_from, end));
    const QTextBlock last = document->findBlock(qMin(m_to, end));
    const bool removed = m_removed;
    m_from = m_to = -1;
    m_removed = false;

    beginPass();
    for (; block.isValid(); block = block.next()) {
        mark(block, stateOf(block.text()));
        if (block == last)
            break;
    }
    endPass(removed);
}

void ConsoleMarks::beginPass() {
    m_marking = true;
    m_passMarked = m_passUnmarked = false;
    m_formats[0] = QTextCharFormat();
    m_formats[0].setForeground(colourOf(Problem::Severity::Error, m_box->palette()));
    m_formats[1] = QTextCharFormat();
    m_formats[1].setForeground(colourOf(Problem::Severity::Warning, m_box->palette()));
    // A new layout format tells the document that its line changed: one change for all of them
    m_pass = QTextCursor(m_box->document());
    m_pass.movePosition(QTextCursor::End);
    m_pass.beginEditBlock();
}

void ConsoleMarks::mark(QTextBlock block, int state) {
    if (state != Unmarked) {
        block.layout()->setFormats({{0, block.length(), m_formats[state == ErrorLine ? 0 : 1]}});
        m_passMarked = true;
    } else if (block.userState() != Unmarked) {
        block.layout()->clearFormats();
        m_passUnmarked = true;
    }
    block.setUserState(state);
}

void ConsoleMarks::endPass(bool textRemoved) {
    m_pass.endEditBlock();
    m_pass = QTextCursor();
    m_marking = false;
    if (m_passMarked)
        setHasProblems(true);
    else if (textRemoved || m_passUnmarked)
        setHasProblems(anyMarkedBlock());
}

bool ConsoleMarks::anyMarkedBlock() const {
    for (QTextBlock block = m_box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.userState() != Unmarked)
            return true;
    }
    return false;
}

void ConsoleMarks::setHasProblems(bool any) {
    if (any == m_hasProblems)
        return;
    m_hasProblems = any;
    emit problemsChanged(any);
}

std::optional<Problem::Severity> ConsoleMarks::severityOf(const QTextBlock& block) {
    switch (block.userState()) {
    case ErrorLine:
        return Problem::Severity::Error;
    case WarningLine:
        return Problem::Severity::Warning;
    default:
        return std::nullopt;
    }
}

QColor ConsoleMarks::colourOf(Problem::Severity severity, const QPalette& palette) {
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    if (severity == Problem::Severity::Error)
        return darkBase ? QColor(255, 120, 120) : QColor(190, 0, 0);
    return darkBase ? QColor(235, 185, 80) : QColor(150, 90, 0);
}
