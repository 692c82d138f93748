#pragma once

#include <QByteArray>
#include <QDateTime>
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
    QString text;                    // its decoded text
    LogSummary summary;
};

// Finds the log that a run in the game directory wrote and reads it: a native port's in its
// preference folder (the one its output named, else the newest known one written since the start),
// else the System folder's. Without a start time any log is taken.
LogReading readRunLog(const QString& directory, const QString& namedPreferenceFolder,
                      const QDateTime& started);
