/*
 * Sorts a run's lines into one slot per kind of stop and turns the highest ranked filled slot into
 * a message for the user. Lines go in first, through addLine or addText, and text() then picks by
 * a fixed rank, not by arrival. A closing line ends the collecting and silences the message. The
 * exit status counts only when no slot is filled.
 */
#include "compile/CompilerStops.h"

#include "compile/Problems.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QLatin1String Critical("Critical: ");
const QLatin1String ShutdownAfterError("Exit: Executing UObject::StaticShutdownAfterError");

// A closing "Success - ..." or "Failure - ..." line, with the log's "Log: " or without it as a
// Windows compiler's console shows it; "Log: Success: Compiled ..." is a package's statistics.
bool isClosingLine(QStringView line) {
    if (line.startsWith(QLatin1String("Log: ")))
        line = line.mid(5);
    return (line.startsWith(QLatin1String("Success")) && !line.startsWith(QLatin1String("Success:"))) ||
           line.startsWith(QLatin1String("Failure -"));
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
    // The order of the tests matters: "Critical: General protection fault" has to land in m_crash
    // before the general Critical test sees it, and a "Critical: History:" line has to be taken
    // before isGenericCritical would drop it.
    const QStringView text = line.startsWith(Critical) ? line.mid(Critical.size()) : line;
    if (const QRegularExpressionMatch match = missingSources.match(text); match.hasMatch())
        keepFirst(m_missingSources, match.capturedView(0));
    else if (text.contains(QLatin1String("General protection fault")))
        keepFirst(m_crash, text);
    else if (line.startsWith(QLatin1String("Signal: ")))
        keepFirst(m_signal, line);
    else if (text.startsWith(QLatin1String("History:")))
        keepFirst(m_history, text);
    else if (line.startsWith(Critical) && !isGenericCritical(text))
        keepFirst(m_critical, text);
    else if (line.startsWith(ShutdownAfterError))
        keepFirst(m_shutdown, line.mid(6));
    // Set apart from the chain above, so a line kept there can count as an error too.
    m_errors = m_errors || line.startsWith(QLatin1String("Error:")) ||
               problemSeverity(line) == Problem::Severity::Error;
}

// Needs whole lines: one split over two calls would be tested as two.
void CompilerStops::addText(const QString& text) {
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        addLine(line);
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

// As the first line of a kind is kept, feeding the log first prefers its wording, and a closing
// line in it makes the console text ignored.
QString CompilerStopText(const QString& logText, const QString& consoleText, const CompilerExit& exit,
                         const QString& workingFolder) {
    CompilerStops stops;
    stops.addText(logText);
    stops.addText(consoleText);
    return stops.text(exit, workingFolder);
}
