#include "cli/CommandLine.h"

#include "BrevlonVersion.h"
#include "cli/CommandLineHost.h"
#include "cli/CommandLineWords.h"
#include "cli/GamesCommand.h"
#include "cli/WatchLoop.h"
#include "compile/CommandResult.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "compile/GameRun.h"
#include "compile/GameRunJob.h"
#include "gamefiles/ConfigurationChoice.h"
#include "gamefiles/Installation.h"
#include "gamefiles/PackageList.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/Interrupts.h"
#include "platform/Preferences.h"
#include "platform/SourceLink.h"
#include "platform/StandardStreams.h"
#include "platform/TrustedFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <QTimer>
#include <optional>

namespace cli {

namespace {

// 130 follows the shells' convention for a program ended by Ctrl+C: 128 plus the signal number 2.
// No value may be negative, because CommandParser::parse uses -1 for "go on".
enum ExitStatus { Compiled = 0, Failed = 1, NotCompiled = 2, Interrupted = 130 };

// How often a run looks whether Ctrl+C was pressed.
constexpr int InterruptPollMsecs = 50;

const QStringList Commands = {QStringLiteral("compile"), QStringLiteral("make"),  QStringLiteral("packages"),
                              QStringLiteral("watch"),   QStringLiteral("games"), QStringLiteral("run")};

const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("The game's folder."),
                                    QStringLiteral("DIR"));
const QCommandLineOption iniOption(QStringLiteral("ini"),
                                   QStringLiteral("A custom configuration file in the game's System folder."),
                                   QStringLiteral("FILE"));
const QCommandLineOption keepOption(QStringLiteral("keep"),
                                    QStringLiteral("Keep the old package file (no \"Delete If Exists\")."));
const QCommandLineOption
    NoEditPackagesOption(QStringLiteral("no-edit-packages"),
                         QStringLiteral("Compile with the configuration as it is (no \"Add to "
                                        "EditPackages\")."));
const QCommandLineOption
    CompilerOption(QStringLiteral("compiler"),
                   QStringLiteral("Run this compiler instead of the one found in the game's folder."),
                   QStringLiteral("PATH"));
const QCommandLineOption reportOption(QStringLiteral("report"),
                                      QStringLiteral("Write a JSON summary of the compile to FILE."),
                                      QStringLiteral("FILE"));
const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                                     QStringLiteral("Print only the problems and the result, not the "
                                                    "compiler's output."));
const QCommandLineOption noWaitOption(
    QStringLiteral("no-wait"),
    QStringLiteral("Exit with status 2 when another compile runs in the game's folder, instead of waiting."));
const QCommandLineOption ifChangedOption(
    QStringLiteral("if-changed"),
    QStringLiteral("Compile only when a source or the configuration is newer than a package."));

const QCommandLineOption
    ServerOption(QStringLiteral("server"),
                 QStringLiteral("Start the game's dedicated server (its compiler given server and the URL) "
                                "instead of the game."));
const QCommandLineOption sourcesOption(
    QStringLiteral("sources"),
    QStringLiteral("The sources of a package kept outside the game (the folder holding Classes), where "
                   "its warnings lead."),
    QStringLiteral("DIR"));
const QCommandLineOption runOption(
    QStringLiteral("run"),
    QStringLiteral("When the compile succeeded, run the game (with --server its server) with the URL that "
                   "follows, or the one kept in brevlon.conf."));

// The options of compile and watch.
const QList<QCommandLineOption> CompileOptions = {gameOption,           iniOption,      keepOption,
                                                  NoEditPackagesOption, CompilerOption, noWaitOption,
                                                  reportOption,         quietOption,    ifChangedOption};

