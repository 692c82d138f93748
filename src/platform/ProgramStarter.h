#pragma once

#include <QString>
#include <QStringList>

// Starting a viewer program without waiting for it; tests record the start instead.
namespace platform {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts program with its arguments, each handed over as one argument (no shell); false when
    // it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

ProgramStarter& programStarter();
void installProgramStarter(ProgramStarter* starter);

// The real starter: the program keeps running when Brevlon ends, and one that exits with an error
// status or crashes says so in a box. On Windows a bare name is looked up through PATH and PATHEXT
// and a batch file runs through cmd.exe.
class DetachedProgramStarter : public ProgramStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// The arguments of a command line split as a shell would split it (blanks, quotes), without
// running a shell.
QStringList splitCommandLine(const QString& commandLine);

// The full path of an executable found on PATH, or empty.
QString findOnPath(const QString& programName);

// The program that shows a text file such as a log: Notepad on Windows, the desktop's opener
// (xdg-open) elsewhere; empty when it is missing.
QString textViewerProgram();

} // namespace platform
