#include "compile/Problems.h"

#include "platform/FileSystem.h"

#include <limits>

namespace {

// Where the next ") : " begins from the offset on, the mark that every problem line holds; -1
// when there is none.
qsizetype findMark(QStringView text, qsizetype from) {
    static const QLatin1String mark(") : ");
    // A search for the one character is much faster than one for the four
    for (qsizetype at = text.indexOf(QLatin1Char(')'), from); at >= 0;
         at = text.indexOf(QLatin1Char(')'), at + 1)) {
        if (text.mid(at, mark.size()) == mark)
            return at;
    }
    return -1;
}

// The form's "(digits) : Error, text" or "(digits) : Warning, text" at an opening parenthesis,
// the text being one line; the path is the caller's.
std::optional<ProblemLine> formAt(QStringView line, qsizetype parenthesis) {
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
    QStringView text = rest.sliced(isError ? error.size() : warning.size());
    if (text.contains(u'\n'))
        return std::nullopt;
    if (text.endsWith(u'\r'))
        text.chop(1);
    ProblemLine problem;
    problem.line = line.sliced(parenthesis + 1, digits).toInt();
    problem.severity = isError ? Problem::Severity::Error : Problem::Severity::Warning;
    problem.text = text;
    return problem;
}

// The form with its path from pathStart on: at the first parenthesis where the form stands, the
// path before it holding one character or more and no NUL.
std::optional<ProblemLine> firstFormFrom(QStringView line, qsizetype pathStart) {
    const qsizetype nul = line.indexOf(QChar(0), pathStart);
    const qsizetype pathEnd = nul < 0 ? line.size() : nul;
    for (qsizetype at = line.indexOf(u'(', pathStart + 1); at >= 0 && at <= pathEnd;
         at = line.indexOf(u'(', at + 1)) {
        if (std::optional<ProblemLine> problem = formAt(line, at)) {
            problem->pathText = line.sliced(pathStart, at - pathStart);
            return problem;
        }
    }
    return std::nullopt;
}

// The problem a line says, its path mapped through the platform layer and, when the path leads
// through a linked folder, to the file where the user keeps it.
Problem resolved(const ProblemLine& line, const QString& workingFolder,
                 const QList<platform::LinkedFolder>& linked = {}) {
    Problem problem;
    problem.pathText = line.pathText.toString();
    problem.file = platform::nativePathFrom(workingFolder, problem.pathText);
    if (!linked.isEmpty())
        problem.file = platform::throughLinkedFolders(problem.file, linked);
    problem.line = line.line;
    problem.severity = line.severity;
    problem.text = line.text.toString();
    return problem;
}

// The text after the marker that the log counts the line by: "ExecWarning:" anywhere, "Error:" or
// "Warning:" at the start.
QStringView afterMarker(QStringView line) {
    static const QLatin1String execWarning("ExecWarning:");
    if (const qsizetype at = line.indexOf(execWarning); at >= 0)
        return line.sliced(at + execWarning.size()).trimmed();
    for (const QLatin1String marker : {QLatin1String("Error:"), QLatin1String("Warning:")}) {
        if (line.startsWith(marker))
            return line.sliced(marker.size()).trimmed();
    }
    return line.trimmed();
}

} // namespace

std::optional<ProblemLine> readProblemLine(QStringView line) {
    // Most lines are no problem: one quick search tells
    if (findMark(line, 0) < 0)
        return std::nullopt;
    // A last LF ends the line; the path may hold others
    if (line.endsWith(u'\n'))
        line.chop(1);
    const qsizetype prefix = line.startsWith(u"Error: ") ? 7 : line.startsWith(u"Warning: ") ? 9 : 0;
    if (prefix > 0) {
        if (std::optional<ProblemLine> problem = firstFormFrom(line, prefix))
            return problem;
    }
    return firstFormFrom(line, 0);
}

