#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starting a viewer program without waiting for it; tests record the start instead.
namespace platform {

// How the started program's first window opens, where the system lets the starter say (Windows).
enum class StartedWindow { Normal, Maximised };

// Told how a program that started then failed: "exited with status 4", "crashed".
using StartedProgramFailed = std::function<void(const QString& how)>;

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts program with its arguments, each handed over as one argument (no shell); false when
    // it could not be started. A program that fails later is told to failed, when given.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               StartedWindow window = StartedWindow::Normal,
                               StartedProgramFailed failed = {}) = 0;
};

ProgramStarter& programStarter();
void installProgramStarter(ProgramStarter* starter);

// The real starter: the program keeps running when Brevlon ends, and one that exits with an error
// status or crashes says so in a box, unless the caller asked to be told instead. On Windows a bare
// name is looked up through PATH and PATHEXT and a batch file runs through cmd.exe, unless
// startRefusal() stands in the way.
class DetachedProgramStarter : public ProgramStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       StartedWindow window = StartedWindow::Normal,
                       StartedProgramFailed failed = {}) override;
};

// Why the starter does not start program with these arguments, for a box; empty when nothing stands
// in the way (always outside Windows, where no command interpreter is involved).
QString startRefusal(const QString& program, const QStringList& arguments);

// Why the batch file (its native path) is not run through cmd.exe with these arguments: cmd.exe
// would alter a character of its path or of an argument even inside quotes ("%" and "!" expand
// variables, a quote ends the quoting, a control character ends or cuts the line). Empty when none
// holds one: "&", "|", "<", ">", "^" and parentheses stay as they are inside quotes.
QString cmdExeRefusal(const QString& batchFile, const QStringList& arguments);

// The arguments of a command line split as a shell would split it (blanks, quotes), without
// running a shell.
QStringList splitCommandLine(const QString& commandLine);

// The full path of an executable found on PATH, or empty.
QString findOnPath(const QString& programName);

// The program that shows a text file such as a log: Notepad on Windows, the desktop's opener
// (xdg-open) elsewhere; empty when it is missing.
QString textViewerProgram();

} // namespace platform
