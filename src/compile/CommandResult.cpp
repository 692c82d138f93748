/*
 * Turns a compile command's message into a box request or a single line, and settles a run's error
 * and warning counts.
 */
#include "compile/CommandResult.h"

#include <algorithm>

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
        // Skipping blanks avoids double spaces: "Failed: ", "", " disk full" gives "Failed: disk
        // full".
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
    // The default status is NotCompiled.
    result.status = CommandResult::Status::Stopped;
    result.lastError = QStringLiteral("Compiling was stopped.");
    return result;
}

qint64 CommandResult::errors() const {
    // The two counts overlap, so they are not added: 3 problems and 4 logged give 4.
    return std::max(problems.errors(), log.summary.errors);
}

qint64 CommandResult::warnings() const {
    return std::max(problems.warnings(), log.summary.warnings);
}
