#include "cli/CommandLineHost.h"

#include "platform/Interrupts.h"
#include "platform/StandardStreams.h"

#include <QRegularExpression>

namespace {

// Writes each piece to standard output the moment it arrives.
class StandardOutputSink : public OutputSink {
public:
    explicit StandardOutputSink(bool& atLineStart) : m_atLineStart(atLineStart) {}
    void write(const QString& text) override {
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

std::unique_ptr<OutputSink> CommandLineHost::openOutput() {
    m_atLineStart = true;
    return std::make_unique<StandardOutputSink>(m_atLineStart);
}

void CommandLineHost::showMessage(const platform::MessageRequest& message) {
    PrintMessage(message.text);
}

bool CommandLineHost::confirm(const QString&, const QString&) {
    return true;
}

bool CommandLineHost::stopRequested() const {
    return platform::interruptRequested();
}

void PrintMessage(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\\s*\\r?\\n\\s*"));
    QString line = text;
    line.replace(lineBreak, QStringLiteral(" "));
    platform::writeStandardError(QStringLiteral("brevlon: ") + line.trimmed() + QLatin1Char('\n'));
}
