#pragma once

#include <QString>

// How the compiler's process ended, when that is known.
struct CompilerExit {
    bool known = false;
    bool crashed = false; // ended by a signal or a crash rather than by exiting
    int code = 0;
};

// The failure of a ucc make that ended without a "Success" or "Failure -" line: the compiler's
// own stop ("Critical: Can't find files matching ..\MyPkg\Classes\*.uc", other "Critical:" lines
// and "Exit: Executing UObject::StaticShutdownAfterError", "General protection fault", a crash's
// "History:"), or a non-zero exit status while the log says nothing. The text is "The compiler
// stopped: " and the compiler's line; for missing sources it adds the folder it expected,
// resolved from the compiler's working folder. Empty when the run did not stop so.
QString CompilerStopText(const QString& logText, const QString& consoleText, const CompilerExit& exit,
                         const QString& workingFolder);
