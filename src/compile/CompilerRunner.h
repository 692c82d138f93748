#pragma once

#include "platform/FileStamp.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class CompileHost;

// How a run of the compiler went.
struct RunResult {
    enum class Status {
        NotStarted, // nothing was started and nothing else happened
        Finished,   // the compiler's output ended
        Stopped,    // the user stopped the run; the compiler and what it started were ended
    };
    Status status = Status::NotStarted;
    QString output;                                 // everything the compiler wrote, decoded
    QDateTime started;                              // just before the compiler was started
    QHash<QString, platform::FileStamp> logsBefore; // the logs it may write, by native path, stamped then
    QString workingFolder;                          // the compiler's working folder, native
    QString whyNotStarted; // when it did not start and the reason is worth telling: the words for it
};

// Runs the program hidden with the command line, its output and error streaming into the host's
// output as they arrive. Returns when the output has ended or the host asked to stop.
RunResult RunAndCapture(CompileHost& host, const QString& programPath, const QString& commandLine);
