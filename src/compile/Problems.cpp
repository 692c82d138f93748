#include "compile/Problems.h"

#include "platform/FileSystem.h"

#include <QRegularExpression>

namespace {

QRegularExpressionMatch matchProblem(QStringView line) {
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:Error|Warning): )?(.+?)\\((\\d{1,9})\\) : (Error|Warning), (.*?)\\r?$"));
    return form.match(line);
}

// Most lines are no problem: skip the expression for them.
bool mayBeProblem(QStringView line) {
    return line.contains(QLatin1String(") : "));
}

Problem::Severity severityOf(const QRegularExpressionMatch& match) {
    return match.capturedView(3) == QLatin1String("Error") ? Problem::Severity::Error
                                                           : Problem::Severity::Warning;
}

} // namespace

std::optional<Problem> parseProblemLine(const QString& line, const QString& workingFolder) {
    if (!mayBeProblem(line))
        return std::nullopt;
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

std::optional<Problem::Severity> problemSeverity(QStringView line) {
    if (!mayBeProblem(line))
        return std::nullopt;
    const QRegularExpressionMatch match = matchProblem(line);
    if (!match.hasMatch())
        return std::nullopt;
    return severityOf(match);
}

bool ProblemSet::add(const Problem& problem) {
    const QString key = problem.file + QLatin1Char('\n') + QString::number(problem.line) + QLatin1Char('\n') +
                        QString::number(int(problem.severity)) + QLatin1Char('\n') + problem.text;
    if (m_keys.contains(key))
        return false;
    m_keys.insert(key);
    m_problems.append(problem);
    return true;
}

void ConsoleProblems::addLine(QStringView line) {
    if (!mayBeProblem(line))
        return;
    const QString text = line.toString();
    if (m_lines.contains(text))
        return;
    const std::optional<Problem> problem = parseProblemLine(text, m_workingFolder);
    if (!problem)
        return;
    m_lines.insert(text, *problem);
    m_problems.add(*problem);
}

std::optional<Problem> ConsoleProblems::problemOn(QStringView line) const {
    const auto found = m_lines.constFind(line.toString());
    if (found == m_lines.constEnd())
        return std::nullopt;
    return *found;
}

QList<Problem> collectProblems(const QString& logText, const QList<Problem>& consoleProblems,
                               const QString& workingFolder) {
    ProblemSet problems;
    for (const QStringView line : QStringView(logText).split(QLatin1Char('\n'))) {
        if (!mayBeProblem(line))
            continue;
        if (const std::optional<Problem> problem = parseProblemLine(line.toString(), workingFolder))
            problems.add(*problem);
    }
    for (const Problem& problem : consoleProblems)
        problems.add(problem);
    return problems.list();
}

QString gnuProblemLine(const Problem& problem) {
    // One arg() for all: a "%2" in a path is no place marker
    return QStringLiteral("%1:%2: %3: %4")
        .arg(problem.file, QString::number(problem.line),
             problem.severity == Problem::Severity::Error ? QStringLiteral("error")
                                                          : QStringLiteral("warning"),
             problem.text);
}
