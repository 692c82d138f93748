#pragma once

#include "platform/SourceLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// A compiler error or warning that names its source: "C:\UT2004\MyPkg\Classes\X.uc(12) : Error, text",
// in the console as the compiler prints it, or after "Error: " / "Warning: " as UCC.log writes it.
struct Problem {
    enum class Severity { Error, Warning };
    QString pathText; // the path as the compiler wrote it
    QString file;     // the same path in native form, letter case as on disk where it exists
    int line = 0;
    Severity severity = Severity::Error;
    QString text;

    bool operator==(const Problem& other) const {
        return file == other.file && line == other.line && severity == other.severity && text == other.text;
    }
};

// The problem a line holds, its path mapped through the platform layer (a relative path is taken
// from workingFolder); nothing for any other line.
std::optional<Problem> parseProblemLine(const QString& line, const QString& workingFolder);

// The severity of a problem line, by the same form but without looking at any file (for colouring
// a line); nothing for any other line.
std::optional<Problem::Severity> problemSeverity(QStringView line);

// Where the next ") : " begins from the offset on, the mark that every problem line holds; -1
// when there is none. For going through many lines to the few that may be problems.
qsizetype findProblemMark(QStringView text, qsizetype from = 0);

// Problems each once, in the order first seen.
class ProblemSet {
public:
    // False when the set holds that problem already.
    bool add(const Problem& problem);
    const QList<Problem>& list() const { return m_problems; }

private:
    QList<Problem> m_problems;
    QSet<QString> m_keys;
};

// The problem lines of one run's console, each resolved once, when it arrives, against the working
// folder of the compiler that printed it; a path through a linked package folder names the file in
// the user's own folder.
class ConsoleProblems {
public:
    explicit ConsoleProblems(const QString& workingFolder = QString(),
                             const QList<platform::LinkedFolder>& linked = {})
        : m_workingFolder(workingFolder), m_linked(linked) {}

    // A line of the console, without its line break.
    void addLine(QStringView line);
    // Every line of a text, lines parted by LF; only those with the problem form are looked at.
    void addLines(QStringView text);
    // The problem that a line of this run's console names; nothing for any other line.
    std::optional<Problem> problemOn(QStringView line) const;
    const QList<Problem>& problems() const { return m_problems.list(); }

private:
    QString m_workingFolder;
    QList<platform::LinkedFolder> m_linked;
    QHash<QString, Problem> m_lines; // each problem line seen, as the console shows it
    ProblemSet m_problems;
};

// The problem a line of the console names, as its run resolved it; nothing for any other line.
using ProblemLookup = std::function<std::optional<Problem>(QStringView line)>;

// The problems of a run: those of the log's lines, then those of the console that the log does
// not hold already; each problem once, in the order first seen. Paths through a linked folder
// name the file in the user's own folder.
QList<Problem> collectProblems(const QString& logText, const QList<Problem>& consoleProblems,
                               const QString& workingFolder,
                               const QList<platform::LinkedFolder>& linked = {});

// "<native path>:<line>: error: <text>", the form editors' and CI systems' error parsers read.
QString gnuProblemLine(const Problem& problem);
