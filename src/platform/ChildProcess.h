#pragma once

#include "platform/ExecutableCheck.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace platform {

// A hidden child program whose standard output and error arrive joined in one stream, in the
// order written; it gets no standard input. On Windows it works in the program's current folder,
// elsewhere in its own folder.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program named by the path text with the command line (" make ini=x.ini"): on
    // Windows the line goes to the child unchanged; elsewhere it is split at blanks into
    // arguments, a Windows executable runs through wine from PATH (with WINEDEBUG=-all unless the
    // user set WINEDEBUG), and a missing "ucc.exe" is replaced by the native "ucc-bin" beside it
    // or, failing that, in the "System64" folder next to its folder. False when nothing could be
    // started; startFailure() then says why.
    bool start(const QString& programPathText, const QString& commandLine);
    StartFailure startFailure() const { return m_check.failure; }
    // The program file's check, whose text() tells the user why it did not start.
    const ProgramCheck& startCheck() const { return m_check; }
    // The folder the child works in, native.
    QString workingFolder() const;

    // What the child has written so far, at most maxBytes of it; never waits.
    QByteArray read(qsizetype maxBytes);

    // The child has exited and everything it wrote has been read.
    bool atEnd() const;

    // Processes window events until the child writes or exits, or maxMsecs have passed.
    void waitForOutput(int maxMsecs);

    // Ends the child and whatever it started, and waits until it is gone.
    void killAll();

private:
    bool fail(StartFailure failure);

    QProcess m_process;
    ProgramCheck m_check;
#ifdef Q_OS_WIN
    void* m_job = nullptr;
#endif
};

} // namespace platform
