#pragma once

#include "compile/CommandResult.h"
#include "compile/CompileRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CompileHost;
namespace platform {
class GameFolderLock;
}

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
    bool addToEditPackages = false; // a package the configuration does not list was to be added
    QStringList deleted;            // native paths of the files deleted before the run
    QStringList written;            // native paths of the files written before the run
    QList<PlannedPackage> packages; // none for the plain make
    Message notStarted;             // what a compiler that cannot be started gives
    // One compile at a time in a game folder: held from the choice of the configuration until the
    // run's summary is read.
    std::shared_ptr<platform::GameFolderLock> folderLock;
};

// The command up to its compiler, or its end.
struct Preparation {
    std::optional<CompilePlan> plan; // nothing when the command ends before the compiler
    CommandResult result;            // then: how it ended
    QString customIni;               // the custom configuration box's text afterwards
};

// Checks the request, asks the host before a compile, takes the game folder's lock (through the
// host while another compile holds it), deletes the old package and writes "brevlon.ini" as the
// request says, and makes the plan of the run. Shows nothing itself.
Preparation prepareCompile(const CompileRequest& request, CompileHost& host);
