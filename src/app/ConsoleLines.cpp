/*
 * Holds the console's text as a deque of lines, with running totals of characters, problem lines
 * and the longest length beside it. Output enters through append and is trimmed at the front by
 * keepLast; typed changes enter through replace, which swaps whole lines by takeLines and
 * putLines. These pair the lines they move with addLine or removeLine to keep the totals in step,
 * while append counts its characters itself. Line offsets and the longest length are caches that
 * const methods fill on demand. Recorded edits hold line numbers, so they have to be taken back
 * before append or keepLast changes the lines under them.
 */
#include "app/ConsoleLines.h"

#include <algorithm>

ConsoleLines::ConsoleLines() {
    m_lines.emplace_back();
}

std::optional<Problem::Severity> ConsoleLines::severity(qsizetype line) const {
    const Problem* named = problem(line);
    return named ? std::optional<Problem::Severity>(named->severity) : std::nullopt;
}

qsizetype ConsoleLines::longestLine() const {
    if (!m_longestKnown) {
        // countLength only compares with m_longest, so both start from zero: lengths 3, 5 and 5
        // end as a longest of 5 with a count of 2.
        m_longest = 0;
        m_longestCount = 0;
        for (const Line& line : m_lines)
            countLength(line.text.size());
        m_longestKnown = true;
    }
    return m_longest;
}

QString ConsoleLines::text(ConsolePosition from, ConsolePosition to) const {
    from = clamped(from);
    to = clamped(to);
    if (to < from)
        std::swap(from, to);
    if (from.line == to.line)
        return text(from.line).mid(from.column, to.column - from.column);
    QString out = text(from.line).mid(from.column);
    for (qsizetype line = from.line + 1; line < to.line; ++line)
        out += QLatin1Char('\n') + text(line);
    out += QLatin1Char('\n') + text(to.line).left(to.column);
    return out;
}

QString ConsoleLines::plainText() const {
    QString out;
    out.reserve(characterCount());
    for (qsizetype line = 0; line < count(); ++line) {
        if (line > 0)
            out += QLatin1Char('\n');
        out += text(line);
    }
    return out;
}

void ConsoleLines::buildOffsets() const {
    // There is at least one line, so an empty vector can only mean not built yet. Lines "ab", ""
    // and "c" begin at 0, 3 and 4, as each break takes one place.
    if (!m_offsets.empty())
        return;
    m_offsets.reserve(m_lines.size());
    qint64 offset = 0;
    for (const Line& line : m_lines) {
        m_offsets.push_back(offset);
        offset += line.text.size() + 1;
    }
}

qint64 ConsoleLines::offsetOf(ConsolePosition position) const {
    position = clamped(position);
    buildOffsets();
    return m_offsets[size_t(position.line)] + position.column;
}

ConsolePosition ConsoleLines::positionAt(qint64 offset) const {
    buildOffsets();
    offset = std::clamp<qint64>(offset, 0, characterCount());
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), offset);
    const qsizetype line = qsizetype(after - m_offsets.begin()) - 1;
    return {line, qsizetype(offset - m_offsets[size_t(line)])};
}

ConsolePosition ConsoleLines::clamped(ConsolePosition position) const {
    // The line goes first, as the column's limit is that line's length.
    position.line = std::clamp<qsizetype>(position.line, 0, count() - 1);
    position.column = std::clamp<qsizetype>(position.column, 0, length(position.line));
    return position;
}

void ConsoleLines::clear() {
    m_lines.clear();
    m_lines.emplace_back();
    m_characters = 0;
    m_problemLines = 0;
    m_longest = 0;
    m_longestCount = 1; // the empty line
    m_longestKnown = true;
    m_offsets.clear();
    m_dropped = 0;
    m_hasNote = false;
    // These name lines of the text that went. m_recording stays as it was.
    m_edits.clear();
}

// One iterator walks the problems along with the lines, so they must be sorted by their place in
// the text. When several fall on one line, the last marks it.
void ConsoleLines::append(QStringView text, const QList<LineProblem>& problems) {
    auto problem = problems.cbegin();
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lf < 0 ? text.size() : lf;
        appendToLastLine(text.sliced(from, end - from));
        // The problems named on this line mark it
        for (; problem != problems.cend() && problem->at <= end; ++problem)
            markLastLine(problem->problem);
        if (lf < 0)
            break;
        m_lines.emplace_back();
        from = lf + 1;
    }
    lengthsChanged();
}

void ConsoleLines::appendToLastLine(QStringView part) {
    if (part.isEmpty())
        return;
    Line& last = m_lines.back();
    // A line once cut takes nothing more, even if an edit has made it shorter since: new text
    // would otherwise join on across the gap. With 65530 characters kept, a part of 10 adds 6 and
    // counts 4 as cut.
    const qsizetype kept = last.cutChars > 0 ? 0 : qMin(part.size(), MaxLineChars - last.text.size());
    if (m_longestKnown && last.text.size() == m_longest)
        --m_longestCount; // it grows past its length, which stays the longest
    last.text += part.first(kept);
    last.cutChars += part.size() - kept;
    m_characters += kept;
    if (m_longestKnown)
        countLength(last.text.size());
}

void ConsoleLines::markLastLine(const Problem& problem) {
    setProblem(m_lines.back(), std::make_shared<const Problem>(problem));
}

