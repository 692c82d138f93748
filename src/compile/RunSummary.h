#pragma once

#include "compile/CommandResult.h"
#include "compile/LogSummary.h"
#include "platform/FileStamp.h"

#include <QList>
#include <functional>

struct CompilePlan;
struct RunRecord;

// What the files say after a run: its log, and each planned package as the run left it.
struct RunFiles {
    struct Package {
        bool rebuilt = false; // a location holds the file, not empty, and its stamp changed during the run
        bool empty = false;   // none did, but one was written during the run and left empty
        bool listed = false;  // an uncommented EditPackages entry of the configuration names it
    };
    LogReading log;
    QList<Package> packages; // one for each planned package
    QByteArray configText;   // the configuration, when a package it does not list was to be added
};

// Reads what the summary needs of the files after the run; stopRequested, when given, is asked
// while a long log is read, and true leaves the rest unread.
RunFiles readRunFiles(const CompilePlan& plan, const RunRecord& run,
                      const std::function<bool()>& stopRequested = {});

// The command's result from its plan, what the job kept of the run, and the files after it.
CommandResult summarizeRun(const CompilePlan& plan, const RunRecord& run, const RunFiles& files);
