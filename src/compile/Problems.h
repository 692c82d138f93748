#pragma once

#include <QList>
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
std::optional<Problem> ParseProblemLine(const QString& line, const QString& workingFolder);

// The severity of a problem line, by the same form but without looking at any file; nothing for
// any other line.
std::optional<Problem::Severity> ProblemSeverity(QStringView line);

// The problems of a run: those of the log's lines, then those of the console's lines that the log
// does not hold already; each problem once, in the order first seen.
QList<Problem> CollectProblems(const QString& logText, const QString& consoleText,
                               const QString& workingFolder);

// "<native path>:<line>: error: <text>", the form editors' and CI systems' error parsers read.
QString GnuProblemLine(const Problem& problem);