std::optional<FoundProblemLine> findProblemLine(QStringView text, qsizetype from) {
    for (qsizetype mark = findMark(text, from); mark >= 0;) {
        const qsizetype start = qMax(from, text.lastIndexOf(QLatin1Char('\n'), mark) + 1);
        qsizetype end = text.indexOf(QLatin1Char('\n'), mark);
        if (end < 0)
            end = text.size();
        if (const std::optional<ProblemLine> problem = readProblemLine(text.sliced(start, end - start)))
            return FoundProblemLine{start, end, *problem};
        mark = findMark(text, end);
    }
    return std::nullopt;
}

std::optional<Problem> parseProblemLine(const QString& line, const QString& workingFolder) {
    const std::optional<ProblemLine> problem = readProblemLine(line);
    if (!problem)
        return std::nullopt;
    return resolved(*problem, workingFolder);
}

UnplacedProblemLine readUnplacedProblemLine(QStringView line, Problem::Severity counted, qsizetype logLine) {
    UnplacedProblemLine unplaced;
    unplaced.logLine = logLine;
    unplaced.severity = counted;
    QStringView text = afterMarker(line);
    for (const QLatin1String form : {QLatin1String(" : Error, "), QLatin1String(" : Warning, ")}) {
        const qsizetype at = text.indexOf(form);
        if (at > 0) {
            unplaced.pathText = text.first(at).toString();
            text = text.sliced(at + form.size());
            break;
        }
    }
    // A marker with nothing after it still says something: the line itself
    unplaced.text = (text.isEmpty() ? line.trimmed() : text).toString();
    return unplaced;
}

Problem placeInLog(const UnplacedProblemLine& line, const QString& logFile, const QString& workingFolder,
                   const QList<platform::LinkedFolder>& linked) {
    Problem problem;
    problem.severity = line.severity;
    problem.text = line.text;
    if (line.pathText.isEmpty()) {
        problem.pathText = logFile;
        problem.file = logFile;
        problem.line = int(qMin<qsizetype>(line.logLine, std::numeric_limits<int>::max()));
        return problem;
    }
    problem.pathText = line.pathText;
    problem.file = platform::nativePathFrom(workingFolder, line.pathText);
    if (!linked.isEmpty())
        problem.file = platform::throughLinkedFolders(problem.file, linked);
    return problem;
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
    if (const std::optional<ProblemLine> problem = readProblemLine(line))
        add(line, *problem);
}

void ConsoleProblems::addLines(QStringView text) {
    for (auto found = findProblemLine(text, 0); found; found = findProblemLine(text, found->end + 1))
        add(text.sliced(found->start, found->end - found->start), found->problem);
}

void ConsoleProblems::add(QStringView line, const ProblemLine& problem) {
    QString text = line.toString();
    if (m_lines.contains(text))
        return;
    const Problem resolvedProblem = resolved(problem, m_workingFolder, m_linked);
    m_lines.insert(std::move(text), resolvedProblem);
    m_problems.add(resolvedProblem);
}

std::optional<Problem> ConsoleProblems::problemOn(QStringView line) const {
    if (m_lines.isEmpty())
        return std::nullopt;
    // A key over the line's own characters, not a copy of them
    const auto found = m_lines.constFind(QString::fromRawData(line.data(), line.size()));
    if (found == m_lines.constEnd())
        return std::nullopt;
    return *found;
}

QList<Problem> collectProblems(const QString& logText, const QList<Problem>& consoleProblems,
                               const QString& workingFolder, const QList<platform::LinkedFolder>& linked,
                               const QList<Problem>& unplacedLogProblems) {
    ProblemSet problems;
    const QStringView log(logText);
    for (auto found = findProblemLine(log, 0); found; found = findProblemLine(log, found->end + 1))
        problems.add(resolved(found->problem, workingFolder, linked));
    for (const Problem& problem : unplacedLogProblems + consoleProblems)
        problems.add(problem);
    return problems.list();
}

QString gnuProblemLine(const Problem& problem) {
    const QString severity =
        problem.severity == Problem::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
    // One arg() for all: a "%2" in a path is no place marker
    if (problem.line == 0)
        return QStringLiteral("%1: %2: %3").arg(problem.file, severity, problem.text);
    return QStringLiteral("%1:%2: %3: %4")
        .arg(problem.file, QString::number(problem.line), severity, problem.text);
}
