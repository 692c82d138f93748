#include "compile/CompilePlan.h"

#include "compile/CompileHost.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/CompilerSearch.h"
#include "gamefiles/ConfigurationChoice.h"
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

Preparation stop(const QString& customIni, std::optional<Message> shown = std::nullopt) {
    Preparation preparation;
    if (shown)
        preparation.result.messages.append(*shown);
    preparation.customIni = customIni;
    return preparation;
}

std::optional<Message> missingDirectory(const QString& directory) {
    if (platform::folderExists(directory))
        return std::nullopt;
    Message m = makeMessage({QStringLiteral("Unable to find directory: "), directory});
    m.lineBreak = QStringLiteral("\r\n");
    return m;
}

// The compiler the plan runs, in its own folder; when none is found, the failed start's message
// says where it was looked for.
modUCC::CompilerLocation planCompiler(const CompileRequest& request, CompilePlan& plan) {
    const modUCC::CompilerSearch search = modUCC::FindCompiler(request.directory, request.compiler);
    plan.program = search.compiler.program;
    plan.workingFolder = search.compiler.folder;
    if (!search.found())
        plan.notStarted.lines.append(search.failure);
    return search.compiler;
}

// The configuration to name on the command line, or nothing; a message when the compile must stop.
std::optional<Message> chooseConfiguration(const CompileRequest& request, const QString& customIni,
                                           const QString& systemFolder, const QString& baseName,
                                           CompilePlan& plan) {
    const modUCC::ConfigurationChoice choice = modUCC::ChooseConfiguration(request.directory, customIni);
    plan.consoleNote = modUCC::ConfigurationFallbackNote(choice);
    const QString configName = choice.name;
    // A native port may keep the game's configuration in its preference folder instead.
    const QString sourceFolder = choice.folder == systemFolder ? QString() : choice.folder;
    plan.configName = configName;
    if (!request.addToEditPackages || configName.isEmpty())
        return std::nullopt;
    const modUCC::CompileConfigResult config =
        modUCC::PrepareCompileConfig(systemFolder, configName, baseName, sourceFolder);
    if (!config.ok()) {
        using Failure = modUCC::CompileConfigResult::Failure;
        if (config.failure == Failure::PackageName)
            return makeMessage({config.reason}, platform::MessageIcon::None, ErrorCaption);
        const QString verb = config.failure == Failure::ReadSource ? QStringLiteral("Unable to read ")
                                                                   : QStringLiteral("Unable to write ");
        return makeMessage({verb + config.path + QStringLiteral(": ") + config.reason},
                           platform::MessageIcon::None, ErrorCaption);
    }
    if (config.configName != configName)
        plan.written.append(platform::nativePath(systemFolder + config.configName));
    plan.configName = config.configName;
    return std::nullopt;
}

// Deletes the old package wherever the compiler may find it; the path that could not be deleted.
std::optional<QString> deleteOldPackage(PlannedPackage& planned, CompilePlan& plan) {
    for (const QString& location : std::as_const(planned.locations)) {
        if (!platform::fileExists(location))
            continue;
        QString why;
        if (!platform::deleteFile(location, &why))
            return platform::nativePath(location);
        plan.deleted.append(platform::nativePath(location));
    }
    return std::nullopt;
}

Preparation prepareMake(const CompileRequest& request) {
    if (const std::optional<Message> missing = missingDirectory(request.directory))
        return stop(request.customIni, missing);
    CompilePlan plan;
    plan.command = request.command;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.arguments = QStringList{QStringLiteral("make")};
    plan.notStarted = makeMessage({QStringLiteral("Could not find ucc.exe in the given directory!")},
                                  platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
    planCompiler(request, plan);
    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = request.customIni;
    return preparation;
}

Preparation preparePackage(const CompileRequest& request, CompileHost& host) {
    const QString& package = request.package;
    if (package.size() > 2 && !package.endsWith(QLatin1String(".u")))
        return stop(request.customIni, makeMessage({QStringLiteral("no *.u file given in first input box")}));
    if (const std::optional<Message> missing = missingDirectory(request.directory))
        return stop(request.customIni, missing);
    if (!host.confirm(makeMessage({QStringLiteral("Are you sure you want to compile?")},
                                  platform::MessageIcon::None, QStringLiteral("Compiling"))))
        return stop(request.customIni);

    CompilePlan plan;
    plan.command = request.command;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.deleteOldPackage = request.deleteOldPackage;
    plan.notStarted = makeMessage({QStringLiteral("Failed to execute ucc make!")},
                                  platform::MessageIcon::None, ErrorCaption);
    const modUCC::CompilerLocation compiler = planCompiler(request, plan);

    const QString customIni = modUCC::CompleteIniName(request.customIni);

    PlannedPackage planned;
    // Always directly in the System folder, whatever folder part the name carries.
    planned.fileName = modUCC::LastPathComponent(package);
    planned.baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();
    planned.locations = modUCC::PackageFileLocations(request.directory, compiler, planned.fileName);
    for (const QString& location : std::as_const(planned.locations))
        planned.wasThere = planned.wasThere || platform::fileExists(location);
    if (request.deleteOldPackage) {
        // A stale package left in place would be skipped by the compiler, which reports success.
        if (const std::optional<QString> kept = deleteOldPackage(planned, plan))
            return failure(makeMessage({QStringLiteral("Unable to delete ") + *kept},
                                       platform::MessageIcon::None, ErrorCaption),
                           customIni);
    }

    if (const std::optional<Message> refused =
            chooseConfiguration(request, customIni, plan.systemFolder, planned.baseName, plan))
        return failure(*refused, customIni);
    plan.arguments = QStringList{QStringLiteral("make")};
    if (platform::fileExists(plan.systemFolder + plan.configName)) {
        plan.arguments.append(modUCC::ConfigurationArgument(compiler, plan.systemFolder + plan.configName));
        plan.configuration = platform::nativePath(plan.systemFolder + plan.configName);
    } else {
        plan.configName.clear();
    }
    for (const QString& location : std::as_const(planned.locations))
        planned.before.append(platform::stampFile(location));
    plan.packages.append(planned);

    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = customIni;
    return preparation;
}

} // namespace

Preparation prepareCompile(const CompileRequest& request, CompileHost& host) {
    return request.command == CompileCommand::DefaultMake ? prepareMake(request)
                                                          : preparePackage(request, host);
}
