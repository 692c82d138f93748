#pragma once

#include "compile/OutputSink.h"
#include "compile/Problems.h"

#include <QList>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// A place in the console's lines: a line, and a column of it in UTF-16 units.
struct ConsolePosition {
    qsizetype line = 0;
    qsizetype column = 0;

    friend bool operator==(const ConsolePosition& a, const ConsolePosition& b) {
        return a.line == b.line && a.column == b.column;
    }
    friend bool operator!=(const ConsolePosition& a, const ConsolePosition& b) { return !(a == b); }
    friend bool operator<(const ConsolePosition& a, const ConsolePosition& b) {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
};

// The console's text as lines, each with the problem it names: a run's last lines, at most a
// number of them, the first saying how many went before. A line longer than MaxLineChars keeps its
// beginning and counts the rest, so that a line that never ends takes no more memory. Edits made
// while the lines record them can be taken back, all at once.
class ConsoleLines {
public:
    static constexpr qsizetype MaxLineChars = 64 * 1024;

    ConsoleLines();

    // At least one: an empty text is one empty line.
    qsizetype count() const { return qsizetype(m_lines.size()); }
    const QString& text(qsizetype line) const { return m_lines[size_t(line)].text; }
    qsizetype length(qsizetype line) const { return m_lines[size_t(line)].text.size(); }
    // The characters of a line that were not kept.
    qint64 cutChars(qsizetype line) const { return m_lines[size_t(line)].cutChars; }
    const Problem* problem(qsizetype line) const { return m_lines[size_t(line)].problem.get(); }
    std::optional<Problem::Severity> severity(qsizetype line) const;
    bool hasProblems() const { return m_problemLines > 0; }
    // The length of the longest line.
    qsizetype longestLine() const;

    // The text from one place to another, lines parted by LF.
    QString text(ConsolePosition from, ConsolePosition to) const;
    QString plainText() const;
    // Characters of the whole text, each line break one.
    qint64 characterCount() const { return m_characters + count() - 1; }
    qint64 offsetOf(ConsolePosition position) const;
    ConsolePosition positionAt(qint64 offset) const;
    // The place itself when it lies in the text, else the nearest that does.
    ConsolePosition clamped(ConsolePosition position) const;
    ConsolePosition end() const { return {count() - 1, length(count() - 1)}; }

    // Empties the text, and the count of dropped lines.
    void clear();
    // Adds text at the end, lines parted by LF; a line's problem, when named, marks it.
    void append(QStringView text, const QList<LineProblem>& problems = {});
    // Keeps the last maxLines lines (an empty last line is where the next one will go, not one of
    // them), with a first line that says how many went; the number of lines that went now.
    qsizetype keepLast(qsizetype maxLines);
    // The first line of lines that dropped the run's first lines.
    static QString droppedNote(qint64 dropped, qsizetype kept);

    // Replaces the text from one place to another with text (lines parted by LF); the place after
    // it. The lines that it makes take their problems from problemOn.
    ConsolePosition replace(ConsolePosition from, ConsolePosition to, QStringView text,
                            const ProblemLookup& problemOn);
    // From now on edits are kept to be taken back.
    void recordEdits(bool on);
    bool recordingEdits() const { return m_recording; }
    bool hasEdits() const { return !m_edits.empty(); }
    // Takes back every edit recorded, the last first.
    void takeBackEdits();

private:
    struct Line {
        QString text;
        std::shared_ptr<const Problem> problem;
        qint64 cutChars = 0;
    };
    // The lines that an edit replaced, and how many it made in their place.
    struct Edit {
        qsizetype first = 0;
        qsizetype made = 0;
        std::vector<Line> replaced;
    };

    void appendToLastLine(QStringView part);
    // Marks the last line with the problem that it names.
    void markLastLine(const Problem& problem);
    void setProblem(Line& line, std::shared_ptr<const Problem> problem);
    void removeLine(const Line& line);
    void addLine(const Line& line);
    void lengthsChanged() { m_offsets.clear(); }
    // Counts a line of the length towards the longest.
    void countLength(qsizetype length) const;
    void buildOffsets() const;
    std::vector<Line> takeLines(qsizetype first, qsizetype count);
    void putLines(qsizetype at, std::vector<Line> lines);

    std::deque<Line> m_lines;
    qint64 m_characters = 0; // of all lines, without line breaks
    qsizetype m_problemLines = 0;
    mutable qsizetype m_longest = 0;
    mutable qsizetype m_longestCount = 1; // lines of that length: the first one is empty
    mutable bool m_longestKnown = true;
    mutable std::vector<qint64> m_offsets; // where each line begins; empty until asked for
    qint64 m_dropped = 0;
    bool m_hasNote = false;
    bool m_recording = false;
    std::vector<Edit> m_edits;
};
