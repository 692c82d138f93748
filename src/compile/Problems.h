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
    int line = 0;     // 0: the whole file's
    Severity severity = Severity::Error;
    QString text;

    bool operator==(const Problem& other) const {
        return file == other.file && line == other.line && severity == other.severity && text == other.text;
    }
};

// What a problem line says, as the compiler wrote it, before any file is looked at: views into
// the line that was read.
struct ProblemLine {
    QStringView pathText;
    int line = 0;
    Problem::Severity severity = Problem::Severity::Error;
    QStringView text;
};

// The one reading of a problem line: "path(line) : Error, text" or "... : Warning, text", after an
// optional "Error: " or "Warning: ", the path one character or more without NUL (the shortest
// that fits), the line number one to nine ASCII digits, the text one line without its last CR or
// LF. Nothing for any other line.
std::optional<ProblemLine> readProblemLine(QStringView line);

// The next line from `from` (a line's start) of a text of lines parted by LF that reads as a
// problem line: where it begins and ends, and what it says. For going through many lines to the
// few that are problems.
struct FoundProblemLine {
    qsizetype start = 0;
    qsizetype end = 0; // the line's LF, or the end of the text
    ProblemLine problem;
};
std::optional<FoundProblemLine> findProblemLine(QStringView text, qsizetype from);

// The problem a line holds, its path mapped through the platform layer (a relative path is taken
// from workingFolder); nothing for any other line.
std::optional<Problem> parseProblemLine(const QString& line, const QString& workingFolder);

// An error or warning that a log counts on a line that names no line of a source: "Error: Superclass
// BaseThing of class Other not found", or "Error: ..\MyPkg\Classes\X.uc : Error, text", which names
// its source file alone.
struct UnplacedProblemLine {
    qsizetype logLine = 0; // where the log holds it, from 1
    Problem::Severity severity = Problem::Severity::Error;
    QString pathText; // the source file as the compiler wrote it; empty when it names none
    QString text;
};

// What such a line says, the severity being the one the log counts it as: the text after the
// marker ("Error:", "Warning:", "ExecWarning:"), or after "<path> : Error, " where a file is named.
UnplacedProblemLine readUnplacedProblemLine(QStringView line, Problem::Severity counted, qsizetype logLine);

// Maps the paths of problem lines through the platform layer, each distinct path once: a relative
// path is taken from the working folder, and a path through a linked package folder names the
// file in the user's own folder.
class ProblemResolver {
public:
    explicit ProblemResolver(const QString& workingFolder = QString(),
                             const QList<platform::LinkedFolder>& linked = {})
        : m_workingFolder(workingFolder), m_linked(linked) {}

    Problem resolve(const ProblemLine& line);
    // The problem of a log's line that names no line of a source: in the file it names, without a
    // line, or else in the log at the line that holds it.
    Problem placeInLog(const UnplacedProblemLine& line, const QString& logFile);

private:
    QString fileOf(QStringView pathText);

    QString m_workingFolder;
    QList<platform::LinkedFolder> m_linked;
    QHash<QString, QString> m_files; // by the path as written; at most a few thousand
};

// Problems each once, in the order first seen: the first MaxListed of them, and how many more
// there were of each severity.
class ProblemSet {
public:
    static constexpr qsizetype MaxListed = 5000;

    // False when the set holds that problem already.
    bool add(const Problem& problem);
    // The other set's problems that this one does not hold: its listed ones, then those it counted.
    void add(const ProblemSet& other);
    // The first MaxListed problems.
    const QList<Problem>& list() const { return m_problems; }
    qint64 errors() const { return m_errors; }
    qint64 warnings() const { return m_warnings; }
    // The problems held beyond the list.
    qint64 unlisted() const { return m_errors + m_warnings - m_problems.size(); }

private:
    bool addKey(quint64 key, Problem::Severity severity);
    void count(Problem::Severity severity);

    QList<Problem> m_problems;
    QSet<quint64> m_listedKeys;
    QHash<quint64, Problem::Severity> m_unlistedKeys; // bounded; past that, problems are only counted
    qint64 m_uncountedErrors = 0;                     // counted without a key, so perhaps twice
    qint64 m_uncountedWarnings = 0;
    qint64 m_errors = 0;
    qint64 m_warnings = 0;
};

// The problems of a text's lines (parted by LF), as the resolver maps their paths.
ProblemSet readProblems(QStringView text, ProblemResolver& resolver);

// The problem lines of one run's console, each resolved once, when it arrives, against the working
// folder of the compiler that printed it; a path through a linked package folder names the file in
// the user's own folder.
class ConsoleProblems {
public:
    explicit ConsoleProblems(const QString& workingFolder = QString(),
                             const QList<platform::LinkedFolder>& linked = {})
        : m_resolver(workingFolder, linked) {}

    // A line of the console, without its line break: the problem it names.
    std::optional<Problem> addLine(QStringView line);
    // Every line of a text, lines parted by LF; found is told each problem line's start in the
    // text and its problem.
    void addLines(QStringView text, const std::function<void(qsizetype, const Problem&)>& found = {});
    // The problem that a line of this run's console names, for the first lines that name one;
    // nothing for any other line.
    std::optional<Problem> problemOn(QStringView line) const;
    const ProblemSet& problems() const { return m_problems; }

private:
    Problem add(QStringView line, const ProblemLine& problem);

    ProblemResolver m_resolver;
    QHash<QString, Problem> m_lines; // each problem line seen, as the console shows it
    ProblemSet m_problems;
};

// The problem a line of the console names, as its run resolved it; nothing for any other line.
using ProblemLookup = std::function<std::optional<Problem>(QStringView line)>;

// The problems of a run: those of the log, then those of the console that the log does not hold;
// each problem once, in the order first seen.
ProblemSet collectProblems(const ProblemSet& logProblems, const ProblemSet& consoleProblems);

// "<native path>:<line>: error: <text>", the form editors' and CI systems' error parsers read;
// "<native path>: error: <text>" for a problem of a whole file (line 0).
QString gnuProblemLine(const Problem& problem);
