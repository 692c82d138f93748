#include "compile/CompilerRunner.h"

#include "compile/CompileHost.h"
#include "compile/ConsoleFeed.h"
#include "compile/LogSummary.h"
#include "platform/ChildProcess.h"
#include "platform/EventYield.h"
#include "platform/TextCodec.h"

namespace {
constexpr qsizetype ReadPieceBytes = 256;
// While the compiler is silent and nothing waits to be shown, look again this often.
constexpr int IdleWaitMsecs = 50;
} // namespace

bool RunAndCapture(CompileHost& host, const QString& programPath, const QString& commandLine) {
    platform::ChildProcess child;
    if (!child.start(programPath, commandLine))
        return false;

    ConsoleFeed feed(host.consoleBox());
    platform::StreamDecoder decoder;
    platform::yieldToEvents();
    // Pull, never react to readyRead: a compile started inside a yield then runs to its end
    // before this run reads again.
    for (;;) {
        if (host.closeRequested()) {
            child.killAll();
            return true;
        }
        const QByteArray piece = child.read(ReadPieceBytes);
        if (!piece.isEmpty()) {
            feed.append(decoder.decode(piece));
            feed.updateIfDue();
            platform::yieldToEvents();
            continue;
        }
        if (child.atEnd())
            break;
        feed.updateIfDue();
        const int due = feed.msecsUntilDue();
        child.waitForOutput(due < 0 ? IdleWaitMsecs : due);
    }
    feed.update(true);
    if (host.closeRequested())
        return true;
    ReadLog(host);
    return true;
}
