#pragma once

#include "compile/ConsoleDecoder.h"
#include "compile/GameRun.h"
#include "compile/LogCopies.h"
#include "compile/ScriptWarnings.h"
#include "compile/WarningSources.h"
#include "platform/ChildProcess.h"
#include "platform/FileStamp.h"
#include "platform/FileTail.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class CompileHost;
class OutputSink;

// One run of a game or its server, driven by the child's signals as a compile's compiler is: what
// it prints and what it writes to its log (followed as it grows) stream into the host's sink, each
// line once, and each script warning is counted and found in the sources when it first appears.
// Stopping it, or its end, ends everything it started.
class GameRunJob : public QObject {
    Q_OBJECT

public:
    GameRunJob(RunPlan plan, CompileHost& host, QObject* parent = nullptr);
    ~GameRunJob() override;

    // Starts the program; finished() follows, possibly before this returns.
    void start();
    // Ends the program and everything it started at once; finished() follows from the event loop.
    void stop();
    bool isRunning() const { return m_running; }
    const RunPlan& plan() const { return m_plan; }

    // The warnings found in the sources so far, by the lines of the output that name them.
    const FoundWarnings& found() const { return m_found; }

signals:
    // A warning seen for the first time, found in the sources; its line has gone to the sink.
    void problemFound(const Problem& problem);
    void finished(const RunResult& result);

private:
    void begin();
    void readOutput();
    // What the log holds since the last read: a few pieces at a time while the run goes on.
    void readLog(bool toItsEnd);
    void take(LogCopies::Source source, const QString& text);
    void takeLine(LogCopies::Source source, const QString& line);
    std::optional<Problem> problemOf(const QString& line, bool* first);
    void flushLines();
    void childDone(const platform::ChildEnd& child);
    void end(RunResult::Status status, const platform::ChildEnd& child);

    RunPlan m_plan;
    CompileHost& m_host;
    platform::ChildProcess m_child;
    std::unique_ptr<OutputSink> m_sink;
    ConsoleDecoder m_outputDecoder;
    ConsoleDecoder m_logDecoder;
    QString m_partial[2]; // of the output and the log, the line not ended yet
    LogCopies m_copies;
    WarningRepeats m_repeats;
    WarningSources m_sources;
    FoundWarnings m_found;
    QList<platform::FileStamp> m_logsBefore; // of each of the plan's logs
    std::optional<platform::FileTail> m_log; // the one this run writes, once it is known
    QTimer m_logPoll;
    bool m_running = false;
    bool m_stopping = false;
};
