/*
 * Turns either a compiler named outright or a list of candidate places into a program, its working
 * folder and the way it runs. Both routes end in the same step that builds the location, so folder
 * and kind are derived alike. A search that finds nothing leaves the program empty and puts a
 * message for the user in failure. The found folder then serves as the base from which the path in
 * the "ini=" argument is written.
 */
#include "gamefiles/CompilerSearch.h"

#include "gamefiles/Paths.h"
#include "platform/ExecutableCheck.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QHash>

namespace modUCC {

namespace {

// The folder that holds a native file, without a separator at its end unless it is the root; empty
// for a bare name.
QString containingFolder(const QString& nativeFile) {
    // The later of the two separators counts. "/g/System/ucc" gives "/g/System"; "/ucc" has its
    // cut at 0 and keeps "/"; "ucc" has -1, where left(-1) would return the whole text, so cut + 1
    // makes it empty.
    const qsizetype cut =
        qMax(nativeFile.lastIndexOf(QLatin1Char('/')), nativeFile.lastIndexOf(QLatin1Char('\\')));
    return cut <= 0 ? nativeFile.left(cut + 1) : nativeFile.left(cut);
}

CompilerLocation locationOf(const QString& nativeProgram) {
    CompilerLocation compiler;
    compiler.program = nativeProgram;
    compiler.folder = containingFolder(compiler.program);
    compiler.kind = platform::needsWine(compiler.program) ? CompilerLocation::Kind::WindowsThroughWine
                                                          : CompilerLocation::Kind::Native;
    return compiler;
}

// Why the named compiler, which is no regular file, cannot be run.
QString notAProgram(const QString& namedCompiler) {
    const QString shown = platform::nativePath(namedCompiler);
    // None and File leave the switch for the last message; the caller comes here only after
    // fileExists has said no.
    switch (platform::entryKind(namedCompiler)) {
    case platform::EntryKind::None:
    case platform::EntryKind::File:
        break;
    case platform::EntryKind::Folder:
        return QStringLiteral("The compiler %1 is not a program: it is a folder.").arg(shown);
    case platform::EntryKind::Device:
        return QStringLiteral("The compiler %1 is not a program: it is a device.").arg(shown);
    case platform::EntryKind::Pipe:
        return QStringLiteral("The compiler %1 is not a program: it is a named pipe (FIFO).").arg(shown);
    case platform::EntryKind::Other:
        return QStringLiteral("The compiler %1 is not a program: it is not a regular file.").arg(shown);
    }
    return QStringLiteral("The compiler %1 does not exist.").arg(shown);
}

} // namespace

CompilerSearch searchCompiler(const platform::FolderListing& gameFolder,
                              const platform::FolderListing& systemFolder, const QString& namedCompiler,
                              platform::Machine machine) {
    CompilerSearch search;
    // A named compiler settles the matter: even when it is missing, no candidate is tried and
    // lookedFor stays empty.
    if (!namedCompiler.isEmpty()) {
        if (platform::fileExists(namedCompiler))
            search.compiler = locationOf(platform::nativePath(namedCompiler));
        else
            search.failure = notAProgram(namedCompiler);
        return search;
    }
    search.lookedFor = platform::compilerCandidates(machine);
    search.compiler = firstProgramIn(gameFolder, systemFolder, search.lookedFor);
    if (search.found())
        return search;
    search.failure =
        QStringLiteral("No compiler found in %1: looked for %2")
            .arg(withoutTrailingSeparator(gameFolder.path()), search.lookedFor.join(QStringLiteral(", ")));
    return search;
}

CompilerLocation firstProgramIn(const platform::FolderListing& gameFolder,
                                const platform::FolderListing& systemFolder, const QStringList& candidates) {
    // Nothing lies in a folder that is not there.
    if (!gameFolder.exists())
        return {};
    // The key is matched with letter case, so only candidates written "System/..." use the listing
    // passed in. Other folders are listed on first need and kept, so that candidates sharing a
    // folder share one listing.
    QHash<QString, platform::FolderListing> folders{{QStringLiteral("System"), systemFolder}};
    for (const QString& candidate : candidates) {
        // One folder and the program's name, "/" or "\\" between them as the machine writes it.
        const qsizetype cut = qMax(candidate.indexOf(QLatin1Char('/')), candidate.indexOf(QLatin1Char('\\')));
        // "System64/ucc-bin" has its cut at 8: the folder is "System64" and the name starts at 9,
        // "ucc-bin".
        const QString folder = candidate.left(cut);
        if (!folders.contains(folder))
            folders.insert(folder, gameFolder.listing(folder));
        const QString program = folders.value(folder).file(candidate.mid(cut + 1));
        if (!program.isEmpty())
            return locationOf(program);
    }
    return {};
}

QString configurationArgument(const CompilerLocation& compiler, const QString& configPath) {
    const QString config = QDir::fromNativeSeparators(platform::nativePathAsListed(configPath));
    QString relative = QDir(QDir::fromNativeSeparators(compiler.folder)).relativeFilePath(config);
    if (compiler.kind == CompilerLocation::Kind::WindowsThroughWine)
        relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("ini=") + QDir::toNativeSeparators(relative);
}

} // namespace modUCC
