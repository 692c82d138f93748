#pragma once

#include "compile/CommandResult.h"
#include "compile/CompileRequest.h"
#include "compile/CompilerStops.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class FrontEndWords;

namespace modUCC {
class Installation;
}

// What the run command reads of its front end: the game, or its dedicated server, started with a
// URL ("DM-Rankin?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator").
struct RunRequest {
    std::shared_ptr<const FrontEndWords> words; // the front end's own words in the messages
    QString directory;                          // the game folder, as typed
    QString url;                                // empty: the game starts as it does by itself
    bool server = false;
    QString compiler;                 // a compiler named outright (path text), which runs the server
    QList<RequestedPackage> packages; // those with their sources kept outside the game say where

    // The installation that the directory names, with the compiler named outright, looked at now.
    modUCC::Installation installation() const;
};

// Everything a run starts with, fixed before its program starts.
struct RunPlan {
    QString gameFolder;       // native, ending with its separator
    QString program;          // native
    QString workingFolder;    // native: the program's own folder
    QStringList arguments;    // {url}, or {"server", url}
    bool showsWindow = false; // the game's own program, whose window is to be seen; not the server
    // Where the program may write its log (path texts), its own folder's first: the run follows
    // the one written after its start.
    QStringList logs;
    QHash<QString, QString> outsideSources; // package name to its sources kept outside the game
    Message notStarted;                     // what a program that cannot be started gives
};

// How a run ended, for the front ends to show.
struct RunResult {
    enum class Status {
        Ended,      // the program exited with status 0
        Failed,     // it exited with another status, or crashed
        NotStarted, // nothing was started: no game folder, no program, no URL for a server
        Stopped,    // the user stopped it; it and everything it started were ended
    };
    Status status = Status::NotStarted;
    QList<Message> messages;
    QString lastError;
    CompilerExit exit;
    QStringList countLines; // each warning with its count, the most frequent first (WarningRepeats)
};

struct RunPreparation {
    std::optional<RunPlan> plan; // nothing when the run ends before its program
    RunResult result;            // then: why
};

// The program of the request in the installation (that of the request's directory and compiler):
// the game's own, or for the server the game's compiler given "server" and the URL; and where it
// will write its log. Starts nothing and shows nothing.
RunPreparation prepareRun(const RunRequest& request, const modUCC::Installation& installation);
