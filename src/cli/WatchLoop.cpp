#include "cli/WatchLoop.h"

#include "cli/CommandLineHost.h"
#include "compile/CompileJob.h"
#include "platform/StandardStreams.h"

#include <QCoreApplication>
#include <QTimer>

WatchLoop::WatchLoop(CompileHost& host, Prepare prepare, RunEnded runEnded)
    : m_host(host), m_prepare(std::move(prepare)), m_runEnded(std::move(runEnded)) {
    connect(&m_watcher, &platform::SourceWatcher::changed, this, &WatchLoop::sourcesChanged);
    connect(&m_watcher, &platform::SourceWatcher::watchLimitReached, this, &WatchLoop::sayWatchLimit);
    connect(&m_interrupts, &platform::InterruptNotifier::interruptRequested, this, &WatchLoop::interrupt);
}

bool WatchLoop::exec(const QStringList& folders) {
    m_watcher.watch(folders);
    QTimer::singleShot(0, this, &WatchLoop::sourcesChanged);
    QCoreApplication::exec();
    return m_interrupted;
}

void WatchLoop::sourcesChanged() {
    if (m_runs.changed())
        startRun();
}

void WatchLoop::startRun() {
    Preparation preparation = m_prepare();
    if (!preparation.plan) {
        runEnded(preparation.result);
        return;
    }
    m_job = new CompileJob(std::move(*preparation.plan), m_host, this);
    connect(m_job, &CompileJob::finished, this, &WatchLoop::runEnded);
    m_watcher.runStarted();
    m_job->start();
}

void WatchLoop::runEnded(const CommandResult& result) {
    m_watcher.runEnded();
    if (m_job) {
        // Not deleted inside its own signal
        m_job->deleteLater();
        m_job = nullptr;
    }
    // Ctrl+C while the run prepared or its summary was read ends the watch as well
    m_interrupted = m_interrupted || platform::interruptRequested();
    if (!m_runEnded(result) || m_interrupted) {
        end();
        return;
    }
    // The next run starts from the event loop, so runs never nest
    if (m_runs.finished())
        QTimer::singleShot(0, this, &WatchLoop::startRun);
}

void WatchLoop::interrupt() {
    // The notice only wakes the loop; the request is the flag's
    if (!platform::interruptRequested() || m_interrupted || m_ended)
        return;
    m_interrupted = true;
    m_runs.stop();
    if (m_job && m_job->isRunning())
        m_job->stop(); // its end, reported as stopped, ends the watch
    else
        end();
}

void WatchLoop::end() {
    if (m_ended)
        return;
    m_ended = true;
    m_runs.stop();
    QCoreApplication::exit(0);
}

// Said whatever --quiet says, as changes may now be seen late.
void WatchLoop::sayWatchLimit(const QString& explanation, const QString& command) {
    printMessage(explanation);
    if (!command.isEmpty())
        platform::writeStandardError(command + QLatin1Char('\n'));
}
