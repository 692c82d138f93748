#include "compile/Problems.h"

#include "platform/FileSystem.h"

#include <QRegularExpression>

namespace {

QRegularExpressionMatch matchProblem(QStringView line) {
    static const QRegularExpression form(
        // A path holding NUL is no path.
        QStringLiteral(
            "^(?:(?:Error|Warning): )?([^\\x{0}]+?)\\((\\d{1,9})\\) : (Error|Warning), (.*?)\\r?$"));
    return form.match(line);
}

Problem::Severity severityOf(const QRegularExpressionMatch& match) {
    return match.capturedView(3) == QLatin1String("Error") ? Problem::Severity::Error
                                                           : Problem::Severity::Warning;
}

} // namespace

std::optional<Problem> ParseProblemLine(const QString& line, const QString& workingFolder) {
    const QRegularExpressionMatch match = matchProblem(line);
    if (!match.hasMatch())
        return std::nullopt;
    Problem problem;
    problem.pathText = match.captured(1);
    problem.file = platform::nativePathFrom(workingFolder, problem.pathText);
    problem.line = match.captured(2).toInt();
    problem.severity = severityOf(match);
    problem.text = match.captured(4);
    return problem;
}

std::optional<Problem::Severity> ProblemSeverity(QStringView line) {
    const QRegularExpressionMatch match = matchProblem(line);
    if (!match.hasMatch())
        return std::nullopt;
    return severityOf(match);
}

QList<Problem> CollectProblems(const QString& logText, const QString& consoleText,
                               const QString& workingFolder) {
    QList<Problem> problems;
    for (const QString* text : {&logText, &consoleText}) {
        for (const QStringView line : QStringView(*text).split(QLatin1Char('\n'))) {
            if (!line.contains(QLatin1String(") : ")))
                continue; // most lines are no problem: skip the expression for them
            const std::optional<Problem> problem = ParseProblemLine(line.toString(), workingFolder);
            if (problem && !problems.contains(*problem))
                problems.append(*problem);
        }
    }
    return problems;
}

QString GnuProblemLine(const Problem& problem) {
    return QStringLiteral("%1:%2: %3: %4")
        .arg(problem.file)
        .arg(problem.line)
        .arg(problem.severity == Problem::Severity::Error ? QLatin1String("error") : QLatin1String("warning"),
             problem.text);
}
