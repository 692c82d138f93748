#pragma once

#include "gamefiles/Installation.h"

#include <QString>

// What the log viewer commands and the package list window need of the main window.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;

    // The installation TxtDirectory names, looked at now.
    virtual modUCC::Installation installation() const = 0;
    virtual QString iniText() const = 0;     // TxtINI
    virtual QString logListText() const = 0; // the current text of cmbLogs
    virtual void setSelectedLog(const QString& name) = 0;
    // The log the last compile read when a native port wrote it outside the System folder; empty
    // otherwise.
    virtual QString portLogPath() const = 0;
};
