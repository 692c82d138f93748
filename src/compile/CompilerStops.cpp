#include "compile/CompilerStops.h"

#include "compile/Problems.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>

namespace {

const QLatin1String Critical("Critical: ");
const QLatin1String ShutdownAfterError("Exit: Executing UObject::StaticShutdownAfterError");

// The lines of both texts, the log's first, without their line ends.
QList<QStringView> linesOf(const QString& logText, const QString& consoleText) {
    QList<QStringView> lines;
    for (const QString* text : {&logText, &consoleText}) {
        for (QStringView line : QStringView(*text).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (!line.trimmed().isEmpty())
                lines.append(line);
        }
    }
    return lines;
}

// A closing "Success - ..." or "Failure - ..." line, with the log's "Log: " or without it as a
// Windows compiler's console shows it; "Log: Success: Compiled ..." is a package's statistics.
bool isClosingLine(QStringView line) {
    if (line.startsWith(QLatin1String("Log: ")))
        line = line.mid(5);
    return (line.startsWith(QLatin1String("Success")) && !line.startsWith(QLatin1String("Success:"))) ||
           line.startsWith(QLatin1String("Failure -"));
}

QStringView withoutCritical(QStringView line) {
    return line.startsWith(Critical) ? line.mid(Critical.size()) : line;
}

// The Critical lines that say only that an error follows or where it came from.
bool isGenericCritical(QStringView text) {
    return text.isEmpty() || text.startsWith(QLatin1String("appError called")) ||
           text.startsWith(QLatin1String("Windows GetLastError")) ||
           text.startsWith(QLatin1String("History:"));
}

// "Is /home/me/ut2004/MyPkg/Classes there?" for the pattern's folder, from the working folder.
QString expectedFolderQuestion(const QString& pattern, const QString& workingFolder) {
    const qsizetype cut = qMax(pattern.lastIndexOf(QLatin1Char('\\')), pattern.lastIndexOf(QLatin1Char('/')));
    if (cut <= 0)
        return {};
    const QString folder = platform::nativePathFrom(workingFolder, pattern.left(cut));
    return QStringLiteral("Is %1 there?")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder))));
}

QString stopped(QStringView line) {
    return QStringLiteral("The compiler stopped: ") + line.trimmed().toString();
}

bool saysAnError(QStringView line) {
    return line.startsWith(QLatin1String("Error:")) || ProblemSeverity(line) == Problem::Severity::Error;
}

} // namespace

QString CompilerStopText(const QString& logText, const QString& consoleText, const CompilerExit& exit,
                         const QString& workingFolder) {
    static const QRegularExpression missingSources(QStringLiteral("Can't find files matching (.+)$"));
    const QList<QStringView> lines = linesOf(logText, consoleText);
    QStringView crash, signal, critical, history, shutdown;
    bool errors = false;
    for (const QStringView line : lines) {
        if (isClosingLine(line))
            return {};
        const QStringView text = withoutCritical(line);
        if (const QRegularExpressionMatch match = missingSources.match(text); match.hasMatch()) {
            const QString question = expectedFolderQuestion(match.captured(1).trimmed(), workingFolder);
            const QString stop = stopped(match.capturedView(0));
            return question.isEmpty() ? stop : stop + QLatin1Char('\n') + question;
        }
        if (crash.isEmpty() && text.contains(QLatin1String("General protection fault")))
            crash = text;
        else if (signal.isEmpty() && line.startsWith(QLatin1String("Signal: ")))
            signal = line;
        else if (history.isEmpty() && text.startsWith(QLatin1String("History:")))
            history = text;
        else if (critical.isEmpty() && line.startsWith(Critical) && !isGenericCritical(text))
            critical = text;
        else if (shutdown.isEmpty() && line.startsWith(ShutdownAfterError))
            shutdown = line.mid(6);
        errors = errors || saysAnError(line);
    }
    for (const QStringView found : {crash, signal, critical, history, shutdown}) {
        if (!found.isEmpty())
            return stopped(found);
    }
    if (!exit.known || errors || (!exit.crashed && exit.code == 0))
        return {};
    if (exit.crashed)
        return QStringLiteral("The compiler stopped: it crashed, and its log says nothing of why.");
    return QStringLiteral("The compiler stopped with exit status %1, and its log says nothing of why.")
        .arg(exit.code);
}