void ConsoleLines::setProblem(Line& line, std::shared_ptr<const Problem> problem) {
    // Adds 1 when the line gains a problem, takes 1 when it loses one, and 0 when one replaces
    // another.
    m_problemLines += (problem != nullptr) - (line.problem != nullptr);
    line.problem = std::move(problem);
}

void ConsoleLines::addLine(const Line& line) {
    m_characters += line.text.size();
    m_problemLines += line.problem != nullptr;
    if (m_longestKnown)
        countLength(line.text.size());
}

// Reads the line's text, so it has to run before the line is moved from or erased.
void ConsoleLines::removeLine(const Line& line) {
    m_characters -= line.text.size();
    m_problemLines -= line.problem != nullptr;
    // Only the last line of the longest length leaves the longest unknown
    if (m_longestKnown && line.text.size() == m_longest && --m_longestCount == 0)
        m_longestKnown = false;
}

void ConsoleLines::countLength(qsizetype length) const {
    if (length > m_longest) {
        m_longest = length;
        m_longestCount = 1;
    } else if (length == m_longest) {
        ++m_longestCount;
    }
}

QString ConsoleLines::droppedNote(qint64 dropped, qsizetype kept) {
    return QStringLiteral("[%1 earlier lines are not shown: the console keeps the last %2 lines]")
        .arg(dropped)
        .arg(kept);
}

qsizetype ConsoleLines::keepLast(qsizetype maxLines) {
    const qsizetype note = m_hasNote ? 1 : 0;
    const qsizetype openLine = m_lines.back().text.isEmpty() && m_lines.back().cutChars == 0 ? 1 : 0;
    // With 14 lines, of which one is the note and one the open line, and a maximum of 10, the
    // excess is 2: the old note and two lines go, and a new note brings the count to 12.
    const qsizetype excess = count() - note - openLine - maxLines;
    if (excess <= 0)
        return 0;
    for (qsizetype i = 0; i < note + excess; ++i) {
        removeLine(m_lines.front());
        m_lines.pop_front();
    }
    m_dropped += excess;
    Line noteLine;
    noteLine.text = droppedNote(m_dropped, maxLines);
    addLine(noteLine);
    m_lines.push_front(std::move(noteLine));
    m_hasNote = true;
    lengthsChanged();
    return excess;
}

// The caller puts lines back and calls lengthsChanged: until then the deque may be empty and the
// offsets out of date.
std::vector<ConsoleLines::Line> ConsoleLines::takeLines(qsizetype first, qsizetype count) {
    std::vector<Line> taken;
    taken.reserve(size_t(count));
    const auto begin = m_lines.begin() + first;
    for (auto line = begin; line != begin + count; ++line) {
        removeLine(*line);
        taken.push_back(std::move(*line));
    }
    m_lines.erase(begin, begin + count);
    return taken;
}

void ConsoleLines::putLines(qsizetype at, std::vector<Line> lines) {
    for (const Line& line : lines)
        addLine(line);
    m_lines.insert(m_lines.begin() + at, std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
}

ConsolePosition ConsoleLines::replace(ConsolePosition from, ConsolePosition to, QStringView text,
                                      const ProblemLookup& problemOn) {
    from = clamped(from);
    to = clamped(to);
    if (to < from)
        std::swap(from, to);
    // The touched lines are built anew as one string and split again. Replacing (0,1) to (1,2) in
    // "abc", "def" with "X\nY" gives "aX" and "Yf", and the place returned is (1,1).
    const QString joined =
        this->text(from.line).left(from.column) + text + this->text(to.line).mid(to.column);
    const qint64 cut = cutChars(to.line);
    std::vector<Line> made;
    for (const QStringView part : QStringView(joined).split(QLatin1Char('\n'))) {
        Line line;
        line.text = part.first(qMin(part.size(), MaxLineChars)).toString();
        line.cutChars = part.size() - line.text.size();
        if (problemOn) {
            if (const std::optional<Problem> problem = problemOn(line.text))
                line.problem = std::make_shared<const Problem>(*problem);
        }
        made.push_back(std::move(line));
    }
    // What was cut from the old last line came after its kept text, so the count passes to the new
    // last line.
    made.back().cutChars += cut;
    // The caret goes after the text, before what followed it on its last line
    const qsizetype lastInserted = qsizetype(made.size()) - 1;
    const qsizetype suffix = this->text(to.line).size() - to.column;
    const ConsolePosition after{from.line + lastInserted,
                                made.back().text.size() - qMin(suffix, made.back().text.size())};
    Edit edit{from.line, qsizetype(made.size()), takeLines(from.line, to.line - from.line + 1)};
    putLines(from.line, std::move(made));
    if (m_recording)
        m_edits.push_back(std::move(edit));
    lengthsChanged();
    return after;
}

void ConsoleLines::recordEdits(bool on) {
    m_recording = on;
    if (!on)
        m_edits.clear();
}

void ConsoleLines::takeBackEdits() {
    // Each edit's line numbers hold for the text as the edits before it left it, so only the
    // reverse order finds the right lines.
    for (auto edit = m_edits.rbegin(); edit != m_edits.rend(); ++edit) {
        takeLines(edit->first, edit->made);
        putLines(edit->first, std::move(edit->replaced));
    }
    m_edits.clear();
    lengthsChanged();
}
