#pragma once

#include "compile/CommandResult.h"
#include "compile/CompilePlan.h"
#include "compile/WatchRuns.h"
#include "platform/Interrupts.h"
#include "platform/SourceWatcher.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class CompileHost;
class CompileJob;

// Compiles once, then again whenever the sources change (after their quiet time), one run at a
// time, until Ctrl+C; a run that Ctrl+C interrupts is stopped with everything its compiler started.
class WatchLoop : public QObject {
    Q_OBJECT

public:
    // Prepares the next run, as the command does for a single compile.
    using Prepare = std::function<Preparation()>;
    // Told how each run ended (or why it compiled nothing); false ends the watch.
    using RunEnded = std::function<bool(const CommandResult& result)>;

    WatchLoop(CompileHost& host, Prepare prepare, RunEnded runEnded);

    // Watches the folders (path texts) and runs under the program's event loop until the watch
    // ends. True when Ctrl+C ended it.
    bool exec(const QStringList& folders);

private:
    void sourcesChanged();
    void startRun();
    void runEnded(const CommandResult& result);
    void interrupt();
    void sayWatchLimit(const QString& explanation, const QString& command);
    void end();

    CompileHost& m_host;
    Prepare m_prepare;
    RunEnded m_runEnded;
    platform::SourceWatcher m_watcher;
    WatchRuns m_runs;
    platform::InterruptNotifier m_interrupts;
    QPointer<CompileJob> m_job;
    bool m_interrupted = false;
    bool m_ended = false;
};
