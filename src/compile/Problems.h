#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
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
// folder of the compiler that printed it.
class ConsoleProblems {
public:
    explicit ConsoleProblems(const QString& workingFolder = QString()) : m_workingFolder(workingFolder) {}

    // A line of the console, without its line break.
    void addLine(QStringView line);
    // The problem that a line of this run's console names; nothing for any other line.
    std::optional<Problem> problemOn(QStringView line) const;
    const QList<Problem>& problems() const { return m_problems.list(); }

private:
    QString m_workingFolder;
    QHash<QString, Problem> m_lines; // each problem line seen, as the console shows it
    ProblemSet m_problems;
};

// The problems of a run: those of the log's lines, then those of the console that the log does
// not hold already; each problem once, in the order first seen.
QList<Problem> collectProblems(const QString& logText, const QList<Problem>& consoleProblems,
                               const QString& workingFolder);

// "<native path>:<line>: error: <text>", the form editors' and CI systems' error parsers read.
QString gnuProblemLine(const Problem& problem);
