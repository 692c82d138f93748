/*
 * Turns a compile request into a plan that a job can run, or into the result that explains why
 * there is none. A plain make needs only its directory, while a package compile also asks the
 * host, deletes the old package, prepares the configuration and records the package's state before
 * the run. These steps change files, so the checks and the question come first. Messages are
 * returned rather than shown, and the possibly completed ini name goes back with either outcome.
 */
#include "compile/CompilePlan.h"

#include "compile/CompileHost.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace {

const QString ErrorCaption = QStringLiteral("Error");

// A failure of the command before its compiler: shown, and kept for Display Last Error.
Preparation failure(const Message& shown, const QString& customIni) {
    Preparation preparation;
    preparation.result.messages.append(shown);
    preparation.result.lastError = shown.text();
    preparation.customIni = customIni;
    return preparation;
}

// Ends without a plan and leaves the last error empty, which keeps the earlier one. Without a
// message, as after a refused question, the command ends silently.
Preparation stop(const QString& customIni, std::optional<Message> shown = std::nullopt) {
    Preparation preparation;
    if (shown)
        preparation.result.messages.append(*shown);
    preparation.customIni = customIni;
    return preparation;
}

// Gives the message for a missing folder, or nothing when it exists. The box breaks the line with
// "\r\n", while oneLine() joins the same two lines with a blank.
std::optional<Message> missingDirectory(const QString& directory) {
    if (platform::folderExists(directory))
        return std::nullopt;
    Message m = makeMessage({QStringLiteral("Unable to find directory: "), directory});
    m.lineBreak = QStringLiteral("\r\n");
    return m;
}

// The configuration to name on the command line, or nothing; a message when the compile must stop.
std::optional<Message> chooseConfiguration(const CompileRequest& request, const QString& customIni,
                                           const QString& systemFolder, const QString& baseName,
                                           CompilePlan& plan) {
    QString configName;
    // A native port may keep the game's configuration in its preference folder instead.
    QString sourceFolder;
    // The preference folder is consulted only if DetectGame() returns false and the directory
    // exists.
    if (!modUCC::DetectGame(request.directory, configName) && platform::folderExists(request.directory))
        sourceFolder = modUCC::PreferenceFolderConfig(configName);
    // The length test rules out a bare ".ini", which has four characters. A custom file must exist
    // in the System folder to win, and the preference folder then no longer applies.
    if (customIni.size() > 4 && platform::fileExists(systemFolder + customIni)) {
        configName = customIni;
        sourceFolder.clear();
    }
    // Stored before the early return, so the plan has the chosen name even when EditPackages is
    // left alone.
    plan.configName = configName;
    if (!request.addToEditPackages || configName.isEmpty())
        return std::nullopt;
    const modUCC::CompileConfigResult config =
        modUCC::PrepareCompileConfig(systemFolder, configName, baseName, sourceFolder);
    if (!config.ok()) {
        using Failure = modUCC::CompileConfigResult::Failure;
        // The reason is complete in itself here, whereas the failures below concern a file and put
        // its path before the reason.
        if (config.failure == Failure::PackageName)
            return makeMessage({config.reason}, platform::MessageIcon::None, ErrorCaption);
        const QString verb = config.failure == Failure::ReadSource ? QStringLiteral("Unable to read ")
                                                                   : QStringLiteral("Unable to write ");
        return makeMessage({verb + config.path + QStringLiteral(": ") + config.reason},
                           platform::MessageIcon::None, ErrorCaption);
    }
    // A different name means that the preparation provided another file than the chosen one, which
    // is recorded as written. If the name is unchanged, nothing is recorded.
    if (config.configName != configName)
        plan.written.append(platform::nativePath(systemFolder + config.configName));
    plan.configName = config.configName;
    return std::nullopt;
}

