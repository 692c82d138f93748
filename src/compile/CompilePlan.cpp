#include "compile/CompilePlan.h"

#include "compile/CompileHost.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "gamefiles/UpToDate.h"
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

std::optional<Message> missingDirectory(const QString& directory, FrontEnd frontEnd) {
    if (platform::folderExists(directory))
        return std::nullopt;
    if (frontEnd == FrontEnd::CommandLine)
        return makeMessage({QStringLiteral("the game folder does not exist: ") + directory});
    Message m = makeMessage({QStringLiteral("Unable to find directory: "), directory});
    m.lineBreak = QStringLiteral("\r\n");
    return m;
}

// The command line's words for a compiler that could not be started, by either command.
Message compilerNotStarted(const QString& program) {
    return makeMessage({QStringLiteral("could not start the compiler ") + platform::nativePath(program)});
}

// The configuration a package compile starts from: its bare name (empty: none found) and, for a
// native port's preference folder, the folder it lies in (empty: the System folder).
struct SourceConfiguration {
    QString name;
    QString folder;
};

SourceConfiguration findConfiguration(const CompileRequest& request, const QString& customIni,
                                      const QString& systemFolder) {
    SourceConfiguration found;
    // A native port may keep the game's configuration in its preference folder instead.
    if (!modUCC::DetectGame(request.directory, found.name) && platform::folderExists(request.directory))
        found.folder = modUCC::PreferenceFolderConfig(found.name);
    if (customIni.size() > 4 && platform::fileExists(systemFolder + customIni)) {
        found.name = customIni;
        found.folder.clear();
    }
    return found;
}

// The configuration to name on the command line, or nothing; a message when the compile must stop.
std::optional<Message> chooseConfiguration(const CompileRequest& request, const SourceConfiguration& source,
                                           const QStringList& baseNames, CompilePlan& plan) {
    plan.configName = source.name;
    if (!request.addToEditPackages || source.name.isEmpty())
        return std::nullopt;
    const modUCC::CompileConfigResult config =
        modUCC::PrepareCompileConfig(plan.systemFolder, source.name, baseNames, source.folder);
    if (!config.ok()) {
        using Failure = modUCC::CompileConfigResult::Failure;
        if (config.failure == Failure::PackageName)
            return makeMessage({config.reason}, platform::MessageIcon::None, ErrorCaption);
        const QString verb = config.failure == Failure::ReadSource ? QStringLiteral("Unable to read ")
                                                                   : QStringLiteral("Unable to write ");
        return makeMessage({verb + config.path + QStringLiteral(": ") + config.reason},
                           platform::MessageIcon::None, ErrorCaption);
    }
    if (config.configName != source.name)
        plan.written.append(platform::nativePath(plan.systemFolder + config.configName));
    plan.configName = config.configName;
    return std::nullopt;
}

// Why the name cannot be compiled, in the words of the front end; nothing when it can.
std::optional<Message> refusedPackageName(const QString& name, FrontEnd frontEnd) {
    if (frontEnd == FrontEnd::Window) {
        if (name.size() > 2 && !name.endsWith(QLatin1String(".u")))
            return makeMessage({QStringLiteral("no *.u file given in first input box")});
        return std::nullopt;
    }
    if (!name.endsWith(QLatin1String(".u")))
        return makeMessage({QStringLiteral("the package name must end in .u: ") + name});
    if (name.size() <= 2)
        return makeMessage({QStringLiteral("the package name is empty: ") + name});
    return std::nullopt;
}

// The first package named twice: the compiler's and the file system's names ignore letter case.
std::optional<Message> packageNamedTwice(const QList<PlannedPackage>& packages) {
    for (qsizetype i = 0; i < packages.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (packages.at(i).fileName.compare(packages.at(j).fileName, Qt::CaseInsensitive) == 0)
                return makeMessage({packages.at(i).fileName + QStringLiteral(" is named twice")});
        }
    }
    return std::nullopt;
}

// Every package newer than its sources, the configuration and the packages before it: the command
// ends there, each said to be up to date.
Preparation upToDate(const QList<PlannedPackage>& packages, const QString& customIni) {
    Preparation preparation;
    preparation.result.status = CommandResult::Status::UpToDate;
    for (const PlannedPackage& planned : packages) {
        preparation.result.messages.append(
            makeMessage({planned.fileName + QStringLiteral(" is up to date.")}));
        preparation.result.packages.append({planned.fileName, PackageOutcome::Status::UpToDate});
    }
    preparation.customIni = customIni;
    return preparation;
}

// The first package that must be built; every one from there on is built too.
qsizetype firstToBuild(const QList<PlannedPackage>& packages, const SourceConfiguration& configuration,
                       const QString& systemFolder) {
    QList<modUCC::PackageSources> sources;
    for (const PlannedPackage& planned : packages)
        sources.append({planned.path, planned.sourcesFolder});
    const QString configurationPath =
        configuration.name.isEmpty()
            ? QString()
            : (configuration.folder.isEmpty() ? systemFolder : configuration.folder) + configuration.name;
    return modUCC::FirstOutdatedPackage(sources, configurationPath);
}

