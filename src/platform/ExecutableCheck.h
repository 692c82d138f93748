#pragma once

#include "platform/Machine.h"

#include <QString>
#include <QStringList>

namespace platform {

// Why a start failed: no program file, no wine on PATH for a Windows executable, a wine that
// cannot run the 32-bit Windows executable, a file without its run permission, a program for
// another processor, or a program whose loader (its system's libraries) is missing.
enum class StartFailure {
    None,
    NoProgram,
    NoWine,
    Wine32Missing,
    NotExecutable,
    OtherArchitecture,
    MissingLoader
};

// What starting a program file takes on this machine, or why it cannot start.
struct ProgramCheck {
    StartFailure failure = StartFailure::None;
    QString file;                // the program file, native
    QString wine;                // the wine that runs a Windows executable; empty for a native program
    QString programArchitecture; // the processor the program is for, when it is a Linux program
    QString machineArchitecture; // this machine's processor
    QString loader;              // the program loader a Linux program names

    bool ok() const { return failure == StartFailure::None; }
    bool throughWine() const { return !wine.isEmpty(); }
    // The cause in a sentence or two, for a message box or one line of standard error.
    QString summary() const;
    // The commands that mend it, one a line, each ready to paste into a shell; empty when none does.
    QStringList commands() const;
    // The summary and, when commands mend it, an empty line and a line saying what they do.
    QStringList explanation() const;
    // The explanation and the commands: for a box.
    QStringList lines() const { return explanation() + commands(); }
    QString text() const { return lines().join(QLatin1Char('\n')); }
};

// Whether the program file the path text names is a Windows executable ("MZ"), which runs through
// wine here; never on Windows.
bool needsWine(const QString& pathText);

// Looks at the program file (its first bytes and its permissions) as the machine would start it:
// a Windows executable ("MZ") through wine from PATH, anything else as a program of this machine.
// On Windows only the file's existence is looked at.
ProgramCheck checkProgram(const QString& file, Machine machine = runningMachine());

// checkProgram for the program file a path text names, as a start would find it; NoProgram when
// the text names no regular file.
ProgramCheck checkProgramAt(const QString& programPathText);

} // namespace platform
