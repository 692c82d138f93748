#pragma once

#include "compile/CommandResult.h"
#include "compile/CompileRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CompileHost;

// A package the compile should build, with what the command saw of its file before the run.
struct PlannedPackage {
    QString fileName;         // "MyPkg.u", without any folder part
    QString baseName;         // "MyPkg"
    QString path;             // path text of the file in the System folder
    bool wasThere = false;    // before the command deleted it
    QDateTime modifiedBefore; // just before the compiler starts; invalid when there is none
};

// Everything a compile runs with, fixed before its compiler starts.
struct CompilePlan {
    CompileCommand command = CompileCommand::CompilePackage;
    QString directory;     // as typed: the log is found from it
    QString systemFolder;  // path text ending with its separator
    QString program;       // path text of the compiler
    QStringList arguments; // {"make"} or {"make", "ini=brevlon.ini"}, each one argument of the child
    QString configName;    // the bare name of the configuration named by the arguments; empty when none
    QString configuration; // its native path
    bool deleteOldPackage = false;
    QStringList deleted;            // native paths of the files deleted before the run
    QStringList written;            // native paths of the files written before the run
    QList<PlannedPackage> packages; // none for the plain make
    Message notStarted;             // what a compiler that cannot be started gives
};

// The command up to its compiler, or its end.
struct Preparation {
    std::optional<CompilePlan> plan; // nothing when the command ends before the compiler
    CommandResult result;            // then: how it ended
    QString customIni;               // the custom configuration box's text afterwards
};

// Checks the request, asks the host before a compile, deletes the old package and writes
// "brevlon.ini" as the request says, and makes the plan of the run. Shows nothing itself.
Preparation prepareCompile(const CompileRequest& request, CompileHost& host);
