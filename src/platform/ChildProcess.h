#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace platform {

// A hidden child program whose standard output and error arrive joined in one stream, in the
// order written; it gets no standard input and works in the program's current folder.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program named by the path text with the command line (" make ini=x.ini"): on
    // Windows the line goes to the child unchanged; elsewhere it is split at blanks into
    // arguments, a Windows executable runs through wine from PATH, and a missing "ucc.exe" is
    // replaced by the native "ucc-bin" beside it. False when nothing could be started.
    bool start(const QString& programPathText, const QString& commandLine);

    // What the child has written so far, at most maxBytes of it; never waits.
    QByteArray read(qsizetype maxBytes);

    // The child has exited and everything it wrote has been read.
    bool atEnd() const;

    // Processes window events until the child writes or exits, or maxMsecs have passed.
    void waitForOutput(int maxMsecs);

    // Ends the child and whatever it started, and waits until it is gone.
    void killAll();

private:
    QProcess m_process;
#ifdef Q_OS_WIN
    void* m_job = nullptr;
#endif
};

} // namespace platform
