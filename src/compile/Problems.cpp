#include "compile/Problems.h"

#include "platform/FileSystem.h"

#include <QRegularExpression>

std::optional<Problem> ParseProblemLine(const QString& line, const QString& workingFolder) {
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:Error|Warning): )?(.+?)\\((\\d{1,9})\\) : (Error|Warning), (.*?)\\r?$"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    Problem problem;
    problem.pathText = match.captured(1);
    problem.file = platform::nativePathFrom(workingFolder, problem.pathText);
    problem.line = match.captured(2).toInt();
    problem.severity =
        match.captured(3) == QLatin1String("Error") ? Problem::Severity::Error : Problem::Severity::Warning;
    problem.text = match.captured(4);
    return problem;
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
