/*
 * Turns a run into the CommandResult the user sees. readRunFiles goes first and gathers the log
 * and the file times of the planned packages; summarizeRun then judges them against the plan. The
 * log's word is not enough: a package whose file time did not change turns a successful log into a
 * failed result. Both functions walk plan.packages in the same order, so index i of
 * RunFiles::packages belongs to index i of the plan.
 */
#include "compile/RunSummary.h"

#include "compile/CompileJob.h"
#include "compile/CompilePlan.h"
#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace {

// As many searches for the EditPackages key as the package list makes, so that "not listed" means
// what that list shows.
constexpr int EditPackagesScanPasses = 1000;

// Whether an uncommented EditPackages entry of the configuration names the package.
bool configurationLists(const QString& configPath, const QString& baseName) {
    const platform::ReadResult config = platform::readWholeFile(configPath);
    bool listed = false;
    modUCC::ScanEditPackages(config.bytes, EditPackagesScanPasses, [&](const modUCC::PackageEntry& entry) {
        // The scan stops at the first match, so listed ends true only then; otherwise it keeps the
        // false of the last entry seen. The comparison is exact, letter case included.
        listed = !entry.commented && platform::fromGameText(entry.name) == baseName;
        return !listed;
    });
    return listed;
}

// Any other time counts, not only a later one. A package without a file after the run has no valid
// time and is never taken as rebuilt.
bool rebuilt(const PlannedPackage& planned, const RunFiles::Package& after) {
    return after.modified.isValid() && after.modified != planned.modifiedBefore;
}

// A failure: shown, and kept for Display Last Error.
void fail(CommandResult& result, const Message& shown) {
    // Messages pile up, but lastError is overwritten, so the failure reported last is the one
    // kept.
    result.messages.append(shown);
    result.lastError = shown.text();
}

// The compiler builds only the listed packages whose file is missing, and says nothing of the rest.
Message skipped(const CompilePlan& plan, const PlannedPackage& planned, const RunFiles::Package& after) {
    // Only the first reason that fits is added. When none does, as for a listed package that had
    // no old file, this line stands alone.
    QStringList lines{planned.fileName + QStringLiteral(" was not built: the compiler skipped it.")};
    if (planned.wasThere && !plan.deleteOldPackage)
        lines.append(QStringLiteral(
                         "The old %1 was kept (\"Delete If Exists\" is off), so there was nothing to build.")
                         .arg(planned.fileName));
    else if (plan.configName.isEmpty())
        lines.append(QStringLiteral("No game configuration was found to list %1 in EditPackages.")
                         .arg(planned.baseName));
    else if (!after.listed)
        lines.append(
            QStringLiteral("%1 is not listed in EditPackages of %2 and \"Add to EditPackages\" is off.")
                .arg(planned.baseName, plan.configName));
    return makeMessage(lines);
}

} // namespace

RunFiles readRunFiles(const CompilePlan& plan, const RunRecord& run) {
    RunFiles files;
    // Nothing is gathered for a run that was stopped or not started; summarizeRun returns before
    // it would use the files.
    if (run.status != RunRecord::Status::Finished)
        return files;
    files.log = readRunLog(plan.directory, run.preferenceFolder, run.started);
    for (const PlannedPackage& planned : plan.packages) {
        RunFiles::Package after;
        after.modified = platform::fileModified(planned.path);
        // The configuration is read only for a package that was not rebuilt, because only
        // skipped() uses the answer. For a rebuilt one, false just means that nobody looked.
        if (!rebuilt(planned, after) && !plan.configName.isEmpty())
            after.listed = configurationLists(plan.systemFolder + plan.configName, planned.baseName);
        files.packages.append(after);
    }
    return files;
}

CommandResult summarizeRun(const CompilePlan& plan, const RunRecord& run, const RunFiles& files) {
    CommandResult result;
    result.configuration = plan.configuration;
    if (run.status == RunRecord::Status::NotStarted) {
        // A missing program or Wine is the plain failed start; a Wine without 32-bit support is not.
        if (run.startFailure == platform::StartFailure::Wine32Missing)
            fail(result, makeMessage(platform::startFailureLines(run.startFailure),
                                     platform::MessageIcon::Critical, QStringLiteral("Error")));
        else
            fail(result, plan.notStarted);
        return result;
    }
    result.compilerRan = true;
    if (run.status == RunRecord::Status::Stopped) {
        result.status = CommandResult::Status::Stopped;
        result.lastError = QStringLiteral("Compiling was stopped.");
        // The empty log text leaves the console's problems as the only source.
        result.problems = collectProblems(QString(), run.problems, run.workingFolder);
        return result;
    }

    result.log = files.log;
    if (!files.log.stalePath.isEmpty())
        result.messages.append(
            makeMessage({QStringLiteral("The compiler wrote no log this time: %1 is from an earlier run.")
                             .arg(files.log.stalePath)}));
    const LogSummary& summary = files.log.summary;
    // With two failures and three messages, indexes 0 and 1 go through fail() and index 2 is only
    // shown, so lastError ends as the message at index 1.
    for (qsizetype i = 0; i < summary.messages.size(); ++i) {
        // The failure lines come first, the success message last.
        if (i < summary.failures.size())
            fail(result, makeMessage({summary.messages.at(i)}));
        else
            result.messages.append(makeMessage({summary.messages.at(i)}));
    }
    result.problems = collectProblems(files.log.text, run.problems, run.workingFolder);
    // A success line does not outweigh a counted error or a failure line: all three conditions
    // must hold.
    const bool compiled = summary.succeeded && summary.errors == 0 && summary.failures.isEmpty();
    result.status = compiled ? CommandResult::Status::Compiled : CommandResult::Status::Failed;
    if (!compiled)
        return result;
    for (qsizetype i = 0; i < plan.packages.size() && i < files.packages.size(); ++i) {
        if (rebuilt(plan.packages.at(i), files.packages.at(i)))
            continue;
        fail(result, skipped(plan, plan.packages.at(i), files.packages.at(i)));
        // One skipped package fails the whole run, while a success message taken from the log
        // above stays in the list.
        result.status = CommandResult::Status::Failed;
    }
    return result;
}
