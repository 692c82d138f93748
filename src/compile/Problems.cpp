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

// A line's problem with its file as given.
Problem problemOf(const ProblemLine& line, const QString& file) {
    Problem problem;
    problem.pathText = line.pathText.toString();
    problem.file = file;
    problem.line = line.line;
    problem.severity = line.severity;
    problem.text = line.text.toString();
    return problem;
}

// Paths that the resolver remembers: as many as a large game's sources.
constexpr qsizetype MaxResolvedPaths = 8192;
// Problems beyond the list whose keys are kept, so that they are counted once.
constexpr qsizetype MaxUnlistedKeys = 512 * 1024;

// Whole 64 bits on every platform: a key stands for the problem itself.
quint64 keyOf(const Problem& problem) {
    const quint64 low = qHashMulti(0, problem.file, problem.line, int(problem.severity), problem.text);
    const quint64 high = qHashMulti(1, problem.text, problem.line, problem.file);
    return sizeof(size_t) >= 8 ? low : (high << 32) ^ low;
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
    return ProblemResolver(workingFolder).resolve(*problem);
}

QString ProblemResolver::fileOf(QStringView pathText) {
    const auto known = m_files.constFind(QString::fromRawData(pathText.data(), pathText.size()));
    if (known != m_files.cend())
        return *known;
    QString file = platform::nativePathFrom(m_workingFolder, pathText.toString());
    if (!m_linked.isEmpty())
        file = platform::throughLinkedFolders(file, m_linked);
    // A run that names more paths than a game has sources starts remembering anew
    if (m_files.size() >= MaxResolvedPaths)
        m_files.clear();
    m_files.insert(pathText.toString(), file);
    return file;
}

Problem ProblemResolver::resolve(const ProblemLine& line) {
    return problemOf(line, fileOf(line.pathText));
}

Problem ProblemResolver::placeInLog(const UnplacedProblemLine& line, const QString& logFile) {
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
    problem.file = fileOf(line.pathText);
    return problem;
}

void ProblemSet::count(Problem::Severity severity) {
    ++(severity == Problem::Severity::Error ? m_errors : m_warnings);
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

bool ProblemSet::add(const Problem& problem) {
    const quint64 key = keyOf(problem);
    if (m_problems.size() >= MaxListed)
        return addKey(key, problem.severity);
    if (m_listedKeys.contains(key))
        return false;
    m_listedKeys.insert(key);
    m_problems.append(problem);
    count(problem.severity);
    return true;
}

bool ProblemSet::addKey(quint64 key, Problem::Severity severity) {
    if (m_listedKeys.contains(key) || m_unlistedKeys.contains(key))
        return false;
    if (m_unlistedKeys.size() < MaxUnlistedKeys)
        m_unlistedKeys.insert(key, severity);
    else
        ++(severity == Problem::Severity::Error ? m_uncountedErrors : m_uncountedWarnings);
    count(severity);
    return true;
}

void ProblemSet::add(const ProblemSet& other) {
    for (const Problem& problem : other.m_problems)
        add(problem);
    for (auto unlisted = other.m_unlistedKeys.cbegin(); unlisted != other.m_unlistedKeys.cend(); ++unlisted)
        addKey(unlisted.key(), unlisted.value());
    m_uncountedErrors += other.m_uncountedErrors;
    m_uncountedWarnings += other.m_uncountedWarnings;
    m_errors += other.m_uncountedErrors;
    m_warnings += other.m_uncountedWarnings;
}

ProblemSet readProblems(QStringView text, ProblemResolver& resolver) {
    ProblemSet problems;
    for (auto found = findProblemLine(text, 0); found; found = findProblemLine(text, found->end + 1))
        problems.add(resolver.resolve(found->problem));
    return problems;
}

std::optional<Problem> ConsoleProblems::addLine(QStringView line) {
    if (const std::optional<ProblemLine> problem = readProblemLine(line))
        return add(line, *problem);
    return std::nullopt;
}

void ConsoleProblems::addLines(QStringView text,
                               const std::function<void(qsizetype, const Problem&)>& found) {
    for (auto line = findProblemLine(text, 0); line; line = findProblemLine(text, line->end + 1)) {
        const Problem problem = add(text.sliced(line->start, line->end - line->start), line->problem);
        if (found)
            found(line->start, problem);
    }
}

Problem ConsoleProblems::add(QStringView line, const ProblemLine& problem) {
    const auto known = m_lines.constFind(QString::fromRawData(line.data(), line.size()));
    if (known != m_lines.cend())
        return *known;
    const Problem resolved = m_resolver.resolve(problem);
    m_problems.add(resolved);
    // The first lines are remembered, not every line
    if (m_lines.size() < ProblemSet::MaxListed)
        m_lines.insert(line.toString(), resolved);
    return resolved;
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

ProblemSet collectProblems(const ProblemSet& logProblems, const ProblemSet& consoleProblems) {
    ProblemSet problems = logProblems;
    problems.add(consoleProblems);
    return problems;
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
