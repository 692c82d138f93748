/*
 * Turns a run request into either a plan that GameRunJob can carry out or a message saying why
 * nothing can start. The caller gets the installation from the request and passes both to
 * prepareRun, which checks the folder, then the server's URL, then the program, and returns at the
 * first failure. Only when these pass are the arguments, log places and source folders gathered
 * into the plan.
 */
#include "compile/GameRun.h"

#include "compile/FrontEndWords.h"
#include "gamefiles/Installation.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace {

const QString ErrorCaption = QStringLiteral("Error");
// The compiler writes this log, also as the server.
const QString CompilerLogName = QStringLiteral("UCC.log");

// Leaves the plan empty and the status at its default, NotStarted, so a caller tells failure by
// the missing plan.
RunPreparation notStarted(const Message& message) {
    RunPreparation preparation;
    preparation.result.messages.append(message);
    preparation.result.lastError = message.text();
    return preparation;
}

// The places a program working in its folder may write the log of that name: its folder, the
// game's System folder, the game's preference folders; each once.
QStringList logPlaces(const modUCC::Installation& installation, const QString& programFolder,
                      const QString& logName) {
    // Only the program's folder gets a separator here; the other folders are joined to the log
    // name as they come, so they must already end with one.
    QStringList folders{programFolder + modUCC::directorySeparator(programFolder),
                        installation.systemFolder()};
    folders.append(installation.preferenceFolders());
    QStringList logs;
    QStringList seen;
    for (const QString& folder : std::as_const(folders)) {
        // Compared in native form, so two spellings of one place count once. The first spelling
        // stays, and the order matters: GameRunJob follows the first log in it that has changed.
        const QString native = platform::nativePath(folder + logName);
        if (seen.contains(native))
            continue;
        seen.append(native);
        logs.append(folder + logName);
    }
    return logs;
}

// The sources of the packages kept outside the game, by package name.
QHash<QString, QString> outsideSources(const QList<RequestedPackage>& packages) {
    QHash<QString, QString> sources;
    for (const RequestedPackage& package : packages) {
        const QString name = modUCC::lastPathComponent(package.fileName);
        // "MyPkg.u" with a source folder is stored under "MyPkg"; a later package of the same name
        // replaces the earlier one.
        if (!package.sourceFolder.isEmpty() && name.endsWith(QLatin1String(".u"), Qt::CaseInsensitive))
            sources.insert(name.chopped(2), package.sourceFolder);
    }
    return sources;
}

} // namespace

modUCC::Installation RunRequest::installation() const {
    return modUCC::Installation::find(directory, compiler);
}

RunPreparation prepareRun(const RunRequest& request, const modUCC::Installation& installation) {
    if (!installation.exists())
        return notStarted(request.words->missingDirectory(installation.typed()));
    if (request.server && request.url.isEmpty())
        return notStarted(request.words->serverNeedsUrl());
    modUCC::CompilerLocation program;
    QString logName = CompilerLogName;
    if (request.server) {
        if (!installation.compiler().found())
            return notStarted(
                makeMessage({installation.compiler().failure}, platform::MessageIcon::None, ErrorCaption));
        program = installation.compiler().compiler;
    } else {
        const modUCC::GameProgramSearch& search = installation.gameProgram();
        if (!search.found())
            return notStarted(makeMessage({search.failure}, platform::MessageIcon::None, ErrorCaption));
        program = search.program;
        logName = modUCC::gameLogName(search.game);
    }
    RunPlan plan;
    plan.gameFolder = installation.folder();
    plan.program = program.program;
    plan.workingFolder = program.folder;
    plan.showsWindow = !request.server;
    // A game without a URL gets no arguments at all, not one empty argument.
    if (request.server)
        plan.arguments = QStringList{QStringLiteral("server"), request.url};
    else if (!request.url.isEmpty())
        plan.arguments = QStringList{request.url};
    plan.logs = logPlaces(installation, program.folder, logName);
    plan.outsideSources = outsideSources(request.packages);
    // Made ahead because a failed start shows only later, in GameRunJob::end; it needs the program
    // set above.
    plan.notStarted = makeMessage({QStringLiteral("Could not start ") + plan.program},
                                  platform::MessageIcon::None, ErrorCaption);
    RunPreparation preparation;
    preparation.plan = plan;
    return preparation;
}
