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

} // namespace

ConsoleMarks::ConsoleMarks(QPlainTextEdit* box, ProblemLookup problemOn)
    : QObject(box), m_box(box), m_problemOn(std::move(problemOn)) {
    setObjectName(QStringLiteral("ConsoleMarks"));
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &ConsoleMarks::markChanges);
    connect(box->document(), &QTextDocument::contentsChange, this, &ConsoleMarks::noteChange);
}

ConsoleMarks* ConsoleMarks::of(const QPlainTextEdit* box) {
    return box ? box->findChild<ConsoleMarks*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int ConsoleMarks::stateOf(QStringView line) const {
    const std::optional<Problem> problem = m_problemOn(line);
    if (!problem)
        return Unmarked;
    return problem->severity == Problem::Severity::Error ? ErrorLine : WarningLine;
}

void ConsoleMarks::noteChange(int from, int removed, int added) {
    if (m_marking)
        return;
    if (m_box->document()->isEmpty()) {
        // Cleared, as at the start of every run
        m_from = m_to = -1;
        m_removed = false;
        m_marked = 0;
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
    // The lines between are new, so unmarked: only the problem lines need a mark
    const QStringView view(text);
    QTextBlock block = first;
    qsizetype lineStart = 0; // of the line in block
    for (qsizetype lf = view.indexOf(QLatin1Char('\n')); lf >= 0 && block.isValid();
         lf = view.indexOf(QLatin1Char('\n'), lineStart)) {
        if (block != first) {
            QStringView line = view.sliced(lineStart, lf - lineStart);
            // The box takes CR LF as one line break
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (const int state = stateOf(line); state != Unmarked)
                mark(block, state);
        }
        block = block.next();
        lineStart = lf + 1;
    }
    endPass(false);
    if (block != last) {
        // A line break that is not LF (a lone CR, say) made a block of its own: look at every line
        m_from = position;
        m_to = document->characterCount() - 1;
        markChanges();
    }
}

void ConsoleMarks::replaceFirstLines(int count, const QString& line) {
    if (m_from >= 0)
        markChanges();
    QTextDocument* document = m_box->document();
    const QTextBlock end = document->findBlockByNumber(count);
    if (!end.isValid())
        return;
    // The replaced lines' marks go, and so may the first kept line's, when its block is remade
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        if (block.userState() != Unmarked)
            --m_marked;
        if (block == end)
            break;
    }
    beginPass();
    m_pass.setPosition(0);
    m_pass.setPosition(end.position(), QTextCursor::KeepAnchor);
    m_pass.insertText(line + QLatin1Char('\n'));
    const QTextBlock first = document->firstBlock();
    for (QTextBlock block : {first, first.next()}) {
        block.layout()->clearFormats();
        block.setUserState(Unmarked);
    }
    mark(first.next(), stateOf(first.next().text()));
    endPass(false);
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
    m_marked += (state != Unmarked) - (block.userState() != Unmarked);
    if (state != Unmarked) {
        block.layout()->setFormats({{0, block.length(), m_formats[state == ErrorLine ? 0 : 1]}});
    } else if (block.userState() != Unmarked) {
        block.layout()->clearFormats();
    }
    block.setUserState(state);
}

void ConsoleMarks::endPass(bool textRemoved) {
    m_pass.endEditBlock();
    m_pass = QTextCursor();
    m_marking = false;
    // Text that went may have taken marked blocks with it, or merged them with others
    if (textRemoved)
        m_marked = countMarkedBlocks();
    setHasProblems(m_marked > 0);
}

int ConsoleMarks::countMarkedBlocks() const {
    int marked = 0;
    for (QTextBlock block = m_box->document()->firstBlock(); block.isValid(); block = block.next())
        marked += block.userState() != Unmarked;
    return marked;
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
