#include "compile/CompilePlan.h"

#include "compile/CompileHost.h"
#include "compile/FrontEndWords.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/CompilerSearch.h"
#include "gamefiles/ConfigurationChoice.h"
#include "gamefiles/Paths.h"
#include "gamefiles/UpToDate.h"
#include "platform/ExecutableCheck.h"
#include "platform/FileSystem.h"
#include "platform/GameFolderLock.h"

#include <algorithm>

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

// The front end's words when the game folder it names does not exist.
std::optional<Message> missingDirectory(const CompileRequest& request,
                                        const modUCC::Installation& installation) {
    if (installation.exists())
        return std::nullopt;
    return request.words->missingDirectory(installation.typed());
}

// What the plan's compiler, run in its own folder, gives when it cannot be started: the front end's
// words, and where it was looked for when none was found.
void planCompiler(CompilePlan& plan) {
    const modUCC::CompilerSearch& search = plan.installation.compiler();
    plan.notStarted = plan.words->compilerNotStarted(plan.command, search);
    if (!search.found())
        plan.notStarted.lines.append(search.failure);
}

// The question before a compile.
Message compileQuestion() {
    return makeMessage({QStringLiteral("Are you sure you want to compile?")}, platform::MessageIcon::None,
                       QStringLiteral("Compiling"));
}

// What the plan of either command takes from the request.
CompilePlan planFor(const CompileRequest& request, const modUCC::Installation& installation) {
    CompilePlan plan;
    plan.command = request.command;
    plan.words = request.words;
    plan.installation = installation;
    planCompiler(plan);
    return plan;
}

// The configuration to name on the command line, or nothing; a message when the compile must stop.
std::optional<Message> prepareConfiguration(const modUCC::ConfigurationChoice& choice, CompilePlan& plan) {
    plan.consoleNote = modUCC::configurationFallbackNote(choice);
    // A native port may keep the game's configuration in its preference folder instead.
    const QString& systemFolder = plan.installation.systemFolder();
    const QString sourceFolder = choice.folder == systemFolder ? QString() : choice.folder;
    plan.configName = choice.name;
    if (!plan.addToEditPackages || choice.name.isEmpty())
        return std::nullopt;
    QStringList baseNames;
    for (const PlannedPackage& planned : std::as_const(plan.packages))
        baseNames.append(planned.baseName);
    const modUCC::CompileConfigResult config =
        modUCC::PrepareCompileConfig(systemFolder, choice.name, baseNames, sourceFolder);
    if (!config.ok()) {
        using Failure = modUCC::CompileConfigResult::Failure;
        if (config.failure == Failure::PackageName)
            return makeMessage({config.reason}, platform::MessageIcon::None, ErrorCaption);
        const QString verb = config.failure == Failure::ReadSource ? QStringLiteral("Unable to read ")
                                                                   : QStringLiteral("Unable to write ");
        return makeMessage({verb + config.path + QStringLiteral(": ") + config.reason},
                           platform::MessageIcon::None, ErrorCaption);
    }
    // The compiler would skip a package that its configuration does not list.
    if (!config.notListed.isEmpty())
        return makeMessage({config.notListed}, platform::MessageIcon::None, ErrorCaption);
    if (config.configName != choice.name)
        plan.written.append(plan.installation.inSystemFolder(config.configName));
    plan.configName = config.configName;
    return std::nullopt;
}

// Whether System holds the configuration the plan names: the copy just written there, or a file
// it held.
bool namesAConfigurationInSystem(const CompilePlan& plan) {
    if (plan.configName.isEmpty())
        return false;
    const bool copyWritten =
        plan.configName == QLatin1String(modUCC::CompileConfigName) && !plan.written.isEmpty();
    return copyWritten || plan.installation.systemHolds(plan.configName);
}

// Whether a package's sources are there to build it again: a .uc file in its Classes folder.
bool hasSources(const QString& sourcesFolder) {
    const QStringList names = platform::fileNamesIn(
        sourcesFolder + modUCC::directorySeparator(sourcesFolder) + QStringLiteral("Classes"));
    return std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.endsWith(QLatin1String(".uc"), Qt::CaseInsensitive);
    });
}

// The first old package that "Delete If Exists" would delete although it could not be built again,
// such as the game's own Engine.u: the compile keeps it and stops.
std::optional<Message> packageWithoutSources(const CompilePlan& plan) {
    if (!plan.deleteOldPackage)
        return std::nullopt;
    for (const PlannedPackage& planned : plan.packages) {
        if (!planned.wasThere || planned.upToDate || hasSources(planned.sourcesFolder))
            continue;
        const QString name =
            planned.fileName.endsWith(QLatin1String(".u")) ? planned.fileName.chopped(2) : planned.fileName;
        const QString classes = planned.sourcesFolder + modUCC::directorySeparator(planned.sourcesFolder) +
                                QStringLiteral("Classes");
        return makeMessage({QStringLiteral("No sources for %1 in %2: %3 was kept.")
                                .arg(name, platform::nativePath(classes), planned.fileName)},
                           platform::MessageIcon::None, ErrorCaption);
    }
    return std::nullopt;
}

