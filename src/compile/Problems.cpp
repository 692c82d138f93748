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

// Most lines are no problem: skip the expression for them.
bool mayBeProblem(QStringView line) {
    return findProblemMark(line, 0) >= 0;
}

Problem::Severity severityOf(const QRegularExpressionMatch& match) {
    return match.capturedView(3) == QLatin1String("Error") ? Problem::Severity::Error
                                                           : Problem::Severity::Warning;
}

// The problem of a line, its file named where the user keeps it.
std::optional<Problem> resolveProblemLine(const QString& line, const QString& workingFolder,
                                          const QList<platform::LinkedFolder>& linked) {
    std::optional<Problem> problem = parseProblemLine(line, workingFolder);
    if (problem && !linked.isEmpty())
        problem->file = platform::throughLinkedFolders(problem->file, linked);
    return problem;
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

namespace {

// The severity of the form's "(digits) : Error, " or "(digits) : Warning, " at an opening
// parenthesis, when the text after it is one line.
std::optional<Problem::Severity> severityAt(QStringView line, qsizetype parenthesis) {
    qsizetype at = parenthesis + 1;
    while (at < line.size() && at - parenthesis <= 9 && line.at(at) >= u'0' && line.at(at) <= u'9')
        ++at;
    const qsizetype digits = at - parenthesis - 1;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    const QStringView rest = line.sliced(at);
    const QLatin1String error(") : Error, ");
    const QLatin1String warning(") : Warning, ");
    const bool isError = rest.startsWith(error);
    if (!isError && !rest.startsWith(warning))
        return std::nullopt;
    if (rest.sliced(isError ? error.size() : warning.size()).contains(u'\n'))
        return std::nullopt;
    return isError ? Problem::Severity::Error : Problem::Severity::Warning;
}

// The severity of the form with its path from pathStart on: the first parenthesis where the form
// stands, the path before it holding one character or more and no NUL.
std::optional<Problem::Severity> firstSeverityFrom(QStringView line, qsizetype pathStart) {
    const qsizetype nul = line.indexOf(QChar(0), pathStart);
    const qsizetype pathEnd = nul < 0 ? line.size() : nul;
    for (qsizetype at = line.indexOf(u'(', pathStart + 1); at >= 0 && at <= pathEnd;
         at = line.indexOf(u'(', at + 1)) {
        if (const std::optional<Problem::Severity> severity = severityAt(line, at))
            return severity;
    }
    return std::nullopt;
}

} // namespace

// The expression's answer without running it, for the console's many lines: its path takes one
// character or more and no NUL, the shortest first, after the optional "Error: " or "Warning: ";
// the text after the severity is one line, but for a last LF.
std::optional<Problem::Severity> problemSeverity(QStringView line) {
    if (!mayBeProblem(line))
        return std::nullopt;
    if (line.endsWith(u'\n'))
        line.chop(1);
    const qsizetype prefix = line.startsWith(u"Error: ") ? 7 : line.startsWith(u"Warning: ") ? 9 : 0;
    if (prefix > 0) {
        if (const std::optional<Problem::Severity> severity = firstSeverityFrom(line, prefix))
            return severity;
    }
    return firstSeverityFrom(line, 0);
}

qsizetype findProblemMark(QStringView text, qsizetype from) {
    static const QLatin1String mark(") : ");
    // A search for the one character is much faster than one for the four
    for (qsizetype at = text.indexOf(QLatin1Char(')'), from); at >= 0;
         at = text.indexOf(QLatin1Char(')'), at + 1)) {
        if (text.mid(at, mark.size()) == mark)
            return at;
    }
    return -1;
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
    const std::optional<Problem> problem = resolveProblemLine(text, m_workingFolder, m_linked);
    if (!problem)
        return;
    m_lines.insert(text, *problem);
    m_problems.add(*problem);
}

void ConsoleProblems::addLines(QStringView text) {
    for (qsizetype mark = findProblemMark(text, 0); mark >= 0;) {
        const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), mark) + 1;
        qsizetype end = text.indexOf(QLatin1Char('\n'), mark);
        if (end < 0)
            end = text.size();
        addLine(text.sliced(start, end - start));
        mark = findProblemMark(text, end);
    }
}

std::optional<Problem> ConsoleProblems::problemOn(QStringView line) const {
    const auto found = m_lines.constFind(line.toString());
    if (found == m_lines.constEnd())
        return std::nullopt;
    return *found;
}

QList<Problem> collectProblems(const QString& logText, const QList<Problem>& consoleProblems,
                               const QString& workingFolder, const QList<platform::LinkedFolder>& linked) {
    ProblemSet problems;
    for (const QStringView line : QStringView(logText).split(QLatin1Char('\n'))) {
        if (!mayBeProblem(line))
            continue;
        if (const std::optional<Problem> problem = resolveProblemLine(line.toString(), workingFolder, linked))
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
