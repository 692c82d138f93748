/*
 * Runs a compile from the host's inputs to a status. The package path checks the input, asks,
 * deletes the old package if wanted, settles the configuration, runs the compiler and reads its
 * log, and finally compares the package's file time to see whether anything was built. The plain
 * make path shares the directory check and the run but looks at no package. Failures are shown
 * through the host as they happen, and the result keeps its initial NotCompiled status until a run
 * gives it another.
 */
#include "compile/CompileCommands.h"

#include "compile/CompileHost.h"
#include "compile/CompilerRunner.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/EditPackages.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

const QString ErrorCaption = QStringLiteral("Error");
constexpr int EditPackagesScanPasses = 1000;

// A failure of a compile command: shown, and kept for Display Last Error.
void reportFailure(CompileHost& host, const QString& text, platform::MessageIcon icon,
                   const QString& caption) {
    host.setLastError(text);
    host.showMessage(text, icon, caption);
}

// Shows its message without setting the last error, unlike reportFailure(), so an earlier failure
// stays available there.
bool directoryFound(CompileHost& host, const QString& directory) {
    if (modUCC::PathExists(directory, true))
        return true;
    host.showMessage(QStringLiteral("Unable to find directory: \r\n") + directory);
    return false;
}

// Holds Compiling for the rest of the command, whichever way it ends.
class CompilingFlag {
public:
    explicit CompilingFlag(CompileHost& host) : m_host(host) { m_host.setCompiling(true); }
    ~CompilingFlag() { m_host.setCompiling(false); }
    // Not copyable, since a copy's destructor would clear the host's flag while the command is
    // still running.
    CompilingFlag(const CompilingFlag&) = delete;
    CompilingFlag& operator=(const CompilingFlag&) = delete;

private:
    CompileHost& m_host;
};

// The configuration to name on the command line, or nothing; false when the compile must stop.
bool chooseConfiguration(CompileHost& host, const QString& systemFolder, const QString& baseName,
                         QString& configName) {
    const QString directory = host.directoryText();
    // A native port may keep the game's configuration in its preference folder instead.
    QString sourceFolder;
    // The preference folder is asked only when DetectGame() returns false for a directory that
    // exists. An empty sourceFolder means that no such folder supplies the configuration.
    if (!modUCC::DetectGame(directory, configName) && modUCC::PathExists(directory, true))
        sourceFolder = modUCC::PreferenceFolderConfig(configName);
    const QString custom = host.iniText();
    // More than four characters means more than the bare ".ini": "a.ini" has five. The user's file
    // wins over the detected one only if it exists in the System folder, so the preference folder
    // no longer applies and is cleared.
    if (custom.size() > 4 && modUCC::PathExists(systemFolder + custom, false)) {
        configName = custom;
        sourceFolder.clear();
    }
    // Without the EditPackages option, or with no configuration to work on, nothing is prepared
    // and the name goes back as chosen. That still counts as success, because the compiler can run
    // with a plain make.
    if (!host.editPackagesChecked() || configName.isEmpty())
        return true;
    const modUCC::CompileConfigResult config =
        modUCC::PrepareCompileConfig(systemFolder, configName, baseName, sourceFolder);
    if (!config.ok()) {
        using Failure = modUCC::CompileConfigResult::Failure;
        // A refused package name is explained by its reason alone, as no file is involved. The
        // other failures name the file, as in "Unable to read <path>: <reason>".
        const QString text =
            config.failure == Failure::PackageName
                ? config.reason
                : (config.failure == Failure::ReadSource ? QStringLiteral("Unable to read ")
                                                         : QStringLiteral("Unable to write ")) +
                      config.path + QStringLiteral(": ") + config.reason;
        reportFailure(host, text, platform::MessageIcon::None, ErrorCaption);
        return false;
    }
    // The preparation may settle on a configuration of another name, and the compiler must be
    // given that one.
    configName = config.configName;
    return true;
}

