#pragma once

#include "compile/CompileHost.h"

// The command line's host of the compile commands: fields from the options, output to standard
// output as it arrives, messages to standard error one a line, every question answered yes.
class CommandLineHost : public CompileHost {
public:
    QString directory;
    QString ini;
    QString package;
    bool deleteBox = true;
    bool editPackages = true;

    QString directoryText() const override { return directory; }
    QString iniText() const override { return ini; }
    void setIniText(const QString& text) override { ini = text; }
    QString packageText() const override { return package; }
    bool deleteChecked() const override { return deleteBox; }
    bool editPackagesChecked() const override { return editPackages; }
    bool compiling() const override { return m_compiling; }
    void setCompiling(bool compiling) override { m_compiling = compiling; }

    std::unique_ptr<OutputSink> openOutput() override;
    void showMessage(const platform::MessageRequest& message) override;
    using CompileHost::showMessage;
    bool confirm(const QString& text, const QString& caption) override;
    void setLastError(const QString& text) override { m_lastError = text; }
    bool stopRequested() const override;

    // Whether the compiler's output so far ended with a line break (or there was none).
    bool outputAtLineStart() const { return m_atLineStart; }

private:
    bool m_compiling = false;
    bool m_atLineStart = true;
    QString m_lastError;
};

// "brevlon: " and the message on one line of standard error.
void PrintMessage(const QString& text);
