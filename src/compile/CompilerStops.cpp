#include "compile/CompilerStops.h"

#include "compile/Problems.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QRegularExpression>
#include <utility>

namespace {

const QLatin1String Critical("Critical: ");
const QLatin1String MissingSources("Can't find files matching ");
const QLatin1String ProtectionFault("General protection fault");

// Where the text is next found in the line from the offset on; -1 when nowhere. A search for its
// first character, then a look at what follows, is much faster than a search for all of it.
qsizetype findText(QStringView line, QLatin1String text, qsizetype from) {
    const QLatin1Char first(text.front());
    for (qsizetype at = line.indexOf(first, from); at >= 0 && line.size() - at >= text.size();
         at = line.indexOf(first, at + 1)) {
        if (line.sliced(at, text.size()) == text)
            return at;
    }
    return -1;
}

bool holds(QStringView line, QLatin1String text) {
    return findText(line, text, 0) >= 0;
}

// Whether a line that begins with this character may begin as a line that addLine looks at does.
bool mayBeginStop(QChar first) {
    return QStringView(u"LSFCHE").contains(first);
}
const QLatin1String ShutdownAfterError("Exit: Executing UObject::StaticShutdownAfterError");

// Whether the line begins with the text; its first character first, as most lines begin otherwise.
bool begins(QStringView line, QLatin1String text) {
    return !line.isEmpty() && line.front() == text.front() && line.startsWith(text);
}

// A closing "Success - ..." or "Failure - ..." line, with the log's "Log: " or without it as a
// Windows compiler's console shows it; "Log: Success: Compiled ..." is a package's statistics.
bool isClosingLine(QStringView line) {
    if (begins(line, QLatin1String("Log: ")))
        line = line.mid(5);
    return (begins(line, QLatin1String("Success")) && !begins(line, QLatin1String("Success:"))) ||
           begins(line, QLatin1String("Failure -"));
}

// The Critical lines that say only that an error follows or where it came from.
bool isGenericCritical(QStringView text) {
    return text.isEmpty() || text.startsWith(QLatin1String("appError called")) ||
           text.startsWith(QLatin1String("Windows GetLastError")) ||
           text.startsWith(QLatin1String("History:"));
}

// "Is /home/me/ut2004/MyPkg/Classes there?" for the pattern's folder, from the working folder.
QString expectedFolderQuestion(const QString& missingSources, const QString& workingFolder) {
    const QString pattern =
        missingSources.mid(missingSources.indexOf(QLatin1String("matching ")) + 9).trimmed();
    const qsizetype cut = qMax(pattern.lastIndexOf(QLatin1Char('\\')), pattern.lastIndexOf(QLatin1Char('/')));
    // For "..\MyPkg\Classes\*.uc" the cut is 16, which leaves "..\MyPkg\Classes". A pattern
    // without a separator gives -1 and one directly under the root 0: neither names a folder to
    // ask about.
    if (cut <= 0)
        return {};
    const QString folder = platform::nativePathFrom(workingFolder, pattern.left(cut));
    return QStringLiteral("Is %1 there?")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder))));
}

QString stopped(const QString& line) {
    return QStringLiteral("The compiler stopped: ") + line;
}

bool isProblemError(QStringView line) {
    const std::optional<ProblemLine> problem = readProblemLine(line);
    return problem && problem->severity == Problem::Severity::Error;
}

void keepFirst(QString& kept, QStringView line) {
    if (kept.isEmpty())
        kept = line.trimmed().toString();
}

} // namespace

void CompilerStops::addLine(QStringView line) {
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (m_closed || line.trimmed().isEmpty())
        return;
    if (isClosingLine(line)) {
        m_closed = true;
        return;
    }
    static const QRegularExpression missingSources(QStringLiteral("Can't find files matching .+$"));
    const QStringView text = begins(line, Critical) ? line.mid(Critical.size()) : line;
    // Every line of the run comes here: the expression only for the lines that can match it
    const auto keptMissingSources = [&] {
        if (!holds(text, MissingSources))
            return false;
        const QRegularExpressionMatch match = missingSources.match(text);
        if (match.hasMatch())
            keepFirst(m_missingSources, match.capturedView(0));
        return match.hasMatch();
    };
    if (keptMissingSources()) {
        // that is the line's stop
    } else if (holds(text, ProtectionFault))
        keepFirst(m_crash, text);
    else if (begins(line, QLatin1String("Signal: ")))
        keepFirst(m_signal, line);
    else if (begins(text, QLatin1String("History:")))
        keepFirst(m_history, text);
    else if (begins(line, Critical) && !isGenericCritical(text))
        keepFirst(m_critical, text);
    else if (begins(line, ShutdownAfterError))
        keepFirst(m_shutdown, line.mid(6));
    m_errors = m_errors || begins(line, QLatin1String("Error:")) || isProblemError(line);
}

void CompilerStops::addLines(QStringView text) {
    // Where each thing that a line may hold anywhere is next found; the other lines need a look at
    // their first character only.
    qsizetype missing = findText(text, MissingSources, 0);
    qsizetype fault = findText(text, ProtectionFault, 0);
    std::optional<FoundProblemLine> problem = findProblemLine(text, 0);
    for (qsizetype from = 0; !m_closed;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lf < 0 ? text.size() : lf;
        const auto within = [&](qsizetype at) { return at >= 0 && at < end; };
        const QStringView line = text.sliced(from, end - from);
        if (within(missing) || within(fault) || within(problem ? problem->start : -1) ||
            (!line.isEmpty() && mayBeginStop(line.front())))
            addLine(line);
        if (lf < 0)
            break;
        from = lf + 1;
        if (missing >= 0 && missing < from)
            missing = findText(text, MissingSources, from);
        if (fault >= 0 && fault < from)
            fault = findText(text, ProtectionFault, from);
        if (problem && problem->start < from)
            problem = findProblemLine(text, from);
    }
}

void CompilerStops::addLater(const CompilerStops& later) {
    if (m_closed)
        return;
    m_closed = later.m_closed;
    m_errors = m_errors || later.m_errors;
    const std::pair<QString*, const QString*> kept[] = {
        {&m_missingSources, &later.m_missingSources},
        {&m_crash, &later.m_crash},
        {&m_signal, &later.m_signal},
        {&m_critical, &later.m_critical},
        {&m_history, &later.m_history},
        {&m_shutdown, &later.m_shutdown},
    };
    for (const auto& [mine, theirs] : kept) {
        if (mine->isEmpty())
            *mine = *theirs;
    }
}

QString CompilerStops::text(const CompilerExit& exit, const QString& workingFolder) const {
    if (m_closed)
        return {};
    if (!m_missingSources.isEmpty()) {
        const QString question = expectedFolderQuestion(m_missingSources, workingFolder);
        return stopped(m_missingSources) + (question.isEmpty() ? QString() : QLatin1Char('\n') + question);
    }
    // A crash line outranks a Critical line even when it came later; the shutdown line, which
    // names no cause, comes last.
    for (const QString* found : {&m_crash, &m_signal, &m_critical, &m_history, &m_shutdown}) {
        if (!found->isEmpty())
            return stopped(*found);
    }
    // Exit status 1 without an error line gives a message; with an error line, or with status 0
    // and no crash, nothing is said.
    if (!exit.known || m_errors || (!exit.crashed && exit.code == 0))
        return {};
    if (exit.crashed)
        return QStringLiteral("The compiler stopped: it crashed, and its log says nothing of why.");
    return QStringLiteral("The compiler stopped with exit status %1, and its log says nothing of why.")
        .arg(exit.code);
}