// Whether an uncommented EditPackages entry of the configuration names the package.
bool configurationLists(const QString& configPath, const QString& baseName) {
    const platform::ReadResult config = platform::readWholeFile(configPath);
    bool listed = false;
    modUCC::ScanEditPackages(config.bytes, EditPackagesScanPasses, [&](const modUCC::PackageEntry& entry) {
        // Each entry overwrites the flag, so the scan has to end at the first match or a later
        // entry would undo it. The comparison is case sensitive, and a commented entry does not
        // count.
        listed = !entry.commented && platform::fromGameText(entry.name) == baseName;
        return !listed;
    });
    return listed;
}

// The compiler builds only the listed packages whose file is missing, and says nothing of the rest.
void reportSkippedPackage(CompileHost& host, const QString& packageName, const QString& reason) {
    QString text = packageName + QStringLiteral(" was not built: the compiler skipped it.");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    reportFailure(host, text, platform::MessageIcon::None, platform::applicationTitle());
}

// A stop by the user outranks whatever the log says. Otherwise a success line is not enough:
// success with one error, or with a recorded failure, is still Failed.
CommandResult::Status statusOf(const RunResult& run, const LogReading& log) {
    if (run.status == RunResult::Status::Stopped)
        return CommandResult::Status::Stopped;
    const LogSummary& summary = log.summary;
    return summary.succeeded && summary.errors == 0 && summary.failures.isEmpty()
               ? CommandResult::Status::Compiled
               : CommandResult::Status::Failed;
}

// Runs the compiler, then reads its log; false when it could not be started for want of a
// program, after a message of its own when the reason is another.
bool runAndSummarize(CompileHost& host, const QString& program, const QString& commandLine,
                     CommandResult& result, RunResult& run) {
    run = RunAndCapture(host, program, commandLine);
    // Returning true here means that the user has already been told why. The status stays
    // NotCompiled, so the caller adds no second message and leaves.
    if (run.status == RunResult::Status::NotStarted && !run.whyNotStarted.isEmpty()) {
        reportFailure(host, run.whyNotStarted, platform::MessageIcon::Critical, ErrorCaption);
        return true;
    }
    if (run.status == RunResult::Status::NotStarted)
        return false;
    // The log is read only after a finished run. For a stopped one the log stays empty and the
    // problems come from the captured output.
    if (run.status == RunResult::Status::Finished)
        result.log = ReadLog(host, run);
    result.problems = CollectProblems(result.log.text, run.output, run.workingFolder);
    result.status = statusOf(run, result.log);
    return true;
}

} // namespace

