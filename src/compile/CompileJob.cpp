#include "compile/CompileJob.h"

#include "compile/CompileHost.h"
#include "compile/OutputSink.h"
#include "compile/RunSummary.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/GameFolderLock.h"

namespace {

// The ports name their preference folder before anything else: only lines that begin this early.
constexpr qint64 PreferenceLineScanChars = 4096;
// No line the summary needs is longer; the rest of a longer one is dropped, so memory stays bounded.
constexpr qsizetype MaxLineChars = 64 * 1024;

} // namespace

CompileJob::CompileJob(CompilePlan plan, CompileHost& host, QObject* parent)
    : QObject(parent), m_plan(std::move(plan)), m_host(host) {
    connect(&m_child, &platform::ChildProcess::started, this, &CompileJob::begin);
    connect(&m_child, &platform::ChildProcess::outputReady, this, &CompileJob::readOutput);
    connect(&m_child, &platform::ChildProcess::done, this, &CompileJob::childDone);
}

CompileJob::~CompileJob() = default;

void CompileJob::start() {
    if (m_running)
        return;
    m_running = true;
    // A stop asked for while the command prepared (a large configuration, a wait for the game
    // folder) starts nothing: the last run's log stays as it was
    if (m_host.stopRequested()) {
        end(RunRecord::Status::StoppedBeforeStart);
        return;
    }
    m_run.logsBefore = stampRunLogs(m_plan.installation);
    const modUCC::CompilerLocation& compiler = m_plan.installation.compiler().compiler;
    m_child.start(compiler.program, m_plan.arguments, compiler.folder);
}

void CompileJob::stop() {
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    m_child.killAll();
    // Not from inside whoever asked: that may be the sink itself, in the middle of its update,
    // even of the last output of a run that has ended by then
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_running)
                end(RunRecord::Status::Stopped);
        },
        Qt::QueuedConnection);
}

void CompileJob::begin() {
    const QString& compilerFolder = m_plan.installation.compiler().compiler.folder;
    m_run.workingFolder = compilerFolder.isEmpty() ? m_child.workingFolder() : compilerFolder;
    m_problems = ConsoleProblems(m_run.workingFolder, m_plan.linkedFolders);
    m_sink = m_host.openOutput();
    if (m_sink && !m_plan.consoleNote.isEmpty())
        m_sink->write(m_plan.consoleNote + QLatin1Char('\n'));
}

void CompileJob::readOutput() {
    if (m_running && !m_stopping)
        take(m_decoder.decode(m_child.readAll()));
}

void CompileJob::take(const QString& text) {
    if (text.isEmpty())
        return;
    const QStringView view(text);
    QList<LineProblem> problems; // of the text's lines, for the console's marks
    qsizetype from = 0;
    for (qsizetype lf = view.indexOf(QLatin1Char('\n')); lf >= 0;
         lf = view.indexOf(QLatin1Char('\n'), from)) {
        if (m_lineLength == 0 && m_lineStart >= PreferenceLineScanChars) {
            // Past the preference folder's lines, the whole lines at once: the watchers look for
            // the few lines that matter to them
            const qsizetype last = view.lastIndexOf(QLatin1Char('\n'));
            const QStringView lines = view.sliced(from, last - from);
            m_problems.addLines(lines, [&](qsizetype at, const Problem& problem) {
                problems.append({from + at, problem});
            });
            m_run.stops.addLines(lines);
            m_lineStart += last + 1 - from;
            from = last + 1;
            break;
        }
        const QStringView end = view.mid(from, lf - from);
        std::optional<Problem> problem;
        if (m_lineLength == 0) {
            problem = takeLine(end);
        } else if (m_lineLength + end.size() <= MaxLineChars) {
            m_line += end;
            problem = takeLine(m_line);
        }
        if (problem)
            problems.append({lf, *problem});
        m_line.clear();
        m_lineStart += m_lineLength + end.size() + 1;
        m_lineLength = 0;
        from = lf + 1;
    }
    const QStringView rest = view.mid(from);
    if (m_lineLength + rest.size() <= MaxLineChars)
        m_line += rest;
    else
        m_line.clear();
    m_lineLength += rest.size();
    // After the lines' problems are known: the console marks the lines it shows by them
    if (m_sink)
        m_sink->writeMarked(text, problems);
}

std::optional<Problem> CompileJob::takeLine(QStringView line) {
    if (m_lineStart < PreferenceLineScanChars && m_run.preferenceFolder.isEmpty())
        m_run.preferenceFolder = modUCC::preferenceFolderNamedIn(line.toString());
    m_run.stops.addLine(line);
    return m_problems.addLine(line);
}

void CompileJob::childDone(const platform::ChildEnd& child) {
    // A stopped run ends as a stop, however its child ends
    if (m_stopping)
        return;
    if (!child.started) {
        m_run.startCheck = child.startCheck;
        end(RunRecord::Status::NotStarted);
        return;
    }
    take(m_decoder.decode(m_child.readAll()));
    m_run.exit = CompilerExit{true, child.crashed, child.exitCode};
    end(RunRecord::Status::Finished);
}

void CompileJob::finishOutput() {
    take(m_decoder.finish());
    if (m_lineLength > 0 && m_lineLength <= MaxLineChars) {
        // The last line, ended by the end of the output
        if (const std::optional<Problem> problem = takeLine(m_line); problem && m_sink)
            m_sink->writeMarked(QString(), {{0, *problem}});
    }
    m_line.clear();
    if (m_sink)
        m_sink->finish();
}

void CompileJob::end(RunRecord::Status status) {
    if (status == RunRecord::Status::Finished || status == RunRecord::Status::Stopped)
        finishOutput();
    m_running = false;
    m_run.status = status;
    m_run.problems = m_problems.problems();
    const auto stopRequested = [this] { return m_host.stopRequested(); };
    RunFiles files = readRunFiles(m_plan, m_run, stopRequested);
    // Asked to stop while the files were read: the run ends as a stop at any other moment
    if (status == RunRecord::Status::Finished && stopRequested()) {
        m_run.status = RunRecord::Status::Stopped;
        files = RunFiles();
    }
    const CommandResult result = summarizeRun(m_plan, m_run, files);
    // The summary has resolved every path through the links: the game folder is given back now,
    // and the next compile in it may go on
    m_plan.links.reset();
    if (m_plan.folderLock)
        m_plan.folderLock->unlock();
    emit finished(result);
}
