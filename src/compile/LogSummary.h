#pragma once

#include "compile/CompilerStops.h"
#include "compile/Problems.h"
#include "gamefiles/Installation.h"
#include "platform/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>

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
    bool empty = false;              // the run wrote the log, but not a byte of it
    bool inPreferenceFolder = false; // a native port's log in the user's preference folder
    QString stalePath;               // native path of the log found when the run wrote none: an earlier run's
    // Its problems, resolved from the compiler's folder: those of its problem lines, then the
    // errors and warnings it counts on lines that name no line of a source
    ProblemSet problems;
    QStringList packagesReached; // the packages whose heading it holds, each once, in its order
    CompilerStops stops;         // the compiler's own stops that its lines tell
    LogSummary summary;
};

// The stamps of the logs a run may write, by native path, taken just before its start.
using LogStamps = QHash<QString, platform::FileStamp>;

// Where a run's log may be.
struct RunLogSearch {
    modUCC::Installation installation; // the game's, with the compiler that ran
    QString namedPreferenceFolder;     // the one the compiler's output named, ending in "/"; empty when none
    LogStamps before;
    std::function<bool()> stopRequested; // asked between the pieces of a long log: true reads no further
    // Where the problems' paths are read from, and the links they may lead through
    QString workingFolder;
    QList<platform::LinkedFolder> linked;
};

// The logs a run of the installation's compiler may write (the System folder's, the compiler
// folder's, and the preference folders of every game, as a port may name any of them), stamped as
// they are now.
LogStamps stampRunLogs(const modUCC::Installation& installation);

// Finds the log that a run wrote and reads it: the one in the preference folder its output named,
// else the newest written during the run of its game's preference folders and the compiler's own
// folder, else the System folder's. A log is the run's when its stamp changed since before the
// run, never by its time against the clock: file systems stamp times from a coarse clock. A log in
// a folder that was not stamped (one only the output named) is the run's, as the compiler said.
LogReading readRunLog(const RunLogSearch& search);
