#pragma once

#include "compile/OutputSink.h"

#include <memory>

struct Message;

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
};
