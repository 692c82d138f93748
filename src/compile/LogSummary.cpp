#include "compile/LogSummary.h"

#include "compile/CompileHost.h"
#include "gamefiles/LastError.h"
#include "gamefiles/Paths.h"
#include "platform/EventYield.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/TextCodec.h"

namespace {

enum class LineKind { Success, Failure, Warning, Error, Other };

LineKind classify(const QString& line) {
    // "Log: Success: Compiled ..." is the statistics line of one package, not the closing summary.
    if (line.startsWith(QLatin1String("Log: Success")) &&
        !(line.size() > 12 && line.at(12) == QLatin1Char(':')))
        return LineKind::Success;
    if (line.startsWith(QLatin1String("Log: Failure -")))
        return LineKind::Failure;
    // The older games mark warnings with "ExecWarning:", UT2003/UT2004 write "Warning: <file>(<line>) :
    // Warning, ...".
    if (line.contains(QLatin1String("ExecWarning:")) ||
        (line.startsWith(QLatin1String("Warning:")) && line.contains(QLatin1String(") : Warning,"))))
        return LineKind::Warning;
    if (line.startsWith(QLatin1String("Error:")))
        return LineKind::Error;
    return LineKind::Other;
}

} // namespace

void ReadLog(CompileHost& host) {
    const QString directory = host.directoryText();
    if (!modUCC::PathExists(directory, true))
        return;
    // The directory as typed, a separator only where it has none: a final "/" stays in place.
    const QChar separator = modUCC::DirectorySeparator(directory);
    const QString logPath =
        modUCC::AppendSystemFolder(directory.endsWith(separator) ? directory : directory + separator) +
        QStringLiteral("UCC.log");
    if (!modUCC::PathExists(logPath, false))
        return;
    const platform::ReadResult log = platform::readWholeFile(logPath);
    if (!log.ok || log.bytes.isEmpty())
        return;

    const QString text = platform::fromGameText(log.bytes);
    qint64 warnings = 0;
    qint64 errors = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        const QString line = text.mid(start, end - start);
        start = next;

        platform::yieldToEvents();
        if (host.closeRequested())
            return;
        switch (classify(line)) {
        case LineKind::Success:
            platform::showMessage(QStringLiteral("Compiling was successful! Warnings: %1, Errors: %2")
                                      .arg(warnings)
                                      .arg(errors));
            return;
        case LineKind::Failure:
            modUCC::LastError = line.mid(4);
            platform::showMessage(modUCC::LastError);
            break;
        case LineKind::Warning:
            ++warnings;
            break;
        case LineKind::Error:
            ++errors;
            break;
        case LineKind::Other:
            break;
        }
    }
}
