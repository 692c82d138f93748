#pragma once

#include "compile/CommandResult.h"
#include "compile/LogSummary.h"

#include <QDateTime>
#include <QList>

struct CompilePlan;
struct RunRecord;

// What the files say after a run: its log, and each planned package as the run left it.
struct RunFiles {
    struct Package {
        QDateTime modified;  // invalid when there is none
        bool listed = false; // an uncommented EditPackages entry of the configuration names it
    };
    LogReading log;
    QList<Package> packages; // one for each planned package
};

// Reads what the summary needs of the files after the run.
RunFiles readRunFiles(const CompilePlan& plan, const RunRecord& run);

// The command's result from its plan, what the job kept of the run, and the files after it.
CommandResult summarizeRun(const CompilePlan& plan, const RunRecord& run, const RunFiles& files);
