#include "compile/RunSummary.h"

#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "compile/FrontEndWords.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace {

// As many searches for the EditPackages key as the package list makes, so that "not listed" means
// what that list shows.
constexpr int EditPackagesScanPasses = 1000;
// A log full of failure lines would otherwise be as many boxes, one after the other.
constexpr qsizetype ShownFailureLines = 10;

// Whether an uncommented EditPackages entry of the configuration names the package.
bool configurationLists(const QString& configPath, const QString& baseName) {
    const platform::ReadResult config = platform::readWholeFile(configPath);
    bool listed = false;
    modUCC::scanEditPackages(config.bytes, EditPackagesScanPasses, [&](const modUCC::PackageEntry& entry) {
        listed = !entry.commented && platform::fromGameText(entry.name) == baseName;
        return !listed;
    });
    return listed;
}

// What a package's locations hold after the run: a file written anew, and whether one so written is
// empty, as a compiler cut short by a full disk leaves it.
RunFiles::Package writtenPackage(const PlannedPackage& planned) {
    RunFiles::Package after;
    for (qsizetype i = 0; i < planned.locations.size() && i < planned.before.size(); ++i) {
        const platform::FileStamp stamp = platform::stampFile(planned.locations.at(i));
        if (!stamp.exists || stamp == planned.before.at(i))
            continue;
        if (stamp.size > 0)
            after.rebuilt = true;
        else
            after.empty = true;
    }
    after.empty = after.empty && !after.rebuilt;
    return after;
}

// A failure: shown, kept for Display Last Error, and a reason that no front end leaves out.
void fail(CommandResult& result, Message shown) {
    shown.reason = true;
    result.messages.append(shown);
    result.lastError = shown.text();
}

// The compiler builds only the listed packages whose file is missing, and says nothing of the rest.
Message skipped(const CompilePlan& plan, const PlannedPackage& planned, const RunFiles& files,
                const RunFiles::Package& after) {
    if (after.empty)
        return makeMessage(
            {planned.fileName + QStringLiteral(" was not built: the compiler left it empty.")});
    QStringList lines{planned.fileName + QStringLiteral(" was not built: the compiler skipped it.")};
    if (planned.wasThere && !plan.deleteOldPackage)
        lines.append(plan.words->oldPackageKept(planned.fileName));
    else if (plan.configName.isEmpty())
        lines.append(QStringLiteral("No game configuration was found to list %1 in EditPackages.")
                         .arg(planned.baseName));
    else if (!after.listed && plan.addToEditPackages)
        // The box was on, yet the configuration gave no entry to add the package after.
        lines.append(modUCC::noEntriesMessage(files.configText, plan.configName, planned.baseName));
    else if (!after.listed)
        lines.append(plan.words->notListedNorAdded(planned.baseName, plan.configName));
    return makeMessage(lines);
}

// A failed start: the command's own words where nothing was there to start, else the cause.
Message notStarted(const CompilePlan& plan, const platform::ProgramCheck& check) {
    if (check.failure == platform::StartFailure::None || check.failure == platform::StartFailure::NoProgram)
        return plan.notStarted;
    Message message =
        makeMessage(check.explanation(), platform::MessageIcon::Critical, QStringLiteral("Error"));
    message.commands = check.commands();
    return message;
}

// How the compiler stopped without its closing line, from the console's lines and then the log's.
QString stopText(const RunRecord& run, const RunFiles& files) {
    CompilerStops stops = run.stops;
    stops.addLater(files.log.stops);
    return stops.text(run.exit, run.workingFolder);
}

// A log read whole that holds neither a success line nor a failure line: the compiler did not get to
// write its result, or the disk filled and cut the log.
bool endsWithoutResult(const RunFiles& files) {
    const LogReading& log = files.log;
    return log.stalePath.isEmpty() && (!log.path.isEmpty() || log.empty) && !log.summary.succeeded &&
           log.summary.failures.isEmpty();
}

// Whether the log shows the compiler never got to the package: it heads every package it reaches,
// and this one has no heading. A log without headings tells nothing.
bool notReached(const LogReading& log, const QString& baseName) {
    if (log.packagesReached.isEmpty())
        return false;
    return !log.packagesReached.contains(baseName, Qt::CaseInsensitive);
}

