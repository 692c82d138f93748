#pragma once

#include "platform/Machine.h"

#include <QString>
#include <QStringList>

namespace platform {
class FolderListing;
}

namespace modUCC {

// A compiler to run: its program, how it runs, and the folder it works in.
struct CompilerLocation {
    enum class Kind { Native, WindowsThroughWine };
    QString program; // the program file, native, letter case as on disk
    QString folder;  // its folder, native, without a trailing separator: the compiler works there
    Kind kind = Kind::Native;
};

struct CompilerSearch {
    CompilerLocation compiler; // its program is empty when none was found
    QStringList lookedFor;     // the places looked at, relative to the game folder ("System64/ucc-bin")
    QString failure;           // when none was found: the message for the user

    bool found() const { return !compiler.program.isEmpty(); }
};

// The compiler of the game whose folder is listed: the named one when namedCompiler is given (a
// failure that names it when it does not exist, and no search then), else the first of
// platform::compilerCandidates that exists, letter case ignored. systemFolder is the listing of
// its folder "System", where most candidates lie.
CompilerSearch searchCompiler(const platform::FolderListing& gameFolder,
                              const platform::FolderListing& systemFolder, const QString& namedCompiler,
                              platform::Machine machine);

// The first of the candidates (relative to the game folder, "System64/ucc-bin") that the listed
// folders hold as a file, letter case ignored; an empty program when none is there. systemFolder is
// the listing of the game folder's "System".
CompilerLocation firstProgramIn(const platform::FolderListing& gameFolder,
                                const platform::FolderListing& systemFolder, const QStringList& candidates);

// "ini=" and the configuration file's path as the compiler finds it from its folder: the bare name
// when the file lies there ("ini=brevlon.ini"), else the path from there ("ini=../System/brevlon.ini",
// with "\" for a Windows program).
QString configurationArgument(const CompilerLocation& compiler, const QString& configPath);

} // namespace modUCC
