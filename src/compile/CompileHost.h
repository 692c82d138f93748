#pragma once

#include <QString>

class QPlainTextEdit;

// What the compile commands, the runner and the log summary need of the main window.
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
    virtual QPlainTextEdit* consoleBox() = 0; // TxtOutput
    // True once the user closed the main window: a run stops its compiler and skips the summary.
    virtual bool closeRequested() const = 0;
};
