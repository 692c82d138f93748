#include "compile/CommandResult.h"

#include <algorithm>

namespace {

qint64 countOf(const QList<Problem>& problems, Problem::Severity severity) {
    return std::count_if(problems.begin(), problems.end(),
                         [severity](const Problem& problem) { return problem.severity == severity; });
}

} // namespace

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

qint64 CommandResult::errors() const {
    return std::max(countOf(problems, Problem::Severity::Error), log.summary.errors);
}

qint64 CommandResult::warnings() const {
    return std::max(countOf(problems, Problem::Severity::Warning), log.summary.warnings);
}
