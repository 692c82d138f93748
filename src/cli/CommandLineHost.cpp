/*
 * Gives a compile its sinks and its answers when there is no window. Compiler output goes to
 * standard output and messages to standard error, so the two can be redirected apart. The host
 * shares m_atLineStart with the sink it opens: openOutput resets it and the sink's writes update
 * it.
 */
#include "cli/CommandLineHost.h"

#include "platform/GameFolderLock.h"
#include "platform/Interrupts.h"
#include "platform/StandardStreams.h"

namespace {

// Writes each piece to standard output the moment it arrives.
class StandardOutputSink : public OutputSink {
public:
    explicit StandardOutputSink(bool& atLineStart) : m_atLineStart(atLineStart) {}
    void write(const QString& text) override {
        // An empty piece must not reach the flag: endsWith would make it false though nothing was
        // printed.
        if (text.isEmpty())
            return;
        platform::writeStandardOutput(text);
        m_atLineStart = text.endsWith(QLatin1Char('\n'));
    }
    void finish() override {}

private:
    // Refers to the host's own field, so the host must outlive the sink.
    bool& m_atLineStart;
};

// Keeps the compiler's output off the terminal: only the problems and the result are printed.
class DiscardingSink : public OutputSink {
public:
    void write(const QString&) override {}
    void finish() override {}
};

} // namespace

bool CommandLineHost::confirm(const Message&) {
    return true;
}

std::unique_ptr<OutputSink> CommandLineHost::openOutput() {
    m_atLineStart = true;
    if (m_quiet)
        return std::make_unique<DiscardingSink>();
    return std::make_unique<StandardOutputSink>(m_atLineStart);
}

bool CommandLineHost::waitForGameFolder(platform::GameFolderLock& lock) {
    if (!m_wait)
        return false;
    // The second callback turns false once an interrupt is requested, which is how the user stops
    // the wait.
    return lock.lock(
        [&lock] {
            printMessage(
                QStringLiteral("waiting for the game folder %1: %2").arg(lock.gameFolder(), lock.holder()));
        },
        [] { return !platform::interruptRequested(); });
}

bool CommandLineHost::stopRequested() const {
    return platform::interruptRequested();
}

void printMessage(const QString& text) {
    platform::writeStandardError(QStringLiteral("brevlon: ") + text + QLatin1Char('\n'));
}