// What became of each package once the compiler has ended or was stopped. A package written by a
// run whose log was cut before its result is not known to be whole.
QList<PackageOutcome> packageOutcomes(const CompilePlan& plan, const RunFiles& files,
                                      CommandResult::Status status, bool cut = false) {
    QList<PackageOutcome> outcomes;
    for (qsizetype i = 0; i < plan.packages.size(); ++i) {
        const PlannedPackage& planned = plan.packages.at(i);
        const RunFiles::Package after = files.packages.value(i);
        PackageOutcome outcome{planned.fileName, PackageOutcome::Status::Failed};
        if (planned.upToDate)
            outcome.status = PackageOutcome::Status::UpToDate;
        else if (status == CommandResult::Status::Stopped)
            outcome.status = PackageOutcome::Status::Stopped;
        else if (after.rebuilt && !cut)
            outcome.status = PackageOutcome::Status::Compiled;
        else if (status == CommandResult::Status::Compiled && !after.empty)
            outcome.status = PackageOutcome::Status::Skipped;
        else if (notReached(files.log, planned.baseName))
            outcome.status = PackageOutcome::Status::NotBuilt;
        outcomes.append(outcome);
    }
    return outcomes;
}

} // namespace

RunFiles readRunFiles(const CompilePlan& plan, const RunRecord& run,
                      const std::function<bool()>& stopRequested) {
    RunFiles files;
    if (run.status != RunRecord::Status::Finished)
        return files;
    files.log = readRunLog(RunLogSearch{plan.installation, run.preferenceFolder, run.logsBefore,
                                        stopRequested, run.workingFolder, plan.linkedFolders});
    for (const PlannedPackage& planned : plan.packages) {
        RunFiles::Package after;
        if (!planned.upToDate)
            after = writtenPackage(planned);
        if (!planned.upToDate && !after.rebuilt && !plan.configName.isEmpty()) {
            const QString configPath = plan.installation.inSystemFolder(plan.configName);
            after.listed = configurationLists(configPath, planned.baseName);
            if (!after.listed && plan.addToEditPackages)
                files.configText = platform::readWholeFile(configPath).bytes;
        }
        files.packages.append(after);
    }
    return files;
}

CommandResult summarizeRun(const CompilePlan& plan, const RunRecord& run, const RunFiles& files) {
    CommandResult result;
    result.configuration = plan.configuration;
    if (run.status == RunRecord::Status::NotStarted) {
        fail(result, notStarted(plan, run.startCheck));
        return result;
    }
    if (run.status == RunRecord::Status::StoppedBeforeStart || run.status == RunRecord::Status::Stopped) {
        result = stoppedResult();
        result.configuration = plan.configuration;
        result.compilerRan = run.status == RunRecord::Status::Stopped;
        result.problems = run.problems;
        result.packages = packageOutcomes(plan, files, result.status);
        return result;
    }
    result.compilerRan = true;

    result.log = files.log;
    if (!files.log.stalePath.isEmpty())
        fail(result,
             makeMessage({QStringLiteral("The compiler wrote no log this time: %1 is from an earlier run.")
                              .arg(files.log.stalePath)}));
    const LogSummary& summary = files.log.summary;
    const qsizetype failures = summary.failures.size();
    for (qsizetype i = 0; i < summary.messages.size(); ++i) {
        // The failure lines come first, the success message last.
        if (i < std::min(failures, ShownFailureLines))
            fail(result, makeMessage({summary.messages.at(i)}));
        else if (i >= failures)
            result.messages.append(makeMessage({summary.messages.at(i)}));
        if (i == ShownFailureLines && i < failures) {
            Message more = makeMessage({QStringLiteral("…and %1 more failure lines; see UCC.log")
                                            .arg(failures - ShownFailureLines)});
            more.reason = true;
            result.messages.append(more);
            result.lastError = summary.messages.at(failures - 1);
        }
    }
    result.problems = collectProblems(files.log.problems, run.problems);
    const bool compiled = summary.succeeded && summary.errors == 0 && summary.failures.isEmpty();
    result.status = compiled ? CommandResult::Status::Compiled : CommandResult::Status::Failed;
    const QString stop = stopText(run, files);
    if (!stop.isEmpty()) {
        fail(result, makeMessage(stop.split(QLatin1Char('\n')), platform::MessageIcon::Critical,
                                 QStringLiteral("Error")));
        result.status = CommandResult::Status::Failed;
    }
    const bool cut = stop.isEmpty() && endsWithoutResult(files);
    if (cut)
        fail(result, makeMessage({QStringLiteral("UCC.log ends without a result line: the compiler stopped "
                                                 "before it finished.")},
                                 platform::MessageIcon::Critical, QStringLiteral("Error")));
    result.packages = packageOutcomes(plan, files, result.status, cut);
    if (result.status != CommandResult::Status::Compiled)
        return result;
    for (qsizetype i = 0; i < plan.packages.size() && i < files.packages.size(); ++i) {
        const PlannedPackage& planned = plan.packages.at(i);
        if (planned.upToDate || files.packages.at(i).rebuilt)
            continue;
        fail(result, skipped(plan, planned, files, files.packages.at(i)));
        result.status = CommandResult::Status::Failed;
    }
    return result;
}