// Takes the game folder's lock for the plan; a message when the compile must not go on.
std::optional<Message> lockGameFolder(CompileHost& host, CompilePlan& plan) {
    auto lock = std::make_shared<platform::GameFolderLock>(plan.installation.folder());
    if (!lock->tryLock() && (!lock->error().isEmpty() || !host.waitForGameFolder(*lock))) {
        if (!lock->error().isEmpty())
            return makeMessage({lock->error()}, platform::MessageIcon::None, ErrorCaption);
        return makeMessage(
            {QStringLiteral("The game folder %1 is busy: %2.").arg(lock->gameFolder(), lock->holder())});
    }
    plan.folderLock = std::move(lock);
    return std::nullopt;
}

// Deletes the old package wherever the compiler may find it; a message when one could not be.
std::optional<Message> deleteOldPackage(PlannedPackage& planned, CompilePlan& plan) {
    for (const QString& location : std::as_const(planned.locations)) {
        if (!platform::fileExists(location))
            continue;
        QString why;
        if (!platform::deleteFile(location, &why))
            return makeMessage(
                {QStringLiteral("Unable to delete %1: %2").arg(platform::nativePath(location), why)},
                platform::MessageIcon::None, ErrorCaption);
        plan.deleted.append(platform::nativePath(location));
    }
    return std::nullopt;
}

// Deletes the old packages that are to be built again, last of all: when the compiler cannot start,
// they are kept, as the start fails with its own message.
std::optional<Message> deleteOldPackages(CompilePlan& plan) {
    if (!plan.deleteOldPackage ||
        !platform::checkProgramAt(plan.installation.compiler().compiler.program).ok())
        return std::nullopt;
    for (PlannedPackage& planned : plan.packages) {
        // A stale package left in place would be skipped by the compiler, which reports success;
        // one that was nowhere a moment ago needs nothing.
        if (planned.upToDate || !planned.wasThere)
            continue;
        if (std::optional<Message> kept = deleteOldPackage(planned, plan))
            return kept;
    }
    return std::nullopt;
}

