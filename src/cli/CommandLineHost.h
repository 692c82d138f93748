#pragma once

#include "compile/CompileHost.h"

// The command line's host of the compile commands: output to standard output as it arrives (or
// nowhere, when quiet), every question answered yes, and a game folder that another compile holds
// waited for (unless told not to) until it is free or the user stops the wait.
class CommandLineHost : public CompileHost {
public:
    explicit CommandLineHost(bool quiet = false, bool waitForGameFolder = true)
        : m_quiet(quiet), m_wait(waitForGameFolder) {}

    bool confirm(const Message& question) override;
    std::unique_ptr<OutputSink> openOutput() override;
    bool waitForGameFolder(platform::GameFolderLock& lock) override;
    // Ctrl+C, SIGTERM or SIGHUP came, or standard output lost its reader.
    bool stopRequested() const override;

    // Whether the compiler's output so far ended with a line break (or there was none).
    bool outputAtLineStart() const { return m_atLineStart; }
    bool quiet() const { return m_quiet; }

private:
    bool m_quiet;
    bool m_wait;
    bool m_atLineStart = true;
};

// "brevlon: " and the text on one line of standard error.
void printMessage(const QString& text);
