#include "compile/GameRunJob.h"

#include "compile/CompileHost.h"
#include "compile/OutputSink.h"

namespace {

// How often the log is looked at while the game runs.
constexpr int LogPollMsecs = 100;
// Read of the log at one look, at most: a flood of warnings keeps the window answering.
constexpr int LogPiecesPerPoll = 8;
// No line that matters is longer; the rest of a longer one is dropped, so memory stays bounded.
constexpr qsizetype MaxLineChars = 64 * 1024;

int sideOf(LogCopies::Source source) {
    return source == LogCopies::Source::Output ? 0 : 1;
}

} // namespace

GameRunJob::GameRunJob(RunPlan plan, CompileHost& host, QObject* parent)
    : QObject(parent), m_plan(std::move(plan)), m_host(host),
      m_sources(m_plan.gameFolder, m_plan.outsideSources) {
    connect(&m_child, &platform::ChildProcess::started, this, &GameRunJob::begin);
    connect(&m_child, &platform::ChildProcess::outputReady, this, &GameRunJob::readOutput);
    connect(&m_child, &platform::ChildProcess::done, this, &GameRunJob::childDone);
    connect(&m_logPoll, &QTimer::timeout, this, [this] { readLog(false); });
}

GameRunJob::~GameRunJob() = default;

void GameRunJob::start() {
    if (m_running)
        return;
    m_running = true;
    // A stop asked for meanwhile (the compile before the run) starts nothing
    if (m_host.stopRequested()) {
        end(RunResult::Status::Stopped, {});
        return;
    }
    for (const QString& log : std::as_const(m_plan.logs))
        m_logsBefore.append(platform::stampFile(log));
    m_child.showWindows(m_plan.showsWindow);
    m_child.start(m_plan.program, m_plan.arguments, m_plan.workingFolder);
}

void GameRunJob::stop() {
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    m_child.killAll();
    // Not from inside whoever asked: that may be the sink itself, in the middle of its update
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_running)
                end(RunResult::Status::Stopped, {});
        },
        Qt::QueuedConnection);
}

void GameRunJob::begin() {
    m_sink = m_host.openOutput();
    // Which of the game's programs was found, and what it was given
    if (m_sink)
        m_sink->write(QStringLiteral("Starting ") +
                      (QStringList{m_plan.program} + m_plan.arguments).join(u' ') + u'\n');
    m_logPoll.start(LogPollMsecs);
}

void GameRunJob::readOutput() {
    if (m_running && !m_stopping)
        take(LogCopies::Source::Output, m_outputDecoder.decode(m_child.readAll()));
}

void GameRunJob::readLog(bool toItsEnd) {
    if (!m_log) {
        // The run's log is the one written since its start
        for (qsizetype i = 0; i < m_plan.logs.size() && !m_log; ++i) {
            if (platform::changedSince(m_logsBefore.at(i), m_plan.logs.at(i)))
                m_log.emplace(m_plan.logs.at(i));
        }
        if (!m_log)
            return;
    }
    for (int piece = 0; toItsEnd || piece < LogPiecesPerPoll; ++piece) {
        const QByteArray bytes = m_log->readNew();
        if (bytes.isEmpty())
            return;
        take(LogCopies::Source::LogFile, m_logDecoder.decode(bytes));
    }
}

void GameRunJob::take(LogCopies::Source source, const QString& text) {
    QString& partial = m_partial[sideOf(source)];
    qsizetype from = 0;
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', from)) {
        if (partial.size() + (lf - from) <= MaxLineChars)
            partial += QStringView(text).sliced(from, lf - from);
        takeLine(source, partial);
        partial.clear();
        from = lf + 1;
    }
    if (partial.size() + (text.size() - from) <= MaxLineChars)
        partial += QStringView(text).sliced(from);
}

void GameRunJob::takeLine(LogCopies::Source source, const QString& line) {
    if (!m_copies.take(source, line))
        return;
    bool first = false;
    const std::optional<Problem> problem = problemOf(line, &first);
    if (m_sink)
        m_sink->writeMarked(line + u'\n', problem ? QList<LineProblem>{{0, *problem}} : QList<LineProblem>());
    // Said after the line that names it
    if (problem && first)
        emit problemFound(*problem);
}

// The problem of a warning in the sources that the line holds; looked up the first time the
// warning comes, which first says.
std::optional<Problem> GameRunJob::problemOf(const QString& line, bool* first) {
    const std::optional<ScriptWarning> warning = parseScriptWarning(line);
    if (!warning)
        return std::nullopt;
    if (!m_repeats.add(*warning))
        return m_found.problemOf(*warning);
    const std::optional<Problem> problem = m_sources.problemOf(*warning);
    if (problem) {
        m_found.add(*warning, *problem);
        *first = true;
    }
    return problem;
}

// The ends of both streams, and the lines they did not end.
void GameRunJob::flushLines() {
    take(LogCopies::Source::Output, m_outputDecoder.finish());
    take(LogCopies::Source::LogFile, m_logDecoder.finish());
    for (const LogCopies::Source source : {LogCopies::Source::Output, LogCopies::Source::LogFile}) {
        const QString rest = m_partial[sideOf(source)];
        m_partial[sideOf(source)].clear();
        if (!rest.isEmpty())
            takeLine(source, rest);
    }
}

void GameRunJob::childDone(const platform::ChildEnd& child) {
    // A stopped run ends as a stop, however its child ends
    if (m_stopping)
        return;
    if (!child.started) {
        end(RunResult::Status::NotStarted, child);
        return;
    }
    take(LogCopies::Source::Output, m_outputDecoder.decode(m_child.readAll()));
    // What the program wrote to its log last, at its exit
    readLog(true);
    end(child.crashed || child.exitCode != 0 ? RunResult::Status::Failed : RunResult::Status::Ended, child);
}

void GameRunJob::end(RunResult::Status status, const platform::ChildEnd& child) {
    m_logPoll.stop();
    RunResult result;
    if (status == RunResult::Status::NotStarted) {
        const platform::ProgramCheck& check = child.startCheck;
        Message message =
            check.failure == platform::StartFailure::None ||
                    check.failure == platform::StartFailure::NoProgram
                ? m_plan.notStarted
                : makeMessage(check.explanation(), platform::MessageIcon::Critical, QStringLiteral("Error"));
        message.commands = check.commands();
        result.messages.append(message);
        result.lastError = message.text();
    } else {
        if (status != RunResult::Status::Stopped)
            result.exit = CompilerExit{true, child.crashed, child.exitCode};
        flushLines();
        if (m_sink)
            m_sink->finish();
    }
    m_running = false;
    result.status = status;
    result.countLines = m_repeats.countLines();
    emit finished(result);
}
