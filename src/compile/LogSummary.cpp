#include "compile/LogSummary.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/FileStamp.h"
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

// A log stamped just before the run is this run's when its stamp changed; another one (a preference
// folder only the output named) when it was modified after the start.
bool writtenSince(const QString& path, const QDateTime& started, const LogStamps& before) {
    if (!platform::fileExists(path))
        return false;
    const auto stamp = before.constFind(platform::nativePath(path));
    if (stamp != before.cend())
        return platform::changedSince(*stamp, path);
    return !started.isValid() || platform::fileModified(path) >= started;
}

// Where the compiler may keep its log besides System: its game's preference folders, and its own
// folder when that is another one.
QStringList otherLogFolders(const RunLogSearch& search) {
    QStringList folders = modUCC::PreferenceFoldersFor(search.directory);
    const QString system = platform::nativePath(modUCC::SystemFolder(search.directory));
    if (!search.compilerFolder.isEmpty() && modUCC::WithoutTrailingSeparator(system) != search.compilerFolder)
        folders.append(search.compilerFolder + modUCC::DirectorySeparator(search.compilerFolder));
    return folders;
}

// The log this run wrote: the one in the preference folder its output names, else the newest of the
// other places written since the start, else the System folder's.
QString runLogPath(const RunLogSearch& search) {
    const QString& named = search.namedPreferenceFolder;
    if (!named.isEmpty() && writtenSince(named + QStringLiteral("UCC.log"), search.started, search.before))
        return named + QStringLiteral("UCC.log");
    QString newest;
    for (const QString& folder : otherLogFolders(search)) {
        const QString log = folder + QStringLiteral("UCC.log");
        if (search.started.isValid() && writtenSince(log, search.started, search.before) &&
            (newest.isEmpty() || platform::fileModified(log) > platform::fileModified(newest)))
            newest = log;
    }
    return newest.isEmpty() ? systemLogPath(search.directory) : newest;
}

} // namespace

LogStamps stampRunLogs(const QString& directory, const QString& compilerFolder) {
    RunLogSearch search;
    search.directory = directory;
    search.compilerFolder = compilerFolder;
    QStringList logs{systemLogPath(directory)};
    for (const QString& folder : otherLogFolders(search))
        logs.append(folder + QStringLiteral("UCC.log"));
    LogStamps stamps;
    for (const QString& log : logs)
        stamps.insert(platform::nativePath(log), platform::stampFile(log));
    return stamps;
}

namespace {

// No line that the summary reads is longer; the rest of a longer one is not read, so that memory
// stays bounded whatever the log holds.
constexpr qsizetype MaxLineChars = 1024 * 1024;

// Reads a log piece by piece: its summary, and with a resolver the problems its lines name.
class LogReader {
public:
    explicit LogReader(ProblemResolver* resolver = nullptr) : m_resolver(resolver) {}
    void add(QByteArrayView bytes) { takeText(m_decoder.decode(bytes)); }
    void finish() {
        takeText(m_decoder.finish());
        takeLine(m_line);
        m_line.clear();
    }

    LogSummary summary;
    ProblemSet problems;
    CompilerStops stops;

private:
    void takeText(const QString& text) {
        const QStringView view(text);
        qsizetype from = 0;
        for (qsizetype lf = view.indexOf(QLatin1Char('\n')); lf >= 0;
             lf = view.indexOf(QLatin1Char('\n'), from)) {
            if (m_line.isEmpty()) {
                takeLine(view.mid(from, lf - from));
            } else {
                keep(view.mid(from, lf - from));
                takeLine(m_line);
                m_line.clear();
            }
            from = lf + 1;
        }
        keep(view.mid(from));
    }
    void keep(QStringView part) { m_line += part.first(qMin(part.size(), MaxLineChars - m_line.size())); }

    void takeLine(QStringView line) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (m_resolver) {
            if (const std::optional<ProblemLine> problem = readProblemLine(line))
                problems.add(m_resolver->resolve(*problem));
        }
        stops.addLine(line);
        if (!m_summaryDone)
            summarize(line);
    }

    void summarize(QStringView line) {
        switch (classify(line)) {
        case LineKind::Success:
            summary.succeeded = true;
            summary.messages.append(QStringLiteral("Compiling was successful! Warnings: %1, Errors: %2")
                                        .arg(summary.warnings)
                                        .arg(summary.errors));
            m_summaryDone = true;
            break;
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

    platform::StreamDecoder m_decoder;
    QString m_line; // the line not ended yet, at most MaxLineChars of it
    ProblemResolver* m_resolver;
    bool m_summaryDone = false; // the summary ends at the success line
};

} // namespace

LogSummary summarizeLog(const QByteArray& logBytes) {
    LogReader reader;
    reader.add(logBytes);
    reader.finish();
    return reader.summary;
}

LogReading readRunLog(const RunLogSearch& search) {
    LogReading reading;
    const QString& directory = search.directory;
    if (!platform::folderExists(directory))
        return reading;
    const QString logPath = runLogPath(search);
    if (!platform::fileExists(logPath))
        return reading;
    if (!writtenSince(logPath, search.started, search.before)) {
        reading.stalePath = platform::nativePath(logPath);
        return reading;
    }
    // Piece by piece: a log may be as long as the compiler's output
    ProblemResolver resolver(search.compilerFolder, search.linked);
    LogReader reader(&resolver);
    bool empty = true;
    const platform::ReadResult log = platform::readFileInPieces(logPath, [&](QByteArrayView piece) {
        empty = false;
        reader.add(piece);
    });
    if (!log.ok || empty)
        return reading;
    reader.finish();
    reading.path = platform::nativePath(logPath);
    reading.inPreferenceFolder = logPath != systemLogPath(directory);
    reading.problems = reader.problems;
    reading.stops = reader.stops;
    reading.summary = reader.summary;
    return reading;
}
