#pragma once

#include "compile/CompilePlan.h"
#include "compile/CompilerStops.h"
#include "compile/ConsoleDecoder.h"
#include "compile/LogSummary.h"
#include "compile/Problems.h"
#include "platform/ChildProcess.h"

#include <QObject>
#include <memory>

class CompileHost;
class OutputSink;

// What a job keeps of its run: no copy of the output, only what the summary needs of it.
struct RunRecord {
    enum class Status {
        NotStarted,         // nothing was started and nothing else happened
        StoppedBeforeStart, // the user stopped the command before its compiler started: none was
        Finished,           // the compiler's output ended
        Stopped,            // the user stopped the run; the compiler and what it started were ended
    };
    Status status = Status::NotStarted;
    platform::ProgramCheck startCheck; // why it did not start
    LogStamps logsBefore;              // the logs it may write, stamped just before the start
    CompilerExit exit;                 // how the compiler's process ended
    CompilerStops stops;               // the console's lines that tell how the compiler stopped
    QString workingFolder;             // the compiler's working folder, native
    QString preferenceFolder;          // the one a native port's output named, ending in "/"; empty when none
    ProblemSet problems;               // of the console, each once, resolved against the working folder
};

// One run of a plan's compiler, driven by the child's signals: its output streams into the host's
// sink and is split into lines as it arrives; problem lines are resolved then. When the compiler
// has ended (or could not start, or was stopped) the job reads the files the run left and gives
// the command's result.
class CompileJob : public QObject {
    Q_OBJECT

public:
    CompileJob(CompilePlan plan, CompileHost& host, QObject* parent = nullptr);
    ~CompileJob() override;

    // Starts the compiler, unless the host was asked to stop meanwhile; finished() follows,
    // possibly before this returns.
    void start();
    // Ends the compiler and everything it started at once; finished() follows from the event loop.
    void stop();
    bool isRunning() const { return m_running; }

    const CompilePlan& plan() const { return m_plan; }
    // The problems of the console so far.
    const ConsoleProblems& problems() const { return m_problems; }

signals:
    void finished(const CommandResult& result);

private:
    void begin();
    void readOutput();
    void take(const QString& text);
    // The line's problem, if it names one.
    std::optional<Problem> takeLine(QStringView line);
    void childDone(const platform::ChildEnd& child);
    // The console's last characters and its unfinished line, and the end of the sink's output.
    void finishOutput();
    void end(RunRecord::Status status);

    CompilePlan m_plan;
    CompileHost& m_host;
    platform::ChildProcess m_child;
    std::unique_ptr<OutputSink> m_sink;
    ConsoleDecoder m_decoder;
    ConsoleProblems m_problems;
    RunRecord m_run;
    QString m_line;             // the line not ended yet, unless it grew too long to be of use
    qsizetype m_lineLength = 0; // its length so far
    qint64 m_lineStart = 0;     // where it begins in the output
    bool m_running = false;
    bool m_stopping = false;
};