// These words go into the JSON report, so programs reading it depend on their spelling. The switch
// has no default, which lets a compiler warn about a status added later; Stopped leaves the switch
// for the return that the function needs at its end anyway.
QString statusName(CommandResult::Status status) {
    switch (status) {
    case CommandResult::Status::Compiled:
        return QStringLiteral("compiled");
    case CommandResult::Status::Failed:
        return QStringLiteral("failed");
    case CommandResult::Status::NotCompiled:
        return QStringLiteral("not-compiled");
    case CommandResult::Status::UpToDate:
        return QStringLiteral("up-to-date");
    case CommandResult::Status::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

QString packageStatusName(PackageOutcome::Status status) {
    switch (status) {
    case PackageOutcome::Status::Compiled:
        return QStringLiteral("compiled");
    case PackageOutcome::Status::UpToDate:
        return QStringLiteral("up-to-date");
    case PackageOutcome::Status::Skipped:
        return QStringLiteral("skipped");
    case PackageOutcome::Status::Failed:
        return QStringLiteral("failed");
    case PackageOutcome::Status::NotBuilt:
        return QStringLiteral("not-built");
    case PackageOutcome::Status::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

// An up-to-date compile counts as a success, so a script using --if-changed gets 0 whether or not
// there was work to do. Stopped falls out of the switch to 130.
int exitStatus(CommandResult::Status status) {
    switch (status) {
    case CommandResult::Status::Compiled:
    case CommandResult::Status::UpToDate:
        return Compiled;
    case CommandResult::Status::Failed:
        return Failed;
    case CommandResult::Status::NotCompiled:
        return NotCompiled;
    case CommandResult::Status::Stopped:
        break;
    }
    return Interrupted;
}

QByteArray reportJson(const CommandResult& result) {
    QJsonArray problems;
    for (const Problem& problem : result.problems.list()) {
        const bool isError = problem.severity == Problem::Severity::Error;
        problems.append(QJsonObject{
            {QStringLiteral("file"), problem.file},
            {QStringLiteral("line"), problem.line == 0 ? QJsonValue() : QJsonValue(problem.line)},
            {QStringLiteral("severity"), isError ? QStringLiteral("error") : QStringLiteral("warning")},
            {QStringLiteral("text"), problem.text}});
    }
    QJsonArray packages;
    for (const PackageOutcome& package : result.packages)
        packages.append(QJsonObject{{QStringLiteral("package"), package.fileName},
                                    {QStringLiteral("status"), packageStatusName(package.status)}});
    auto pathOrNull = [](const QString& path) { return path.isEmpty() ? QJsonValue() : QJsonValue(path); };
    const QJsonObject report{
        {QStringLiteral("status"), statusName(result.status)},
        {QStringLiteral("exitStatus"), exitStatus(result.status)},
        {QStringLiteral("errors"), result.errors()},
        {QStringLiteral("warnings"), result.warnings()},
        {QStringLiteral("packages"), packages},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("configuration"), pathOrNull(result.configuration)},
        {QStringLiteral("log"), pathOrNull(result.log.path)},
        // The text without the blank that a failure line's box begins with
        {QStringLiteral("reason"),
         result.lastError.trimmed().isEmpty() ? QJsonValue() : QJsonValue(result.lastError.trimmed())},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

// Adds a plain s for each count but 1: "0 errors", "1 error", "2 errors". It suits only words with
// a regular plural.
QString counted(qint64 count, const QString& what) {
    return QStringLiteral("%1 %2%3").arg(QString::number(count), what,
                                         count == 1 ? QString() : QStringLiteral("s"));
}

QString packageStatusWords(PackageOutcome::Status status) {
    return packageStatusName(status).replace(QLatin1Char('-'), QLatin1Char(' '));
}

// The last line of a compile whose compiler ran: what became of each package, and the problems
// counted, with no "file:line:" that an editor would take for a problem. Empty for a compile
// that started no compiler: its messages are its account.
QString resultLine(const CommandResult& result) {
    if (result.status == CommandResult::Status::Stopped)
        return QStringLiteral("stopped");
    if (!result.compilerRan)
        return QString();
    QStringList outcomes;
    for (const PackageOutcome& package : result.packages)
        outcomes.append(package.fileName + QLatin1Char(' ') + packageStatusWords(package.status));
    if (outcomes.isEmpty())
        outcomes.append(result.status == CommandResult::Status::Compiled ? QStringLiteral("compiled")
                                                                         : QStringLiteral("failed"));
    return outcomes.join(QStringLiteral(", ")) + QStringLiteral(": ") +
           counted(result.errors(), QStringLiteral("error")) + QStringLiteral(", ") +
           counted(result.warnings(), QStringLiteral("warning"));
}

// What a command takes besides its options.
enum class Positionals {
    None,
    Packages,    // compile and watch: one or more
    OptionalUrl, // run: one at most
};

// A parser for one command; false with a message when the arguments do not fit it.
class CommandParser {
public:
    CommandParser(const QString& command, const QString& description,
                  const QList<QCommandLineOption>& options, Positionals positionals = Positionals::None)
        : m_command(command), m_positionals(positionals) {
        m_parser.setApplicationDescription(description);
        m_parser.addHelpOption();
        m_parser.addOptions(options);
        if (positionals == Positionals::Packages)
            m_parser.addPositionalArgument(
                QStringLiteral("PACKAGE"),
                QStringLiteral("A package file (MyPkg.u), or the folder of a package's sources anywhere "
                               "(~/src/MyPkg: the folder holding Classes, named as the package). Several "
                               "are built in one compiler run, in the order given."),
                QStringLiteral("PACKAGE..."));
        else if (positionals == Positionals::OptionalUrl)
            m_parser.addPositionalArgument(
                QStringLiteral("URL"),
                QStringLiteral(
                    "The URL to start with (DM-Rankin?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator), "
                    "kept in brevlon.conf; without one, the URL kept there."),
                QStringLiteral("[URL]"));
    }

    // Parses the program's arguments (its name, the command, then the rest); -1 to go on, else the exit
    // status to end with.
    int parse(const QStringList& arguments) {
        // The command is no argument of its own: the help names it in its usage line
        if (!m_parser.parse(arguments.mid(0, 1) + arguments.mid(2))) {
            printMessage(m_parser.errorText());
            return NotCompiled;
        }
        if (m_parser.isSet(QStringLiteral("help"))) {
            platform::writeStandardOutput(helpText());
            return 0;
        }
        if (const QString refused = refusedArguments(); !refused.isEmpty()) {
            printMessage(refused);
            return NotCompiled;
        }
        if (!m_parser.isSet(gameOption)) {
            printMessage(QStringLiteral("%1 needs --game DIR").arg(m_command));
            return NotCompiled;
        }
        return -1;
    }

    const QCommandLineParser& options() const { return m_parser; }
    QStringList positionals() const { return m_parser.positionalArguments(); }

private:
    // Qt's help with a usage line that names the command.
    QString helpText() const {
        QString text = m_parser.helpText();
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        QString usage = QStringLiteral("Usage: brevlon %1 [options]").arg(m_command);
        if (m_positionals == Positionals::Packages)
            usage += QStringLiteral(" PACKAGE...");
        else if (m_positionals == Positionals::OptionalUrl)
            usage += QStringLiteral(" [URL]");
        return usage + text.mid(usageEnd);
    }

    // Why the arguments besides the options do not fit the command; empty when they do.
    QString refusedArguments() const {
        const qsizetype given = m_parser.positionalArguments().size();
        switch (m_positionals) {
        case Positionals::None:
            if (given != 0)
                return QStringLiteral("%1 takes no arguments besides its options").arg(m_command);
            break;
        case Positionals::Packages:
            if (given < 1)
                return QStringLiteral("%1 needs a package or a folder of sources").arg(m_command);
            break;
        case Positionals::OptionalUrl:
            if (given > 1)
                return QStringLiteral("%1 takes one URL at most besides its options").arg(m_command);
            break;
        }
        return {};
    }

    QCommandLineParser m_parser;
    QString m_command;
    Positionals m_positionals;
};

// The command up to its compiler, as prepareCompile makes it; stopped, with the plan and what it
// holds for the run let go, when Ctrl+C or a signal came meanwhile (while it waited for the game
// folder or wrote a large configuration).
Preparation prepareUnlessStopped(const CompileRequest& request, const modUCC::Installation& installation,
                                 CommandLineHost& host) {
    Preparation preparation = prepareCompile(request, installation, host);
    if (!platform::interruptRequested())
        return preparation;
    Preparation stopped;
    stopped.result = stoppedResult();
    return stopped;
}

// Runs a job (a compile, a game) under this program's event loop to its result; Ctrl+C, a signal
// or a closed output pipe stops it, and everything its program started.
template <typename Job, typename Result> Result execJob(Job& job) {
    Result result;
    QObject::connect(&job, &Job::finished, [&result](const Result& finished) {
        result = finished;
        QCoreApplication::exit(0);
    });
    QTimer interrupts;
    QObject::connect(&interrupts, &QTimer::timeout, &job, [&job] {
        if (platform::interruptRequested())
            job.stop();
    });
    interrupts.start(InterruptPollMsecs);
    job.start();
    if (job.isRunning())
        QCoreApplication::exec();
    return result;
}

// Runs the compile command to its result: the same preparation, job and summary as the window's,
// under this program's event loop.
CommandResult runCompile(const CompileRequest& request, const modUCC::Installation& installation,
                         CommandLineHost& host) {
    Preparation preparation = prepareUnlessStopped(request, installation, host);
    if (!preparation.plan)
        return preparation.result;
    CompileJob job(std::move(*preparation.plan), host);
    return execJob<CompileJob, CommandResult>(job);
}

// The compiler named with --compiler, else in brevlon.conf; empty: the game's is searched for.
QString namedCompiler(const QCommandLineParser& options) {
    // What counts is that the option was given, not its value: an empty --compiler also passes
    // over the preference.
    return options.isSet(CompilerOption) ? options.value(CompilerOption) : platform::preferredCompiler();
}

// The end of a compile whose --ini FILE is not in System; a result without LastError otherwise.
CommandResult missingConfiguration(const CompileRequest& request, const modUCC::Installation& installation) {
    CommandResult result;
    result.lastError = modUCC::missingConfigurationMessage(installation, request.customIni);
    if (!result.lastError.isEmpty())
        result.messages.append(makeMessage({result.lastError}));
    return result;
}

// The message on one line, then each command that mends its cause bare on a line of its own, ready
// to paste.
void printResultMessage(const Message& message, const QString& prefix) {
    printMessage(prefix + message.oneLine());
    for (const QString& command : message.commands)
        platform::writeStandardError(command + QLatin1Char('\n'));
}

// Prints the messages, the problems again in the GNU form and the result line, writes the report,
// and gives the exit status. Quiet, a compile whose compiler ran prints only the reasons of its
// failures, its problems and its result line. The prefix goes before the result line, or before
// each message when there is none.
int finishCompile(const CommandLineHost& host, const CommandResult& result, const QCommandLineParser& options,
                  const QString& prefix = QString()) {
    const QString line = resultLine(result);
    for (const Message& message : result.messages) {
        if (!host.quiet() || !result.compilerRan || message.reason)
            printResultMessage(message, line.isEmpty() ? prefix : QString());
    }
    if (!host.outputAtLineStart())
        platform::writeStandardOutput(QStringLiteral("\n"));
    for (const Problem& problem : result.problems.list())
        platform::writeStandardOutput(gnuProblemLine(problem) + QLatin1Char('\n'));
    if (const qint64 unlisted = result.problems.unlisted(); unlisted > 0)
        platform::writeStandardOutput(QStringLiteral("…and %1 more problems\n").arg(unlisted));
    int status = exitStatus(result.status);
    // After a closed output pipe the program ends quietly, as a program that pipe fed usually does.
    if (!line.isEmpty() && !(result.status == CommandResult::Status::Stopped && platform::outputClosed()))
        printMessage(prefix + line);
    if (options.isSet(reportOption)) {
        const QString reportPath = options.value(reportOption);
        QString error;
        if (!platform::writeFileSafely(reportPath, reportJson(result), &error)) {
            printMessage(
                QStringLiteral("Unable to write %1: %2").arg(platform::nativePath(reportPath), error));
            if (status != Interrupted)
                status = NotCompiled;
        }
    }
    return status;
}

// The host of a compile, quiet with -q, waiting for another compile in the game folder unless
// --no-wait.
CommandLineHost hostFor(const QCommandLineParser& options) {
    return CommandLineHost(options.isSet(quietOption), !options.isSet(noWaitOption));
}

// A package as the command line names it: the package file, or the folder of its sources, which
// names the package after itself. Nothing, with a message printed, when the folder holds no sources.
std::optional<RequestedPackage> requestedPackage(const QString& argument) {
    if (!platform::folderExists(argument))
        // As the package box leaves it: the file name without any folder part.
        return RequestedPackage{modUCC::lastPathComponent(argument), QString()};
    if (!platform::isPackageFolder(argument)) {
        printMessage(QStringLiteral("%1 holds no Classes folder: name a package's folder or its .u file")
                         .arg(platform::nativePath(argument)));
        return std::nullopt;
    }
    return RequestedPackage{platform::folderName(argument) + QStringLiteral(".u"), argument};
}

// The compile that compile and watch run, from their arguments; nothing when they name no package.
std::optional<CompileRequest> packageRequest(const CommandParser& parser) {
    const QCommandLineParser& options = parser.options();
    CompileRequest request;
    request.command = CompileCommand::CompilePackage;
    request.words = commandLineWords();
    request.directory = options.value(gameOption);
    request.customIni = options.value(iniOption);
    for (const QString& argument : parser.positionals()) {
        const std::optional<RequestedPackage> package = requestedPackage(argument);
        if (!package)
            return std::nullopt;
        request.packages.append(*package);
    }
    request.deleteOldPackage = !options.isSet(keepOption);
    request.addToEditPackages = !options.isSet(NoEditPackagesOption);
    request.compiler = namedCompiler(options);
    request.onlyIfChanged = options.isSet(ifChangedOption);
    return request;
}

int runExitStatus(RunResult::Status status) {
    switch (status) {
    case RunResult::Status::Ended:
        return Compiled;
    case RunResult::Status::Failed:
        return Failed;
    case RunResult::Status::NotStarted:
        return NotCompiled;
    case RunResult::Status::Stopped:
        break;
    }
    return Interrupted;
}

// The last line of a run that started: how its program ended and how many warnings it raised.
QString runResultLine(const RunResult& result, bool server) {
    if (result.status == RunResult::Status::Stopped)
        return QStringLiteral("stopped");
    const QString program = server ? QStringLiteral("the server") : QStringLiteral("the game");
    QString ending = program + QStringLiteral(" ended");
    if (result.exit.crashed)
        ending = program + QStringLiteral(" crashed");
    else if (result.exit.code != 0)
        ending += QStringLiteral(" with exit status %1").arg(result.exit.code);
    // The count lines: a heading, then one for each warning
    const qint64 warnings = qMax<qint64>(0, result.countLines.size() - 1);
    return ending + QStringLiteral(": ") + counted(warnings, QStringLiteral("script warning"));
}

// Prints how the run ended: its messages, each warning's count as plain lines, the result line.
int finishRun(const CommandLineHost& host, const RunResult& result, bool server) {
    for (const Message& message : result.messages)
        printResultMessage(message, QString());
    if (result.status == RunResult::Status::NotStarted)
        return NotCompiled;
    if (!host.outputAtLineStart())
        platform::writeStandardOutput(QStringLiteral("\n"));
    for (const QString& line : result.countLines)
        platform::writeStandardOutput(line + QLatin1Char('\n'));
    if (!(result.status == RunResult::Status::Stopped && platform::outputClosed()))
        printMessage(runResultLine(result, server));
    return runExitStatus(result.status);
}

// Runs the game (or its server) to its end: each warning found in the sources printed as a problem
// line the moment it first appears, and its count at the end.
int runGame(const RunRequest& request, const modUCC::Installation& installation, CommandLineHost& host) {
    RunPreparation preparation = prepareRun(request, installation);
    if (!preparation.plan)
        return finishRun(host, preparation.result, request.server);
    GameRunJob job(std::move(*preparation.plan), host);
    QObject::connect(&job, &GameRunJob::problemFound, [](const Problem& problem) {
        platform::writeStandardOutput(gnuProblemLine(problem) + QLatin1Char('\n'));
    });
    return finishRun(host, execJob<GameRunJob, RunResult>(job), request.server);
}

// The URL given, which brevlon.conf keeps from then on, else the one it kept; empty when none.
QString runUrl(const QStringList& given) {
    if (given.isEmpty())
        return platform::runUrl();
    QString message;
    if (!platform::setRunUrl(given.first(), &message))
        printMessage(message);
    return given.first();
}

// The packages whose sources --sources names; nothing, with a message printed, for a folder that
// holds no sources.
std::optional<QList<RequestedPackage>> outsidePackages(const QCommandLineParser& options) {
    QList<RequestedPackage> packages;
    for (const QString& folder : options.values(sourcesOption)) {
        if (!platform::isPackageFolder(folder)) {
            printMessage(QStringLiteral("%1 holds no Classes folder: --sources names a package's folder")
                             .arg(platform::nativePath(folder)));
            return std::nullopt;
        }
        packages.append({platform::folderName(folder) + QStringLiteral(".u"), folder});
    }
    return packages;
}

// Whether the argument after --run is its URL rather than a package or another option.
bool isRunUrl(const QString& argument) {
    return !argument.isEmpty() && !argument.startsWith(QLatin1Char('-')) &&
           !argument.endsWith(QLatin1String(".u"), Qt::CaseInsensitive) && !platform::folderExists(argument);
}

// The URL of "--run URL" or "--run=URL" (none after a bare --run), taken out of the arguments, whose
// parser knows no option with a value that may be left out; nothing without --run.
std::optional<QStringList> takeRunUrl(QStringList& arguments) {
    for (qsizetype i = 2; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        if (arguments.at(i).startsWith(QLatin1String("--run="))) {
            const QString url = arguments.at(i).mid(6);
            arguments[i] = QStringLiteral("--run");
            return QStringList{url};
        }
        if (arguments.at(i) != QLatin1String("--run"))
            continue;
        if (!isRunUrl(arguments.value(i + 1)))
            return QStringList();
        return QStringList{arguments.takeAt(i + 1)};
    }
    return std::nullopt;
}

int compileCommand(QStringList arguments) {
    const std::optional<QStringList> runUrlGiven = takeRunUrl(arguments);
    CommandParser parser(QStringLiteral("compile"),
                         QStringLiteral("Compiles packages in one compiler run, as \"Compile File\" does "
                                        "for one."),
                         CompileOptions + QList<QCommandLineOption>{runOption, ServerOption},
                         Positionals::Packages);
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const std::optional<CompileRequest> request = packageRequest(parser);
    if (!request)
        return NotCompiled;
    CommandLineHost host = hostFor(parser.options());
    const modUCC::Installation installation = findInstallation(*request);
    // A configuration named outright is never replaced by the game's without a word.
    if (const CommandResult missing = missingConfiguration(*request, installation);
        !missing.lastError.isEmpty())
        return finishCompile(host, missing, parser.options());
    const CommandResult result = runCompile(*request, installation, host);
    const int status = finishCompile(host, result, parser.options());
    if (!runUrlGiven || status != Compiled)
        return status;
    RunRequest run;
    run.words = commandLineWords();
    run.directory = request->directory;
    run.url = runUrl(*runUrlGiven);
    run.server = parser.options().isSet(ServerOption);
    run.compiler = request->compiler;
    run.packages = request->packages;
    return runGame(run, installation, host);
}

// The folders whose changes start a run: each package's sources.
QStringList watchedFolders(const CompileRequest& request, const modUCC::Installation& installation) {
    QStringList folders;
    for (const RequestedPackage& package : request.packages)
        folders.append(sourcesFolder(installation, package));
    return folders;
}

QStringList nativePaths(const QStringList& paths) {
    QStringList native;
    for (const QString& path : paths)
        native.append(platform::nativePath(path));
    return native;
}

// The line that opens each run of a watch, even when quiet: an editor's background problem matcher
// clears the problems of the run before at it, and takes the run's result line, which starts with
// the time, for its end.
void printRunStart(const CompileRequest& request) {
    QStringList names;
    for (const RequestedPackage& package : request.packages)
        names.append(package.fileName);
    printMessage(QStringLiteral("compiling ") + names.join(QStringLiteral(", ")));
}

int watchCommand(const QStringList& arguments) {
    CommandParser parser(
        QStringLiteral("watch"),
        QStringLiteral("Compiles as compile does, then again whenever a source changes, until "
                       "Ctrl+C."),
        CompileOptions, Positionals::Packages);
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const std::optional<CompileRequest> request = packageRequest(parser);
    if (!request)
        return NotCompiled;
    CommandLineHost host = hostFor(parser.options());
    const modUCC::Installation installation = findInstallation(*request);
    if (const CommandResult missing = missingConfiguration(*request, installation);
        !missing.lastError.isEmpty())
        return finishCompile(host, missing, parser.options());
    const QStringList watched = watchedFolders(*request, installation);
    bool first = true;
    bool compiledNothing = false;
    bool foundJustNow = true;
    WatchLoop loop(
        host,
        [&] {
            printRunStart(*request);
            // A later run looks at the game folder afresh: the runs before it changed what is there
            const modUCC::Installation now = foundJustNow ? installation : findInstallation(*request);
            foundJustNow = false;
            return prepareUnlessStopped(*request, now, host);
        },
        [&](const CommandResult& result) {
            finishCompile(host, result, parser.options(),
                          QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")));
            // A watch that cannot compile at all has nothing to wait for
            compiledNothing = first && result.status == CommandResult::Status::NotCompiled;
            if (first && !compiledNothing && result.status != CommandResult::Status::Stopped && !host.quiet())
                printMessage(QStringLiteral("watching %1 for changes; Ctrl+C ends")
                                 .arg(nativePaths(watched).join(QStringLiteral(", "))));
            first = false;
            return !compiledNothing;
        });
    if (loop.exec(watched))
        return Interrupted;
    return compiledNothing ? NotCompiled : Compiled;
}

int makeCommand(const QStringList& arguments) {
    CommandParser parser(
        QStringLiteral("make"),
        QStringLiteral("Runs the game's compiler with the plain make, as \"Run default UCC Make\" "
                       "does."),
        {gameOption, CompilerOption, noWaitOption, reportOption, quietOption});
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    CompileRequest request;
    request.command = CompileCommand::DefaultMake;
    request.words = commandLineWords();
    request.directory = parser.options().value(gameOption);
    request.compiler = namedCompiler(parser.options());
    CommandLineHost host = hostFor(parser.options());
    const CommandResult result = runCompile(request, findInstallation(request), host);
    return finishCompile(host, result, parser.options());
}

int packagesCommand(const QStringList& arguments) {
    CommandParser parser(QStringLiteral("packages"),
                         QStringLiteral("Lists the packages the game's configuration builds, one a line."),
                         {gameOption, iniOption});
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const modUCC::Installation installation = modUCC::Installation::find(parser.options().value(gameOption));
    // The configuration compile --ini FILE starts from, not the package list window's.
    const modUCC::PackageListing listing =
        modUCC::listCompilePackages(installation, parser.options().value(iniOption));
    if (listing.noConfiguration) {
        printMessage(QStringLiteral("no game configuration in %1: --game names the game's folder, --ini a "
                                    "file in its System folder")
                         .arg(modUCC::withoutTrailingSeparator(installation.systemFolder())));
        return NotCompiled;
    }
    if (!listing.failure.isEmpty()) {
        printMessage(listing.failure);
        return NotCompiled;
    }
    for (const QString& name : listing.names)
        platform::writeStandardOutput(name + QLatin1Char('\n'));
    if (listing.truncated)
        printMessage(
            QStringLiteral("the configuration has more than %1 EditPackages entries; the rest was not read")
                .arg(modUCC::PackageListLimit));
    return 0;
}

int runGameCommand(const QStringList& arguments) {
    CommandParser parser(QStringLiteral("run"),
                         QStringLiteral("Starts the game, or its dedicated server, with a URL, and shows "
                                        "its output and its log; each script warning is printed as a "
                                        "problem line at its function, once, and counted."),
                         {gameOption, ServerOption, CompilerOption, sourcesOption, quietOption},
                         Positionals::OptionalUrl);
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const std::optional<QList<RequestedPackage>> packages = outsidePackages(parser.options());
    if (!packages)
        return NotCompiled;
    RunRequest request;
    request.words = commandLineWords();
    request.directory = parser.options().value(gameOption);
    request.url = runUrl(parser.positionals());
    request.server = parser.options().isSet(ServerOption);
    request.compiler = namedCompiler(parser.options());
    request.packages = *packages;
    // A run takes no game folder's lock, so it never waits for one
    CommandLineHost host(parser.options().isSet(quietOption), false);
    return runGame(request, request.installation(), host);
}

QString generalHelp() {
    return QStringLiteral(
        "Usage: brevlon [command] [options]\n"
        "Compiles UnrealScript packages with the ucc make of the Unreal games.\n"
        "Without a command, opens the window.\n\n"
        "Commands:\n"
        "  compile PACKAGE... --game DIR [--ini FILE] [--keep] [--no-edit-packages]\n"
        "          [--compiler PATH] [--if-changed] [--no-wait] [-q] [--report FILE]\n"
        "          PACKAGE: MyPkg.u, or the folder of its sources (~/src/MyPkg, holding Classes)\n"
        "  watch PACKAGE... --game DIR [the options of compile]\n"
        "  make --game DIR [--compiler PATH] [--no-wait] [-q] [--report FILE]\n"
        "  packages --game DIR [--ini FILE]\n"
        "  games    lists the installations of the games found on this machine\n"
        "  run --game DIR [URL] [--server] [--compiler PATH] [--sources DIR] [-q]\n"
        "          URL: DM-Rankin?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator, kept in brevlon.conf\n"
        "  compile ... --run [URL] [--server]: compiles, then runs when the compile succeeded\n\n"
        "Options:\n"
        "  -h, --help     Shows this help; brevlon <command> --help shows a command's.\n"
        "  -v, --version  Shows the version.\n\n"
        "Exit status: 0 compiled without errors (or up to date), 1 the compiler reported errors or\n"
        "a failure or skipped a package, 2 nothing could be compiled, 130 interrupted; games: 0\n"
        "installations listed, 1 none found; run: 0 the game ended, 1 it exited with another\n"
        "status or crashed, 2 it could not be started.\n");
}

bool isGameFileName(const QString& path) {
    return path.endsWith(QLatin1String(".uc"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".u"), Qt::CaseInsensitive);
}

// A path that the window opens as a drop: a folder, or an existing script or package.
bool isGamePath(const QString& path) {
    return platform::folderExists(path) || (isGameFileName(path) && platform::fileExists(path));
}

} // namespace

bool wantsCommandLine(int argc, char** argv) {
    if (argc < 2)
        return false;
    const QString first = QString::fromLocal8Bit(argv[1]);
    static const QStringList generalOptions = {QStringLiteral("-h"), QStringLiteral("--help"),
                                               QStringLiteral("-v"), QStringLiteral("--version"),
                                               QStringLiteral("help")};
    // Folders, scripts or packages that a file manager hands over ("Open with", a drop on the
    // program) open the window.
    bool allGamePaths = !Commands.contains(first);
    for (int i = 1; i < argc && allGamePaths; ++i)
        allGamePaths = isGamePath(QString::fromLocal8Bit(argv[i]));
    if (allGamePaths)
        return false;
    return !first.startsWith(QLatin1Char('-')) || generalOptions.contains(first);
}

namespace {

// An argument that names a file rather than a command: it has a folder part or a game file's ending.
bool looksLikePath(const QString& argument) {
    return argument.contains(QLatin1Char('/')) || argument.contains(QLatin1Char('\\')) ||
           argument.startsWith(QLatin1Char('~')) || isGameFileName(argument);
}

// Why the paths do not open the window: the first that is no folder, script or package; empty when
// they all are.
QString pathsRefusal(const QStringList& paths) {
    for (const QString& path : paths) {
        if (isGamePath(path))
            continue;
        const QString native = platform::nativePath(path);
        if (!platform::folderExists(path) && !platform::fileExists(path))
            return QStringLiteral("%1 does not exist").arg(native);
        return QStringLiteral("%1 is not a folder, a .uc file or a .u file").arg(native);
    }
    return {};
}

int runCommand(const QStringList& arguments) {
    const QString command = arguments.value(1);
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        platform::writeStandardOutput(QStringLiteral("brevlon %1\n").arg(QStringLiteral(BREVLON_VERSION)));
        return 0;
    }
    if (command == QLatin1String("-h") || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        platform::writeStandardOutput(generalHelp());
        return 0;
    }
    // "brevlon PATH" opens the window: a path that cannot be opened says why instead
    if (const QString refusal = looksLikePath(command) ? pathsRefusal(arguments.mid(1)) : QString();
        !Commands.contains(command) && !refusal.isEmpty()) {
        printMessage(refusal);
        return NotCompiled;
    }
    if (!Commands.contains(command)) {
        printMessage(QStringLiteral("unknown command \"%1\"; see brevlon --help").arg(command));
        return NotCompiled;
    }
    platform::catchInterrupts();
    if (command == QLatin1String("compile"))
        return compileCommand(arguments);
    if (command == QLatin1String("make"))
        return makeCommand(arguments);
    if (command == QLatin1String("watch"))
        return watchCommand(arguments);
    if (command == QLatin1String("games"))
        return gamesCommand(arguments);
    if (command == QLatin1String("run"))
        return runGameCommand(arguments);
    return packagesCommand(arguments);
}

// A write to standard output or error that failed (a full disk) lost what the command had to say:
// the command has failed, and says so where it still can.
int checkedStatus(int status) {
    const QString failure = platform::standardStreamFailure();
    if (failure.isEmpty())
        return status;
    printMessage(QStringLiteral("could not write to ") + failure);
    return status == Interrupted ? status : NotCompiled;
}

} // namespace

int runCommandLine(int argc, char** argv) {
    platform::attachParentConsole();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevlon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVLON_VERSION));
    return checkedStatus(runCommand(QCoreApplication::arguments()));
}

} // namespace cli
