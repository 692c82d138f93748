#include "compile/LogSummary.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/FileStamp.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <QSet>
#include <optional>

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
QString systemLogPath(const modUCC::Installation& installation) {
    const QString& directory = installation.typed();
    const QChar separator = modUCC::directorySeparator(directory);
    return modUCC::appendSystemFolder(directory.endsWith(separator) ? directory : directory + separator) +
           QStringLiteral("UCC.log");
}

// Whether a log is there and changed since its stamp of just before the run; nothing for one there
// that was not stamped.
std::optional<bool> changedSinceStamp(const QString& path, const LogStamps& before) {
    if (!platform::fileExists(path))
        return false;
    const auto stamp = before.constFind(platform::nativePath(path));
    if (stamp == before.cend())
        return std::nullopt;
    return platform::changedSince(*stamp, path);
}

// A log stamped just before the run is this run's when its stamp changed; one in a folder only the
// output named is, as the compiler said it writes there.
bool writtenDuringRun(const QString& path, const LogStamps& before) {
    return changedSinceStamp(path, before).value_or(true);
}

// The log this run wrote: the one in the preference folder its output names (when there is one
// there, written now or left by an earlier run), else the newest of the other places written since
// the start, else the System folder's.
QString runLogPath(const RunLogSearch& search) {
    const QString& named = search.namedPreferenceFolder;
    if (!named.isEmpty() && platform::fileExists(named + QStringLiteral("UCC.log")))
        return named + QStringLiteral("UCC.log");
    QString newest;
    for (const QString& folder : search.installation.otherLogFolders()) {
        const QString log = folder + QStringLiteral("UCC.log");
        if (changedSinceStamp(log, search.before).value_or(false) &&
            (newest.isEmpty() || platform::fileModified(log) > platform::fileModified(newest)))
            newest = log;
    }
    return newest.isEmpty() ? systemLogPath(search.installation) : newest;
}

} // namespace

LogStamps stampRunLogs(const modUCC::Installation& installation) {
    QStringList logs{systemLogPath(installation)};
    QStringList folders = installation.otherLogFolders() + modUCC::everyPreferenceFolder();
    // The game's own preference folders are among every game's
    folders.removeDuplicates();
    for (const QString& folder : std::as_const(folders))
        logs.append(folder + QStringLiteral("UCC.log"));
    LogStamps stamps;
    for (const QString& log : logs) {
        bool missing = false;
        const QString native = platform::nativePath(log, &missing);
        // Nothing is there to stamp where the way to it is missing.
        stamps.insert(native, missing ? platform::FileStamp() : platform::stampFile(native));
    }
    return stamps;
}

namespace {

// No line that the summary reads is longer; the rest of a longer one is not read, so that memory
// stays bounded whatever the log holds.
constexpr qsizetype MaxLineChars = 1024 * 1024;
// The texts of unplaced problems told apart; beyond, each is counted as it comes.
constexpr qsizetype MaxUnplacedKeys = 512 * 1024;

// The package a heading line names: "-----MyPkg - Release-----", which the compiler writes as it
// reaches each package it makes, after the log's own "Heading: " where it writes one.
QString headedPackage(QStringView line) {
    static const QLatin1String rule("---");
    if (!line.endsWith(rule))
        return {};
    if (const qsizetype colon = line.indexOf(QLatin1String(": ")); colon > 0 && !line.startsWith(rule))
        line = line.sliced(colon + 2);
    if (!line.startsWith(rule))
        return {};
    while (line.startsWith(u'-'))
        line = line.sliced(1);
    while (line.endsWith(u'-'))
        line.chop(1);
    line = line.trimmed();
    for (const QLatin1String build : {QLatin1String(" - Release"), QLatin1String(" - Debug")}) {
        if (line.endsWith(build) && line.size() > build.size())
            return line.chopped(build.size()).trimmed().toString();
    }
    return {};
}

// Reads a log piece by piece: its summary, and with a resolver the problems its lines name.
class LogReader {
public:
    LogReader() = default;
    // The problems go through the resolver; those without a source line are placed in the log.
    LogReader(ProblemResolver* resolver, const QString& logFile) : m_resolver(resolver), m_logFile(logFile) {}
    void add(QByteArrayView bytes) { takeText(m_decoder.decode(bytes)); }
    void finish() {
        takeText(m_decoder.finish());
        takeLine(m_line);
        m_line.clear();
    }

    LogSummary summary;
    ProblemSet problems;
    ProblemSet unplacedProblems;
    QStringList packagesReached;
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
        ++m_lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const std::optional<ProblemLine> problem = readProblemLine(line);
        const bool problemLine = problem.has_value();
        if (problem && m_resolver)
            problems.add(m_resolver->resolve(*problem));
        // Each once: a long log may repeat a heading as often as it likes
        if (const QString package = headedPackage(line);
            !package.isEmpty() && !packagesReached.contains(package, Qt::CaseInsensitive))
            packagesReached.append(package);
        stops.addLine(line);
        if (!m_summaryDone)
            summarize(line, problemLine);
    }

    // A counted error or warning that names no source line is a problem too, each text once.
    void keepUnplaced(QStringView line, Problem::Severity severity) {
        if (!m_resolver)
            return;
        const UnplacedProblemLine unplaced = readUnplacedProblemLine(line, severity, m_lineNumber);
        // The text's key, not the text: a long log may hold any number of them
        const size_t key = qHashMulti(0, int(severity), unplaced.pathText, unplaced.text);
        if (m_seenUnplaced.contains(key))
            return;
        if (m_seenUnplaced.size() < MaxUnplacedKeys)
            m_seenUnplaced.insert(key);
        unplacedProblems.add(m_resolver->placeInLog(unplaced, m_logFile));
    }

    void summarize(QStringView line, bool problemLine) {
        const LineKind kind = classify(line);
        if (!problemLine && (kind == LineKind::Warning || kind == LineKind::Error))
            keepUnplaced(line,
                         kind == LineKind::Error ? Problem::Severity::Error : Problem::Severity::Warning);
        switch (kind) {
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
    qsizetype m_lineNumber = 0;
    ProblemResolver* m_resolver = nullptr;
    QString m_logFile;
    QSet<size_t> m_seenUnplaced;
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
    if (!platform::folderExists(search.installation.folder()))
        return reading;
    const QString logPath = runLogPath(search);
    if (!platform::fileExists(logPath))
        return reading;
    if (!writtenDuringRun(logPath, search.before)) {
        reading.stalePath = platform::nativePath(logPath);
        return reading;
    }
    // Piece by piece: a log may be as long as the compiler's output
    ProblemResolver resolver(search.workingFolder, search.linked);
    LogReader reader(&resolver, platform::nativePath(logPath));
    bool empty = true;
    const platform::ReadResult log = platform::readFileInPieces(logPath, [&](QByteArrayView piece) {
        empty = false;
        reader.add(piece);
        return !search.stopRequested || !search.stopRequested();
    });
    reading.empty = log.ok && empty;
    if (!log.ok || empty)
        return reading;
    reader.finish();
    reading.path = platform::nativePath(logPath);
    reading.inPreferenceFolder = logPath != systemLogPath(search.installation);
    reading.problems = collectProblems(reader.problems, reader.unplacedProblems);
    reading.packagesReached = reader.packagesReached;
    reading.stops = reader.stops;
    reading.summary = reader.summary;
    return reading;
}
