#pragma once

#include "platform/ExecutableCheck.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

// How a child's run ended: it never started (and why), or it exited with a code, or crashed or
// was killed.
struct ChildEnd {
    bool started = false;
    ProgramCheck startCheck; // when it did not start: the cause, whose lines() tell the user
    bool crashed = false;    // a crash or a signal, also killAll()'s
    int exitCode = 0;        // when it exited by itself
};

// A hidden child program whose standard output and error arrive joined in one stream, in the
// order written; it gets no standard input and works in the folder it is given. Driven by its
// signals: nothing here waits.
class ChildProcess : public QObject {
    Q_OBJECT

public:
    explicit ChildProcess(QObject* parent = nullptr);
    ~ChildProcess() override;

    // Starts the program named by the path text with the arguments ({"make", "ini=x.ini"}), each
    // handed over as one argument, without a shell, in the working folder (native; empty: the
    // program's own folder): a Windows executable runs through wine from PATH elsewhere (with
    // WINEDEBUG=-all unless the user set WINEDEBUG). started() may follow, and done() follows once,
    // before this returns when it is clear at once that nothing can start.
    void start(const QString& programPathText, const QStringList& arguments,
               const QString& workingFolder = QString());
    // A program with a window of its own, a game, shows it as it asks to; by default the child's
    // windows are hidden, as a compiler's console would be one. For the next start.
    void showWindows(bool shown) { m_showWindows = shown; }
    // The folder the child works in, native.
    QString workingFolder() const;

    // What the child has written so far; never waits.
    QByteArray readAll();

    // Ends the child and whatever it started; done() follows.
    void killAll();

signals:
    void started();
    void outputReady();
    // The run is over: it never started, or the child has exited, whatever it left running (a
    // background child of its own) has been ended as killAll() ends it, and everything it wrote
    // has been read or can be.
    void done(const platform::ChildEnd& end);

private:
    void notStarted(StartFailure failure);
    // Keeps hold of the child's tree: its process group, or on Windows a job that it joins.
    void holdTree();
    void endLeftovers();

    QProcess m_process;
    ProgramCheck m_check;
    bool m_showWindows = false;
#ifndef Q_OS_WIN
    qint64 m_group = 0; // the child's process group, which it leads, from its start to its end
#endif
#ifdef Q_OS_WIN
    void* m_job = nullptr;
    // The PROCESS_INFORMATION that QProcess handed CreateProcess for the child, while it runs.
    void* m_created = nullptr;
#endif
};

} // namespace platform