// Links the game's package folders to the sources kept elsewhere; a message when one cannot be.
std::optional<Message> linkSources(const CompileRequest& request, CompilePlan& plan) {
    for (const RequestedPackage& requested : request.packages) {
        if (requested.sourceFolder.isEmpty())
            continue;
        if (!plan.links)
            plan.links = std::make_shared<SourceLinks>();
        auto link = std::make_unique<platform::SourceLink>();
        QString error;
        const platform::SourceLink::Outcome outcome =
            link->make(request.directory, requested.sourceFolder, &error);
        if (outcome == platform::SourceLink::Outcome::Refused ||
            outcome == platform::SourceLink::Outcome::Failed)
            return makeMessage({error}, platform::MessageIcon::None, ErrorCaption);
        plan.linkedFolders.append(link->folder());
        plan.links->push_back(std::move(link));
    }
    return std::nullopt;
}

Preparation prepareMake(const CompileRequest& request) {
    if (const std::optional<Message> missing = missingDirectory(request.directory, request.frontEnd))
        return stop(request.customIni, missing);
    CompilePlan plan;
    plan.command = request.command;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.arguments = QStringList{QStringLiteral("make")};
    plan.notStarted =
        request.frontEnd == FrontEnd::CommandLine
            ? compilerNotStarted(plan.program)
            : makeMessage({QStringLiteral("Could not find ucc.exe in the given directory!")},
                          platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = request.customIni;
    return preparation;
}

Preparation preparePackage(const CompileRequest& request, CompileHost& host) {
    for (const RequestedPackage& requested : request.packages) {
        if (const std::optional<Message> refused = refusedPackageName(requested.fileName, request.frontEnd))
            return stop(request.customIni, refused);
    }
    if (const std::optional<Message> missing = missingDirectory(request.directory, request.frontEnd))
        return stop(request.customIni, missing);
    if (!host.confirm(makeMessage({QStringLiteral("Are you sure you want to compile?")},
                                  platform::MessageIcon::None, QStringLiteral("Compiling"))))
        return stop(request.customIni);

    CompilePlan plan;
    plan.command = request.command;
    plan.frontEnd = request.frontEnd;
    plan.directory = request.directory;
    plan.systemFolder = modUCC::SystemFolder(request.directory);
    plan.program = plan.systemFolder + QStringLiteral("ucc.exe");
    plan.deleteOldPackage = request.deleteOldPackage;
    plan.notStarted = request.frontEnd == FrontEnd::CommandLine
                          ? compilerNotStarted(plan.program)
                          : makeMessage({QStringLiteral("Failed to execute ucc make!")},
                                        platform::MessageIcon::None, ErrorCaption);

    QString customIni = request.customIni;
    if (customIni.size() > 1 && !customIni.endsWith(QLatin1String(".ini")))
        customIni += QStringLiteral(".ini");

    QStringList baseNames;
    for (const RequestedPackage& requested : request.packages) {
        const QString& package = requested.fileName;
        PlannedPackage planned;
        // Always directly in the System folder, whatever folder part the name carries.
        planned.fileName = modUCC::LastPathComponent(package);
        planned.baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();
        planned.path = plan.systemFolder + planned.fileName;
        planned.sourcesFolder = sourcesFolder(request, requested);
        plan.packages.append(planned);
        baseNames.append(planned.baseName);
    }
    if (const std::optional<Message> twice = packageNamedTwice(plan.packages))
        return stop(customIni, twice);

    const SourceConfiguration configuration = findConfiguration(request, customIni, plan.systemFolder);
    qsizetype firstBuilt = 0;
    if (request.onlyIfChanged) {
        firstBuilt = firstToBuild(plan.packages, configuration, plan.systemFolder);
        if (firstBuilt < 0)
            return upToDate(plan.packages, customIni);
    }
    if (const std::optional<Message> refused = linkSources(request, plan))
        return failure(*refused, customIni);

    for (qsizetype i = 0; i < plan.packages.size(); ++i) {
        PlannedPackage& planned = plan.packages[i];
        planned.upToDate = i < firstBuilt;
        planned.wasThere = platform::fileExists(planned.path);
        if (!request.deleteOldPackage || !planned.wasThere || planned.upToDate)
            continue;
        QString why;
        if (!platform::deleteFile(planned.path, &why)) {
            // A stale package left in place would be skipped by the compiler, which reports success.
            return failure(
                makeMessage({QStringLiteral("Unable to delete ") + platform::nativePath(planned.path)},
                            platform::MessageIcon::None, ErrorCaption),
                customIni);
        }
        plan.deleted.append(platform::nativePath(planned.path));
    }

    if (const std::optional<Message> refused = chooseConfiguration(request, configuration, baseNames, plan))
        return failure(*refused, customIni);
    plan.arguments = QStringList{QStringLiteral("make")};
    if (platform::fileExists(plan.systemFolder + plan.configName)) {
        plan.arguments.append(QStringLiteral("ini=") + plan.configName);
        plan.configuration = platform::nativePath(plan.systemFolder + plan.configName);
    } else {
        plan.configName.clear();
    }
    for (PlannedPackage& planned : plan.packages)
        planned.modifiedBefore = platform::fileModified(planned.path);

    Preparation preparation;
    preparation.plan = plan;
    preparation.customIni = customIni;
    return preparation;
}

} // namespace

QString sourcesFolder(const CompileRequest& request, const RequestedPackage& package) {
    if (!package.sourceFolder.isEmpty())
        return package.sourceFolder;
    const QString fileName = modUCC::LastPathComponent(package.fileName);
    return modUCC::NormalizeDir(request.directory) + (fileName.size() > 2 ? fileName.chopped(2) : QString());
}

Preparation prepareCompile(const CompileRequest& request, CompileHost& host) {
    return request.command == CompileCommand::DefaultMake ? prepareMake(request)
                                                          : preparePackage(request, host);
}
