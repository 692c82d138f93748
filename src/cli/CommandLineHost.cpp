/*
 * Passes compiler output straight to standard output and notes whether it last ended a line, in a
 * flag that belongs to the host, which must therefore outlive the sink.
 */
#include "cli/CommandLineHost.h"

#include "platform/StandardStreams.h"

namespace {

// Writes each piece to standard output the moment it arrives.
class StandardOutputSink : public OutputSink {
public:
    explicit StandardOutputSink(bool& atLineStart) : m_atLineStart(atLineStart) {}
    void write(const QString& text) override {
        // An empty piece does not end with a line break, so testing it would clear the flag
        // although nothing was written.
        if (text.isEmpty())
            return;
        platform::writeStandardOutput(text);
        m_atLineStart = text.endsWith(QLatin1Char('\n'));
    }
    void finish() override {}

private:
    bool& m_atLineStart;
};

} // namespace

bool CommandLineHost::confirm(const Message&) {
    return true;
}

std::unique_ptr<OutputSink> CommandLineHost::openOutput() {
    m_atLineStart = true;
    return std::make_unique<StandardOutputSink>(m_atLineStart);
}

void printMessage(const QString& text) {
    platform::writeStandardError(QStringLiteral("brevlon: ") + text + QLatin1Char('\n'));
}
