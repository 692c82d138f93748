#include "compile/LogSummary.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

enum class LineKind { Success, Failure, Warning, Error, Other };

LineKind classify(QStringView line) {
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

// The System folder's log by the summary's own rule: the directory as typed, a separator only where
// it has none (a final "/" stays in place).
QString systemLogPath(const QString& directory) {
    const QChar separator = modUCC::DirectorySeparator(directory);
    return modUCC::AppendSystemFolder(directory.endsWith(separator) ? directory : directory + separator) +
           QStringLiteral("UCC.log");
}

bool writtenSince(const QString& path, const QDateTime& start) {
    const QDateTime modified = platform::fileModified(path);
    // File times may have whole seconds only.
    return modified.isValid() &&
           (!start.isValid() || modified.toSecsSinceEpoch() >= start.toSecsSinceEpoch());
}

// The log this run wrote: a native port's in its preference folder (the one its output names, else
// the newest known one written since the start), else the System folder's.
QString runLogPath(const QString& directory, const QString& named, const QDateTime& started) {
    if (!named.isEmpty() && writtenSince(named + QStringLiteral("UCC.log"), started))
        return named + QStringLiteral("UCC.log");
    QString newest;
    for (const QString& folder : modUCC::KnownPreferenceFolders()) {
        const QString log = folder + QStringLiteral("UCC.log");
        if (started.isValid() && writtenSince(log, started) &&
            (newest.isEmpty() || platform::fileModified(log) > platform::fileModified(newest)))
            newest = log;
    }
    return newest.isEmpty() ? systemLogPath(directory) : newest;
}

LogSummary summarizeText(const QString& text) {
    LogSummary summary;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        switch (classify(line)) {
        case LineKind::Success:
            summary.succeeded = true;
            summary.messages.append(QStringLiteral("Compiling was successful! Warnings: %1, Errors: %2")
                                        .arg(summary.warnings)
                                        .arg(summary.errors));
            return summary;
        case LineKind::Failure:
            summary.failures.append(line.mid(4).toString());
            summary.messages.append(summary.failures.last());
            break;
        case LineKind::Warning:
            ++summary.warnings;
            break;
        case LineKind::Error:
            ++summary.errors;
            break;
        case LineKind::Other:
            break;
        }
    }
    return summary;
}

} // namespace

LogSummary summarizeLog(const QByteArray& logBytes) {
    return summarizeText(platform::fromGameText(logBytes));
}

LogReading readRunLog(const QString& directory, const QString& namedPreferenceFolder,
                      const QDateTime& started) {
    LogReading reading;
    if (!platform::folderExists(directory))
        return reading;
    const QString logPath = runLogPath(directory, namedPreferenceFolder, started);
    if (!platform::fileExists(logPath))
        return reading;
    if (!writtenSince(logPath, started)) {
        reading.stalePath = platform::nativePath(logPath);
        return reading;
    }
    const platform::ReadResult log = platform::readWholeFile(logPath);
    if (!log.ok || log.bytes.isEmpty())
        return reading;
    reading.path = platform::nativePath(logPath);
    reading.inPreferenceFolder = logPath != systemLogPath(directory);
    reading.text = platform::fromGameText(log.bytes);
    reading.summary = summarizeText(reading.text);
    return reading;
}
