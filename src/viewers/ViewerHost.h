#pragma once

#include "gamefiles/Installation.h"

#include <QString>

// What the log viewer commands and the package list window need of the main window.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;

    // The installation the UT Directory field names, looked at now.
    virtual modUCC::Installation installation() const = 0;
    virtual QString iniText() const = 0;     // the Custom Configuration File field
    virtual QString logListText() const = 0; // the current text of the Available Logs list
    virtual void setSelectedLog(const QString& name) = 0;
    // The log the last compile read when a native port wrote it outside the System folder; empty
    // otherwise.
    virtual QString portLogPath() const = 0;
};
