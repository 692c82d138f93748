#pragma once

#include "compile/CommandResult.h"
#include "compile/CompileRequest.h"
#include "gamefiles/Installation.h"
#include "platform/FileStamp.h"
#include "platform/SourceLink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CompileHost;
namespace platform {
class GameFolderLock;
}

// A package the compile should build, with what the command saw of its file before the run.
struct PlannedPackage {
    QString fileName;      // "MyPkg.u", without any folder part
    QString baseName;      // "MyPkg"
    QStringList locations; // path texts of every place the compiler may write it, the System folder's first
    QString sourcesFolder; // path text of the folder holding its Classes, in the game or linked into it
    bool upToDate = false; // newer than what it is built from: kept, and not looked for after the run
    bool wasThere = false; // in one of them, before the command deleted it
    QList<platform::FileStamp> before; // of each location, just before the compiler starts
};

// The links into the game folder that a run's sources kept elsewhere need; each is removed when
// the holder goes, so the last copy of the plan to go takes them down.
using SourceLinks = std::vector<std::unique_ptr<platform::SourceLink>>;

// Everything a compile runs with, fixed before its compiler starts.
struct CompilePlan {
    CompileCommand command = CompileCommand::CompilePackage;
    std::shared_ptr<const FrontEndWords> words; // the request's: the summary speaks as its front end
    // The game folder as the command found it: its compiler (none when none was found), which runs
    // in its own folder and reads paths from there, and where its log and packages appear.
    modUCC::Installation installation;
    QStringList
        arguments;      // {"make"} or {"make", "ini=../System/brevlon.ini"}, each one argument of the child
    QString configName; // the bare name of the configuration named by the arguments; empty when none
    QString configuration; // its native path
    bool deleteOldPackage = false;
    bool addToEditPackages = false; // a package the configuration does not list was to be added
    QStringList deleted;            // native paths of the files deleted before the run
    QStringList written;            // native paths of the files written before the run
    QList<PlannedPackage> packages; // none for the plain make; in the order the compiler builds them
    QList<platform::LinkedFolder> linkedFolders; // where problem paths under a link are taken back to
    Message notStarted;                          // what a compiler that cannot be started gives
    QString consoleNote; // the console's first line when the configuration is not the one asked for
    // One compile at a time in a game folder: held from the choice of the configuration until the
    // run's summary is read.
    std::shared_ptr<platform::GameFolderLock> folderLock;
    // Held for the run; the job lets go when it ends. Declared after the lock, so that a plan that
    // ends without a run removes its links before it gives the lock back.
    std::shared_ptr<SourceLinks> links;
};

// The command up to its compiler, or its end.
struct Preparation {
    std::optional<CompilePlan> plan; // nothing when the command ends before the compiler
    CommandResult result;            // then: how it ended
    QString customIni;               // the custom configuration box's text afterwards
};

// The installation that the request's directory names, with the compiler it names outright,
// looked at now.
modUCC::Installation findInstallation(const CompileRequest& request);

// The folder holding a requested package's Classes: its own sources folder (a path text), else the
// game's folder of the package's name.
QString sourcesFolder(const modUCC::Installation& installation, const RequestedPackage& package);

// Checks the request, asks the host before a compile, takes the game folder's lock (through the
// host while another compile holds it), links sources kept elsewhere into the game folder, writes
// "brevlon.ini" as the request says, and, last, deletes the old packages (only those whose sources
// are there to build them again, and only when the compiler can start), and makes the plan of the
// run in the installation the request's directory names; or ends without a plan when every
// package is up to date and the request asks only for changes. Nothing is deleted when a step
// before fails or the configuration cannot list a package. Shows nothing itself.
Preparation prepareCompile(const CompileRequest& request, const modUCC::Installation& installation,
                           CompileHost& host);
