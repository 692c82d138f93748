#pragma once

#include "compile/CommandResult.h"
#include "compile/CompileRequest.h"

#include <QString>
#include <optional>

namespace modUCC {
struct CompilerSearch;
}

// The words a front end gives the compile's messages where the front ends differ: the window
// keeps the original program's texts and names its boxes, the command line names its options.
// Each front end has its own and passes it in the request.
class FrontEndWords {
public:
    virtual ~FrontEndWords() = default;

    // A package name holding a control character; code names the first ("U+000A").
    virtual Message controlCharacterInName(const QString& name, const QString& code) const = 0;
    // Why a package name without control characters is not compiled; nothing when it is.
    virtual std::optional<Message> refusedPackageName(const QString& name) const = 0;
    // The game folder, as typed, does not exist.
    virtual Message missingDirectory(const QString& typed) const = 0;
    // What a compiler that cannot be started gives; when none was found, the search's words of
    // where it looked follow these lines.
    virtual Message compilerNotStarted(CompileCommand command,
                                       const modUCC::CompilerSearch& search) const = 0;
    // Why a package the compiler skipped was kept: its old file stayed, as the front end was told.
    virtual QString oldPackageKept(const QString& fileName) const = 0;
    // Why a package the compiler skipped was not listed: the front end was told not to add it.
    virtual QString notListedNorAdded(const QString& baseName, const QString& configName) const = 0;
    // A run of the dedicated server was asked for without a URL to start it with.
    virtual Message serverNeedsUrl() const = 0;
};