// Asks no question and records no package, so the plan's package, deletion and configuration
// entries stay as they were initialised.
Preparation prepareMake(const CompileRequest& request) {
    if (const std::optional<Message> missing = missingDirectory(request.directory))
        return stop(request.customIni, missing);
    CompilePlan plan;
    plan.command = request.command;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.arguments = QStringList{QStringLiteral("make")};
    // Prepared now, to be on hand if the compiler cannot be started, since the wording differs
    // between the two commands.
    plan.notStarted = makeMessage({QStringLiteral("Could not find ucc.exe in the given directory!")},
                                  platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = request.customIni;
    return preparation;
}

Preparation preparePackage(const CompileRequest& request, CompileHost& host) {
    const QString& package = request.package;
    // Names of one or two characters skip this test and get an empty base name below.
    if (package.size() > 2 && !package.endsWith(QLatin1String(".u")))
        return stop(request.customIni, makeMessage({QStringLiteral("no *.u file given in first input box")}));
    if (const std::optional<Message> missing = missingDirectory(request.directory))
        return stop(request.customIni, missing);
    // Asked before the first step that changes anything on disk, so a refusal leaves the files as
    // they were.
    if (!host.confirm(makeMessage({QStringLiteral("Are you sure you want to compile?")},
                                  platform::MessageIcon::None, QStringLiteral("Compiling"))))
        return stop(request.customIni);

    CompilePlan plan;
    plan.command = request.command;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.deleteOldPackage = request.deleteOldPackage;
    plan.notStarted = makeMessage({QStringLiteral("Failed to execute ucc make!")},
                                  platform::MessageIcon::None, ErrorCaption);

    QString customIni = request.customIni;
    // "My" becomes "My.ini", while "My.ini" stays. A text of one character is left alone and is
    // too short to be chosen as a configuration.
    if (customIni.size() > 1 && !customIni.endsWith(QLatin1String(".ini")))
        customIni += QStringLiteral(".ini");

    PlannedPackage planned;
    // Always directly in the System folder, whatever folder part the name carries.
    planned.fileName = modUCC::LastPathComponent(package);
    // Drops the two characters of ".u", so "MyPkg.u" gives "MyPkg".
    planned.baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();
    planned.path = plan.systemFolder + planned.fileName;
    // Must be noted before the deletion below, because afterwards the file is gone and the plan
    // could not tell that it had been there.
    planned.wasThere = platform::fileExists(planned.path);
    if (request.deleteOldPackage && planned.wasThere) {
        QString why;
        if (!platform::deleteFile(planned.path, &why)) {
            // A stale package left in place would be skipped by the compiler, which reports success.
            return failure(
                makeMessage({QStringLiteral("Unable to delete ") + platform::nativePath(planned.path)},
                            platform::MessageIcon::None, ErrorCaption),
                customIni);
        }
        // Reached only when the deletion succeeded, so the list names files that were really
        // removed.
        plan.deleted.append(platform::nativePath(planned.path));
    }

    if (const std::optional<Message> refused =
            chooseConfiguration(request, customIni, plan.systemFolder, planned.baseName, plan))
        return failure(*refused, customIni);
    plan.arguments = QStringList{QStringLiteral("make")};
    // Tested after the preparation, which may have created the file. The argument is one list item
    // such as "ini=My.ini".
    if (platform::fileExists(plan.systemFolder + plan.configName)) {
        plan.arguments.append(QStringLiteral("ini=") + plan.configName);
        plan.configuration = platform::nativePath(plan.systemFolder + plan.configName);
    } else {
        // An empty name tells later readers of the plan that the compiler runs without a named
        // configuration.
        plan.configName.clear();
    }
    // Read after the deletion, as the last look at the package before the run, to be compared with
    // its time afterwards.
    planned.modifiedBefore = platform::fileModified(planned.path);
    plan.packages.append(planned);

    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = customIni;
    return preparation;
}

} // namespace

// Only the package command uses the host, for its question; a default make goes ahead without
// asking.
Preparation prepareCompile(const CompileRequest& request, CompileHost& host) {
    return request.command == CompileCommand::DefaultMake ? prepareMake(request)
                                                          : preparePackage(request, host);
}
