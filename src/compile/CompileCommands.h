#pragma once

#include "compile/LogSummary.h"
#include "compile/Problems.h"

#include <QList>
#include <QString>

class CompileHost;

// How a compile command ended, for the front ends.
struct CommandResult {
    enum class Status {
        Compiled, // the log reports success without errors
        Failed,   // the compiler reported errors or a failure, gave no success line, or skipped the package
        NotCompiled, // nothing was compiled: bad input, no directory, no compiler, files not usable, or No
        Stopped,     // the user stopped the run
    };
    Status status = Status::NotCompiled;
    QString configuration; // native path of the configuration named on the command line, if any
    LogReading log;
    QList<Problem> problems;
};

// "Compile File": compiles the package named in the package box.
CommandResult CompilePackage(CompileHost& host);

// "Run default UCC Make": the game's compiler with the plain make command.
CommandResult RunDefaultMake(CompileHost& host);
