#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

class CompileHost;
struct RunResult;

// What UCC.log says of a compile.
struct LogSummary {
    QStringList messages;   // to show in this order: each failure line, then the success message
    QStringList failures;   // the failure lines among them, each without its "Log:"
    bool succeeded = false; // a success line was read
    qint64 warnings = 0;    // counted up to the success line
    qint64 errors = 0;
};

// Reads a log's bytes by the log's line rules.
LogSummary SummarizeLog(const QByteArray& logBytes);

// The log a run was summarised from.
struct LogReading {
    QString path;                    // native path of the log read, empty when none was
    bool inPreferenceFolder = false; // a native port's log in the user's preference folder
    QString text;                    // its decoded text
    LogSummary summary;
};

// The logs a run of the compiler for the game in directory may write (the System folder's, those of
// the game's preference folders), by native path, stamped as they are now.
QHash<QString, platform::FileStamp> StampRunLogs(const QString& directory);

// Finds the log that the run wrote, summarises it and shows the result through the host: its
// messages one after the other (a failure line also becomes LastError), or, when the log there was
// not written during the run, a message saying so. A log stamped before the run counts as written
// when its stamp changed, another when it was modified after the start; without a run start time
// any log is taken.
LogReading ReadLog(CompileHost& host, const RunResult& run);
