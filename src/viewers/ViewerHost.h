#pragma once

#include <QString>

// What the log viewer commands and the package list window need of the main window.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;

    virtual QString directoryText() const = 0; // TxtDirectory
    virtual QString iniText() const = 0;       // TxtINI
    virtual QString logListText() const = 0;   // the current text of cmbLogs
    virtual void setSelectedLog(const QString& name) = 0;
    // The log the last compile read when a native port wrote it outside the System folder; empty
    // otherwise.
    virtual QString portLogPath() const = 0;
};
