#include "compile/CompilerRunner.h"

#include "compile/CompileHost.h"
#include "compile/ConsoleDecoder.h"
#include "compile/LogSummary.h"
#include "platform/ChildProcess.h"
#include "platform/EventYield.h"

namespace {
constexpr qsizetype ReadPieceBytes = 256;
// While the compiler is silent and nothing waits to be shown, look again this often.
constexpr int IdleWaitMsecs = 50;
} // namespace

RunResult RunAndCapture(CompileHost& host, const QString& programPath, const QString& commandLine) {
    RunResult result;
    result.logsBefore = StampRunLogs(host.directoryText());
    result.started = QDateTime::currentDateTimeUtc();
    platform::ChildProcess child;
    if (!child.start(programPath, commandLine)) {
        // A missing program is the plain failed start; every other cause has words of its own.
        if (child.startFailure() != platform::StartFailure::NoProgram)
            result.whyNotStarted = child.startCheck().text();
        return result;
    }
    result.workingFolder = child.workingFolder();

    const std::unique_ptr<OutputSink> output = host.openOutput();
    ConsoleDecoder decoder;
    auto write = [&](const QString& text) {
        result.output += text;
        output->write(text);
    };
    platform::yieldToEvents();
    // Pull, never react to readyRead: a compile started inside a yield then runs to its end
    // before this run reads again.
    for (;;) {
        if (host.stopRequested()) {
            child.killAll();
            write(decoder.finish());
            output->finish();
            result.status = RunResult::Status::Stopped;
            return result;
        }
        const QByteArray piece = child.read(ReadPieceBytes);
        if (!piece.isEmpty()) {
            write(decoder.decode(piece));
            output->updateIfDue();
            platform::yieldToEvents();
            continue;
        }
        if (child.atEnd())
            break;
        output->updateIfDue();
        const int due = output->msecsUntilDue();
        child.waitForOutput(due < 0 ? IdleWaitMsecs : due);
    }
    write(decoder.finish());
    output->finish();
    result.status = host.stopRequested() ? RunResult::Status::Stopped : RunResult::Status::Finished;
    return result;
}