// The first control character of the name (a NUL, a line end), which would cut or split the line
// of "brevlon.ini" that lists the package.
std::optional<QChar> controlCharacter(const QString& name) {
    const auto found =
        std::find_if(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return found == name.end() ? std::nullopt : std::optional<QChar>(*found);
}

// Why the first requested package that cannot be compiled cannot, in the words of the front end;
// nothing when each can.
std::optional<Message> refusedPackageName(const CompileRequest& request) {
    for (const RequestedPackage& requested : request.packages) {
        const QString& name = requested.fileName;
        if (const std::optional<QChar> control = controlCharacter(name)) {
            const QString code =
                QStringLiteral("U+%1").arg(control->unicode(), 4, 16, QLatin1Char('0')).toUpper();
            return request.words->controlCharacterInName(name, code);
        }
        if (std::optional<Message> refused = request.words->refusedPackageName(name))
            return refused;
    }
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
qsizetype firstToBuild(const QList<PlannedPackage>& packages,
                       const modUCC::ConfigurationChoice& configuration) {
    QList<modUCC::PackageSources> sources;
    // The file the compiler builds: beside itself, which is the last of the places it may write it
    for (const PlannedPackage& planned : packages)
        sources.append({planned.locations.constLast(), planned.sourcesFolder});
    return modUCC::firstOutdatedPackage(sources, configuration.path);
}

// Links the game's package folders to the sources kept elsewhere; a message when one cannot be.
// Runs under the game folder's lock, so the links that earlier runs left are no other run's.
std::optional<Message> linkSources(const CompileRequest& request, CompilePlan& plan) {
    platform::removeLeftoverLinks(plan.installation.folder());
    for (const RequestedPackage& requested : request.packages) {
        if (requested.sourceFolder.isEmpty())
            continue;
        if (!plan.links)
            plan.links = std::make_shared<SourceLinks>();
        auto link = std::make_unique<platform::SourceLink>();
        QString error;
        const platform::SourceLink::Outcome outcome =
            link->make(plan.installation.folder(), requested.sourceFolder, &error);
        if (outcome == platform::SourceLink::Outcome::Refused ||
            outcome == platform::SourceLink::Outcome::Failed)
            return makeMessage({error}, platform::MessageIcon::None, ErrorCaption);
        plan.linkedFolders.append(link->folder());
        plan.links->push_back(std::move(link));
    }
    return std::nullopt;
}

// The plan's packages, in the request's order, each with the places the compiler may write it and
// its sources.
QList<PlannedPackage> plannedPackages(const CompileRequest& request,
                                      const modUCC::Installation& installation) {
    QList<PlannedPackage> packages;
    for (const RequestedPackage& requested : request.packages) {
        const QString& package = requested.fileName;
        PlannedPackage planned;
        // Always directly in the System folder, whatever folder part the name carries.
        planned.fileName = modUCC::lastPathComponent(package);
        planned.baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();
        planned.locations = installation.packageFiles(planned.fileName);
        planned.sourcesFolder = sourcesFolder(installation, requested);
        packages.append(planned);
    }
    return packages;
}

// Marks the packages before the first one built as up to date, and notes each one that is in one of
// its places now.
void notePackagesThere(qsizetype firstBuilt, CompilePlan& plan) {
    for (qsizetype i = 0; i < plan.packages.size(); ++i) {
        PlannedPackage& planned = plan.packages[i];
        planned.upToDate = i < firstBuilt;
        for (const QString& location : std::as_const(planned.locations))
            planned.wasThere = planned.wasThere || platform::fileExists(location);
    }
}

// The compiler's arguments: the plain make, naming the configuration when System holds it; else
// the plan names none.
void planArguments(CompilePlan& plan) {
    plan.arguments = QStringList{QStringLiteral("make")};
    if (namesAConfigurationInSystem(plan)) {
        const QString configPath = plan.installation.inSystemFolder(plan.configName);
        plan.arguments.append(
            modUCC::configurationArgument(plan.installation.compiler().compiler, configPath));
        plan.configuration = configPath;
    } else {
        plan.configName.clear();
    }
}

// Stamps each place of each package just before the compiler starts, so that the summary sees
// which the run wrote.
void stampPackages(CompilePlan& plan) {
    for (PlannedPackage& planned : plan.packages) {
        // One that was nowhere a moment ago, under the lock, is still nowhere.
        for (const QString& location : std::as_const(planned.locations))
            planned.before.append(planned.wasThere ? platform::stampFile(location) : platform::FileStamp());
    }
}

// The command ready to run its compiler.
Preparation ready(CompilePlan plan, const QString& customIni) {
    Preparation preparation;
    preparation.plan = std::move(plan);
    preparation.customIni = customIni;
    return preparation;
}

Preparation prepareMake(const CompileRequest& request, const modUCC::Installation& installation,
                        CompileHost& host) {
    if (const std::optional<Message> missing = missingDirectory(request, installation))
        return stop(request.customIni, missing);
    CompilePlan plan = planFor(request, installation);
    plan.arguments = QStringList{QStringLiteral("make")};
    if (const std::optional<Message> busy = lockGameFolder(host, plan))
        return stop(request.customIni, busy);
    return ready(std::move(plan), request.customIni);
}

Preparation preparePackage(const CompileRequest& request, const modUCC::Installation& installation,
                           CompileHost& host) {
    if (const std::optional<Message> refused = refusedPackageName(request))
        return stop(request.customIni, refused);
    if (const std::optional<Message> missing = missingDirectory(request, installation))
        return stop(request.customIni, missing);
    if (request.askFirst && !host.confirm(compileQuestion()))
        return stop(request.customIni);

    CompilePlan plan = planFor(request, installation);
    plan.deleteOldPackage = request.deleteOldPackage;
    plan.addToEditPackages = request.addToEditPackages;
    plan.packages = plannedPackages(request, installation);
    const QString customIni = modUCC::completeIniName(request.customIni);
    if (const std::optional<Message> twice = packageNamedTwice(plan.packages))
        return stop(customIni, twice);

    if (const std::optional<Message> busy = lockGameFolder(host, plan))
        return stop(customIni, busy);
    const modUCC::ConfigurationChoice configuration = modUCC::chooseConfiguration(installation, customIni);
    const qsizetype firstBuilt = request.onlyIfChanged ? firstToBuild(plan.packages, configuration) : 0;
    if (firstBuilt < 0)
        return upToDate(plan.packages, customIni);
    if (const std::optional<Message> refused = linkSources(request, plan))
        return failure(*refused, customIni);
    notePackagesThere(firstBuilt, plan);
    if (const std::optional<Message> kept = packageWithoutSources(plan))
        return failure(*kept, customIni);
    if (const std::optional<Message> refused = prepareConfiguration(configuration, plan))
        return failure(*refused, customIni);
    planArguments(plan);
    // A stop asked for meanwhile (while a large configuration was written) deletes nothing either
    if (host.stopRequested())
        return stop(customIni);
    // Nothing is deleted before everything else is ready.
    if (const std::optional<Message> kept = deleteOldPackages(plan))
        return failure(*kept, customIni);
    stampPackages(plan);
    return ready(std::move(plan), customIni);
}

} // namespace

bool CompileHost::waitForGameFolder(platform::GameFolderLock&) {
    return false;
}

bool CompileHost::stopRequested() const {
    return false;
}

modUCC::Installation findInstallation(const CompileRequest& request) {
    return modUCC::Installation::find(request.directory, request.compiler);
}

QString sourcesFolder(const modUCC::Installation& installation, const RequestedPackage& package) {
    if (!package.sourceFolder.isEmpty())
        return package.sourceFolder;
    const QString fileName = modUCC::lastPathComponent(package.fileName);
    return installation.inFolder(fileName.size() > 2 ? fileName.chopped(2) : QString());
}

Preparation prepareCompile(const CompileRequest& request, const modUCC::Installation& installation,
                           CompileHost& host) {
    return request.command == CompileCommand::DefaultMake ? prepareMake(request, installation, host)
                                                          : preparePackage(request, installation, host);
}
