#include "compile/CommandResult.h"

Message makeMessage(const QStringList& lines, platform::MessageIcon icon, const QString& caption) {
    Message m;
    m.lines = lines;
    m.icon = icon;
    m.caption = caption;
    return m;
}

QString Message::oneLine() const {
    QStringList kept;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(QLatin1Char(' '));
}

platform::MessageRequest Message::request() const {
    return platform::MessageRequest{text(), platform::MessageButtons::Ok, icon, caption};
}

CommandResult stoppedResult() {
    CommandResult result;
    result.status = CommandResult::Status::Stopped;
    result.lastError = QStringLiteral("Compiling was stopped.");
    return result;
}
