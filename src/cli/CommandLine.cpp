#include "cli/CommandLine.h"

#include "BrevlonVersion.h"
#include "cli/CommandLineHost.h"
#include "compile/CommandResult.h"
#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "gamefiles/PackageList.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/Interrupts.h"
#include "platform/StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace cli {

namespace {

enum ExitStatus { Compiled = 0, Failed = 1, NotCompiled = 2, Interrupted = 130 };

// How often a run looks whether Ctrl+C was pressed.
constexpr int InterruptPollMsecs = 50;

const QStringList Commands = {QStringLiteral("compile"), QStringLiteral("make"), QStringLiteral("packages")};

const QCommandLineOption GameOption(QStringLiteral("game"), QStringLiteral("The game's folder."),
                                    QStringLiteral("DIR"));
const QCommandLineOption IniOption(QStringLiteral("ini"),
                                   QStringLiteral("A custom configuration file in the game's System folder."),
                                   QStringLiteral("FILE"));
const QCommandLineOption KeepOption(QStringLiteral("keep"),
                                    QStringLiteral("Keep the old package file (no \"Delete If Exists\")."));
const QCommandLineOption
    NoEditPackagesOption(QStringLiteral("no-edit-packages"),
                         QStringLiteral("Compile with the configuration as it is (no \"Add to "
                                        "EditPackages\")."));
const QCommandLineOption ReportOption(QStringLiteral("report"),
                                      QStringLiteral("Write a JSON summary of the compile to FILE."),
                                      QStringLiteral("FILE"));

QString statusName(CommandResult::Status status) {
    switch (status) {
    case CommandResult::Status::Compiled:
        return QStringLiteral("compiled");
    case CommandResult::Status::Failed:
        return QStringLiteral("failed");
    case CommandResult::Status::NotCompiled:
        return QStringLiteral("not-compiled");
    case CommandResult::Status::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

int exitStatus(CommandResult::Status status) {
    switch (status) {
    case CommandResult::Status::Compiled:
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
    qint64 errors = 0;
    for (const Problem& problem : result.problems) {
        const bool isError = problem.severity == Problem::Severity::Error;
        errors += isError ? 1 : 0;
        problems.append(QJsonObject{
            {QStringLiteral("file"), problem.file},
            {QStringLiteral("line"), problem.line},
            {QStringLiteral("severity"), isError ? QStringLiteral("error") : QStringLiteral("warning")},
            {QStringLiteral("text"), problem.text}});
    }
    auto pathOrNull = [](const QString& path) { return path.isEmpty() ? QJsonValue() : QJsonValue(path); };
    const QJsonObject report{
        {QStringLiteral("status"), statusName(result.status)},
        {QStringLiteral("exitStatus"), exitStatus(result.status)},
        {QStringLiteral("errors"), errors},
        {QStringLiteral("warnings"), qint64(result.problems.size()) - errors},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("configuration"), pathOrNull(result.configuration)},
        {QStringLiteral("log"), pathOrNull(result.log.path)},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

// A parser for one command; false with a message when the arguments do not fit it.
class CommandParser {
public:
    CommandParser(const QString& command, const QString& description,
                  const QList<QCommandLineOption>& options, const QString& positional = QString())
        : m_command(command), m_positional(positional) {
        m_parser.setApplicationDescription(description);
        m_parser.addHelpOption();
        m_parser.addOptions(options);
        m_parser.addPositionalArgument(command, QString(), command);
        if (!positional.isEmpty())
            m_parser.addPositionalArgument(positional, QStringLiteral("The package file, such as MyPkg.u."));
    }

    // Parses the program's arguments (its name, the command, then the rest); -1 to go on, else the exit
    // status to end with.
    int parse(const QStringList& arguments) {
        if (!m_parser.parse(arguments)) {
            printMessage(m_parser.errorText());
            return NotCompiled;
        }
        if (m_parser.isSet(QStringLiteral("help"))) {
            platform::writeStandardOutput(m_parser.helpText());
            return 0;
        }
        // The command itself is the first positional argument.
        const qsizetype wanted = m_positional.isEmpty() ? 1 : 2;
        if (m_parser.positionalArguments().size() != wanted) {
            printMessage(m_positional.isEmpty()
                             ? QStringLiteral("%1 takes no arguments besides its options").arg(m_command)
                             : QStringLiteral("%1 needs one %2").arg(m_command, m_positional));
            return NotCompiled;
        }
        if (!m_parser.isSet(GameOption)) {
            printMessage(QStringLiteral("%1 needs --game DIR").arg(m_command));
            return NotCompiled;
        }
        return -1;
    }

    const QCommandLineParser& options() const { return m_parser; }
    QString positional() const { return m_parser.positionalArguments().value(1); }

private:
    QCommandLineParser m_parser;
    QString m_command;
    QString m_positional;
};

// Runs the compile command to its result: the same preparation, job and summary as the window's,
// under this program's event loop.
CommandResult runCompile(const CompileRequest& request, CommandLineHost& host) {
    const Preparation preparation = prepareCompile(request, host);
    if (!preparation.plan)
        return preparation.result;
    CommandResult result;
    CompileJob job(*preparation.plan, host);
    QObject::connect(&job, &CompileJob::finished, [&result](const CommandResult& finished) {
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

// Prints the messages, the problems again in the GNU form, writes the report, and gives the exit
// status.
int finishCompile(const CommandLineHost& host, const CommandResult& result,
                  const QCommandLineParser& options) {
    for (const Message& message : result.messages)
        printMessage(message.oneLine());
    if (!host.outputAtLineStart())
        platform::writeStandardOutput(QStringLiteral("\n"));
    for (const Problem& problem : result.problems)
        platform::writeStandardOutput(gnuProblemLine(problem) + QLatin1Char('\n'));
    int status = exitStatus(result.status);
    if (result.status == CommandResult::Status::Stopped)
        printMessage(QStringLiteral("stopped"));
    if (options.isSet(ReportOption)) {
        const QString reportPath = options.value(ReportOption);
        QString error;
        if (!platform::writeFileAtomically(reportPath, reportJson(result), &error)) {
            printMessage(
                QStringLiteral("Unable to write %1: %2").arg(platform::nativePath(reportPath), error));
            if (status != Interrupted)
                status = NotCompiled;
        }
    }
    return status;
}

int compileCommand(const QStringList& arguments) {
    CommandParser parser(
        QStringLiteral("compile"), QStringLiteral("Compiles one package, as \"Compile File\" does."),
        {GameOption, IniOption, KeepOption, NoEditPackagesOption, ReportOption}, QStringLiteral("package"));
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const QCommandLineParser& options = parser.options();
    CompileRequest request;
    request.command = CompileCommand::CompilePackage;
    request.directory = options.value(GameOption);
    request.customIni = options.value(IniOption);
    // As the package box leaves it: the file name without any folder part.
    request.package = modUCC::LastPathComponent(parser.positional());
    request.deleteOldPackage = !options.isSet(KeepOption);
    request.addToEditPackages = !options.isSet(NoEditPackagesOption);
    CommandLineHost host;
    const CommandResult result = runCompile(request, host);
    return finishCompile(host, result, options);
}

int makeCommand(const QStringList& arguments) {
    CommandParser parser(
        QStringLiteral("make"),
        QStringLiteral("Runs the game's compiler with the plain make, as \"Run default UCC Make\" "
                       "does."),
        {GameOption, ReportOption});
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    CompileRequest request;
    request.command = CompileCommand::DefaultMake;
    request.directory = parser.options().value(GameOption);
    CommandLineHost host;
    const CommandResult result = runCompile(request, host);
    return finishCompile(host, result, parser.options());
}

int packagesCommand(const QStringList& arguments) {
    CommandParser parser(QStringLiteral("packages"),
                         QStringLiteral("Lists the packages the game's configuration builds, one a line."),
                         {GameOption, IniOption});
    if (const int status = parser.parse(arguments); status >= 0)
        return status;
    const modUCC::PackageListing listing =
        modUCC::ListEditPackages(parser.options().value(GameOption), parser.options().value(IniOption));
    if (!listing.failure.isEmpty()) {
        printMessage(listing.failure);
        return NotCompiled;
    }
    for (const QString& name : listing.names)
        platform::writeStandardOutput(name + QLatin1Char('\n'));
    return 0;
}

QString generalHelp() {
    return QStringLiteral(
        "Usage: brevlon [command] [options]\n"
        "Compiles UnrealScript packages with the ucc make of the Unreal games.\n"
        "Without a command, opens the window.\n\n"
        "Commands:\n"
        "  compile MyPkg.u --game DIR [--ini FILE] [--keep] [--no-edit-packages] [--report FILE]\n"
        "  make --game DIR [--report FILE]\n"
        "  packages --game DIR [--ini FILE]\n\n"
        "Options:\n"
        "  -h, --help     Shows this help; brevlon <command> --help shows a command's.\n"
        "  -v, --version  Shows the version.\n\n"
        "Exit status: 0 compiled without errors, 1 the compiler reported errors or a failure,\n"
        "2 nothing could be compiled, 130 interrupted.\n");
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
    for (int i = 1; i < argc && allGamePaths; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const bool gameFile = path.endsWith(QLatin1String(".uc"), Qt::CaseInsensitive) ||
                              path.endsWith(QLatin1String(".u"), Qt::CaseInsensitive);
        allGamePaths = platform::folderExists(path) || (gameFile && platform::fileExists(path));
    }
    if (allGamePaths)
        return false;
    return !first.startsWith(QLatin1Char('-')) || generalOptions.contains(first);
}

int runCommandLine(int argc, char** argv) {
    platform::attachParentConsole();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevlon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVLON_VERSION));
    const QStringList arguments = QCoreApplication::arguments();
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
    if (!Commands.contains(command)) {
        printMessage(QStringLiteral("unknown command \"%1\"; see brevlon --help").arg(command));
        return NotCompiled;
    }
    platform::catchInterrupts();
    if (command == QLatin1String("compile"))
        return compileCommand(arguments);
    if (command == QLatin1String("make"))
        return makeCommand(arguments);
    return packagesCommand(arguments);
}

} // namespace cli