CommandResult CompilePackage(CompileHost& host) {
    CommandResult result;
    const QString package = host.packageText();
    // A name of one or two characters is not tested for its ending, and further down it gives an
    // empty base name.
    if (package.size() > 2 && !package.endsWith(QLatin1String(".u"))) {
        host.showMessage(QStringLiteral("no *.u file given in first input box"));
        return result;
    }
    const QString directory = host.directoryText();
    if (!directoryFound(host, directory))
        return result;
    if (!host.confirm(QStringLiteral("Are you sure you want to compile?"), QStringLiteral("Compiling")))
        return result;
    // Set only after the question is answered, so a refusal never marks the host as compiling.
    // From here on each return clears it again.
    const CompilingFlag compiling(host);

    const QString systemFolder = modUCC::SystemFolder(directory);
    // Cuts the two characters of ".u": "MyPkg.u" has seven, so five remain, "MyPkg".
    const QString baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();

    const QString ini = host.iniText();
    // Written back to the host because chooseConfiguration() reads the text from there again: "My"
    // becomes "My.ini". This must therefore come before that call.
    if (ini.size() > 1 && !ini.endsWith(QLatin1String(".ini")))
        host.setIniText(ini + QStringLiteral(".ini"));

    // Always directly in the System folder, whatever folder part the name carries.
    const QString packageName = modUCC::LastPathComponent(package);
    const QString packagePath = systemFolder + packageName;
    // Noted before the deletion, which would change the answer. It is needed after the run to
    // explain why nothing was built.
    const bool packageWasThere = modUCC::PathExists(packagePath, false);
    if (host.deleteChecked() && packageWasThere) {
        QString why;
        if (!platform::deleteFile(packagePath, &why)) {
            // A stale package left in place would be skipped by the compiler, which reports success.
            reportFailure(host, QStringLiteral("Unable to delete ") + platform::nativePath(packagePath),
                          platform::MessageIcon::None, ErrorCaption);
            return result;
        }
    }

    QString configName;
    if (!chooseConfiguration(host, systemFolder, baseName, configName))
        return result;
    // The configuration is named on the command line only if the file is really in the System
    // folder by now, after chooseConfiguration() has had its chance to prepare it.
    const bool namesConfig = modUCC::PathExists(systemFolder + configName, false);
    const QString commandLine =
        namesConfig ? QStringLiteral(" make ini=") + configName : QStringLiteral(" make");
    if (namesConfig)
        result.configuration = platform::nativePath(systemFolder + configName);

    // Taken after the deletion and right before the run, so that a difference afterwards comes
    // from the time of the run and not from the steps above.
    const QDateTime packageBefore = platform::fileModified(packagePath);
    RunResult run;
    if (!runAndSummarize(host, systemFolder + QStringLiteral("ucc.exe"), commandLine, result, run)) {
        reportFailure(host, QStringLiteral("Failed to execute ucc make!"), platform::MessageIcon::None,
                      ErrorCaption);
        return result;
    }
    // Only a reported success needs the check below; a failed, stopped or unstarted run already
    // has its status.
    if (result.status != CommandResult::Status::Compiled)
        return result;
    const QDateTime packageAfter = platform::fileModified(packagePath);
    // Built means that the file has a valid time now and that it differs from the one before. A
    // package that was missing and now exists passes, while one with an unchanged time counts as
    // skipped.
    if (packageAfter.isValid() && packageAfter != packageBefore)
        return result;
    QString reason;
    // The first cause that fits is given: an old file that was kept, then no configuration, then a
    // configuration without the package. If the package is listed after all, the reason stays
    // empty and the message says only that it was skipped.
    if (packageWasThere && !host.deleteChecked())
        reason = QStringLiteral(
                     "The old %1 was kept (\"Delete If Exists\" is off), so there was nothing to build.")
                     .arg(packageName);
    else if (!namesConfig)
        reason = QStringLiteral("No game configuration was found to list %1 in EditPackages.").arg(baseName);
    else if (!configurationLists(systemFolder + configName, baseName))
        reason =
            host.editPackagesChecked()
                ? modUCC::NoEntriesMessage(platform::readWholeFile(systemFolder + configName).bytes,
                                           configName, baseName)
                : QStringLiteral("%1 is not listed in EditPackages of %2 and \"Add to EditPackages\" is off.")
                      .arg(baseName, configName);
    reportSkippedPackage(host, packageName, reason);
    // Overrides the Compiled status taken from the log, which covers the run but not this package.
    result.status = CommandResult::Status::Failed;
    return result;
}

// Asks no question, touches no package or configuration, and takes the log's word for the outcome.
CommandResult RunDefaultMake(CompileHost& host) {
    CommandResult result;
    const QString directory = host.directoryText();
    if (!directoryFound(host, directory))
        return result;
    const QString program = modUCC::SystemFolder(directory) + QStringLiteral("ucc.exe");
    RunResult run;
    // False means not started and no reason known, so the message names the likely cause, a
    // missing program.
    if (!runAndSummarize(host, program, QStringLiteral(" make"), result, run))
        reportFailure(host, QStringLiteral("Could not find ucc.exe in the given directory!"),
                      platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
    return result;
}
