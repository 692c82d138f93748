#pragma once

#include "compile/CompilerStops.h"
#include "compile/Problems.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>

// What UCC.log says of a compile.
struct LogSummary {
    QStringList messages;   // to show in this order: each failure line, then the success message
    QStringList failures;   // the failure lines among them, each without its "Log:"
    bool succeeded = false; // a success line was read
    qint64 warnings = 0;    // counted up to the success line
    qint64 errors = 0;
};

// Reads a log's bytes by the log's line rules.
LogSummary summarizeLog(const QByteArray& logBytes);

// The log a run wrote, read.
struct LogReading {
    QString path;                    // native path of the log read, empty when none was
    bool inPreferenceFolder = false; // a native port's log in the user's preference folder
    QString stalePath;               // native path of the log found when the run wrote none: an earlier run's
    ProblemSet problems;             // of its problem lines, resolved from the compiler's folder
    CompilerStops stops;             // the compiler's own stops that its lines tell
    LogSummary summary;
};

// The stamps of the logs a run may write, by native path, taken just before its start.
using LogStamps = QHash<QString, platform::FileStamp>;

// Where a run's log may be.
struct RunLogSearch {
    QString directory;             // the game directory as typed
    QString compilerFolder;        // native, without a trailing separator; empty when unknown
    QString namedPreferenceFolder; // the one the compiler's output named, ending in "/"; empty when none
    QDateTime started;             // invalid: any log is taken
    LogStamps before;
    QList<platform::LinkedFolder> linked; // that the compiler's paths may lead through
};

// The logs a run of the compiler in compilerFolder for the game in directory may write (the System
// folder's, its game's preference folders', the compiler folder's), stamped as they are now.
LogStamps stampRunLogs(const QString& directory, const QString& compilerFolder);

// Finds the log that a run wrote and reads it: the one in the preference folder its output named,
// else the newest written during the run of its game's preference folders and the compiler's own
// folder, else the System folder's. A log stamped before the run is the run's only when its stamp
// changed, another when it was modified after the start.
LogReading readRunLog(const RunLogSearch& search);
