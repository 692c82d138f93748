#pragma once

#include "platform/MessageBoxes.h"

#include <QString>
#include <memory>

// Where one run's compiler output goes as it arrives: the window's console box, or standard output.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const QString& text) = 0;
    // Shows what waits when it is due; the window shows output once per screen frame.
    virtual void updateIfDue() {}
    // How long until the next update is due: 0 when due now, -1 when nothing waits to be shown.
    virtual int msecsUntilDue() const { return -1; }
    // The run's output has ended: everything held back goes out now.
    virtual void finish() = 0;
};

// What the compile commands need of the front end that runs them: the fields, the output, the
// messages, the confirmation question and LastError. The window and the command line each have one.
class CompileHost {
public:
    virtual ~CompileHost() = default;

    virtual QString directoryText() const = 0; // TxtDirectory
    virtual QString iniText() const = 0;       // TxtINI
    virtual void setIniText(const QString& text) = 0;
    virtual QString packageText() const = 0;      // TxtCustomU
    virtual bool deleteChecked() const = 0;       // chkDelete
    virtual bool editPackagesChecked() const = 0; // chkEditPackages
    virtual bool compiling() const = 0;
    virtual void setCompiling(bool compiling) = 0;

    // A run's output begins (the window clears its console box); the sink lives for that run.
    virtual std::unique_ptr<OutputSink> openOutput() = 0;
    virtual void showMessage(const platform::MessageRequest& message) = 0;
    // Asks before a compile; the window asks the user, the command line answers yes.
    virtual bool confirm(const QString& text, const QString& caption) = 0;
    virtual void setLastError(const QString& text) = 0;
    // True once the user asked to stop (closed the window, Stop, Ctrl+C): a run ends its compiler
    // and no summary follows.
    virtual bool stopRequested() const = 0;

    // Shorthand for an OK box.
    void showMessage(const QString& text, platform::MessageIcon icon = platform::MessageIcon::None,
                     const QString& caption = platform::applicationTitle()) {
        showMessage(platform::MessageRequest{text, platform::MessageButtons::Ok, icon, caption});
    }
};
