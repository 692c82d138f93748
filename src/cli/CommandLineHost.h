#pragma once

#include "compile/CompileHost.h"

// The command line's host of the compile commands: output to standard output as it arrives, every
// question answered yes.
class CommandLineHost : public CompileHost {
public:
    bool confirm(const Message& question) override;
    std::unique_ptr<OutputSink> openOutput() override;

    // Whether the compiler's output so far ended with a line break (or there was none).
    bool outputAtLineStart() const { return m_atLineStart; }

private:
    bool m_atLineStart = true;
};

// "brevlon: " and the text on one line of standard error.
void printMessage(const QString& text);
