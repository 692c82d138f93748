#pragma once

#include "compile/CompileHost.h"

// The command line's host of the compile commands: output to standard output as it arrives (or
// nowhere, when quiet), every question answered yes.
class CommandLineHost : public CompileHost {
public:
    explicit CommandLineHost(bool quiet = false) : m_quiet(quiet) {}

    bool confirm(const Message& question) override;
    std::unique_ptr<OutputSink> openOutput() override;

    // Whether the compiler's output so far ended with a line break (or there was none).
    bool outputAtLineStart() const { return m_atLineStart; }
    bool quiet() const { return m_quiet; }

private:
    bool m_quiet;
    bool m_atLineStart = true;
};

// "brevlon: " and the text on one line of standard error.
void printMessage(const QString& text);
