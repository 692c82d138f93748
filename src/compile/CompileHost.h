#pragma once

#include "compile/OutputSink.h"

#include <memory>

struct Message;
namespace platform {
class GameFolderLock;
}

// What a compile command needs of the front end that runs it, beyond the request it was given: the
// question before a compile and a place for the compiler's output. The window and the command line
// each have one; the front end shows the result's messages itself.
class CompileHost {
public:
    virtual ~CompileHost() = default;

    // Asks before a compile (Yes and No); the window asks the user, the command line answers yes.
    virtual bool confirm(const Message& question) = 0;
    // A run's output begins (the window clears its console box); the sink lives for that run.
    virtual std::unique_ptr<OutputSink> openOutput() = 0;
    // Another compile holds the game folder: true once this one holds it after all. The command
    // line waits for it, saying so once, unless told not to; by default nothing waits, and the
    // compile starts nothing.
    virtual bool waitForGameFolder(platform::GameFolderLock& lock);
    // Whether the user asked the command to stop (Ctrl+C, a signal) since it began: a compiler not
    // started yet is not started, and a run whose summary is being read ends as stopped. By
    // default nobody can ask.
    virtual bool stopRequested() const;
};
