#include "gamefiles/CompilerSearch.h"

#include "gamefiles/Paths.h"
#include "platform/ExecutableCheck.h"
#include "platform/FileSystem.h"

#include <QDir>

namespace modUCC {

namespace {

// The folder that holds a native file, without a separator at its end unless it is the root; empty
// for a bare name.
QString containingFolder(const QString& nativeFile) {
    const qsizetype cut =
        qMax(nativeFile.lastIndexOf(QLatin1Char('/')), nativeFile.lastIndexOf(QLatin1Char('\\')));
    return cut <= 0 ? nativeFile.left(cut + 1) : nativeFile.left(cut);
}

CompilerLocation locationOf(const QString& programText) {
    CompilerLocation compiler;
    compiler.program = platform::nativePath(programText);
    compiler.folder = containingFolder(compiler.program);
    compiler.kind = platform::needsWine(compiler.program) ? CompilerLocation::Kind::WindowsThroughWine
                                                          : CompilerLocation::Kind::Native;
    return compiler;
}

// Why the named compiler, which is no regular file, cannot be run.
QString notAProgram(const QString& namedCompiler) {
    const QString shown = platform::nativePath(namedCompiler);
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

CompilerSearch FindCompiler(const QString& directory, const QString& namedCompiler,
                            platform::Machine machine) {
    CompilerSearch search;
    if (!namedCompiler.isEmpty()) {
        if (platform::fileExists(namedCompiler))
            search.compiler = locationOf(namedCompiler);
        else
            search.failure = notAProgram(namedCompiler);
        return search;
    }
    const QString base = NormalizeDir(directory);
    const QChar separator = DirectorySeparator(directory);
    search.lookedFor = platform::compilerCandidates(machine);
    for (const QString& candidate : std::as_const(search.lookedFor)) {
        QString program = base + candidate;
        program.replace(QLatin1Char(separator == QLatin1Char('/') ? '\\' : '/'), separator);
        if (platform::fileExists(program)) {
            search.compiler = locationOf(program);
            return search;
        }
    }
    search.failure = QStringLiteral("No compiler found in %1: looked for %2")
                         .arg(WithoutTrailingSeparator(platform::nativePath(directory)),
                              search.lookedFor.join(QStringLiteral(", ")));
    return search;
}

QString ConfigurationArgument(const CompilerLocation& compiler, const QString& configPath) {
    const QString config = QDir::fromNativeSeparators(platform::nativePathAsListed(configPath));
    QString relative = QDir(QDir::fromNativeSeparators(compiler.folder)).relativeFilePath(config);
    if (compiler.kind == CompilerLocation::Kind::WindowsThroughWine)
        relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("ini=") + QDir::toNativeSeparators(relative);
}

QStringList PackageFileLocations(const QString& directory, const CompilerLocation& compiler,
                                 const QString& packageFileName) {
    const QString systemFolder = SystemFolder(directory);
    QStringList locations{systemFolder + packageFileName};
    if (!compiler.folder.isEmpty() &&
        WithoutTrailingSeparator(platform::nativePath(systemFolder)) != compiler.folder)
        locations.append(compiler.folder + DirectorySeparator(compiler.folder) + packageFileName);
    return locations;
}

} // namespace modUCC
