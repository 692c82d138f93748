#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace modUCC {

inline constexpr char CompileConfigName[] = "brevlon.ini";

struct CompileConfigResult {
    // PackageName: the name cannot be written in the game's code page; nothing is read or written.
    enum class Failure { None, ReadSource, WriteOutput, PackageName };
    Failure failure = Failure::None;
    QString configName; // the configuration to use when failure is None
    QString path;       // the file that could not be read or written, in native form (empty for PackageName)
    QString reason;     // why, for the user
    // When ok: why the configuration named lists not every package, which the compiler would then
    // skip ("No EditPackages entries found in …"); empty when it lists them all.
    QString notListed;

    bool ok() const { return failure == Failure::None; }
};

// Makes sure the configuration handed to the compiler lists the package: when no uncommented
// entry of systemFolder + sourceName names it, writes "brevlon.ini" into systemFolder, a copy with
// "EditPackages=" + packageBaseName inserted after the last entry (ended as that entry's line is),
// and names that copy. When the source gives no entry to insert after, nothing is written, the
// source is named, and notListed says why the packages are still missing.
// The source file is only read.
// The source may lie in another folder, sourceFolder (a native port's preference folder); the copy
// is still written into systemFolder.
CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QString& packageBaseName, const QString& sourceFolder = {});

// What to say when a configuration gave no entry after which the package could be added, with the
// likely cause the text shows (an empty file, UTF-16, CR-only line ends, the key in another letter
// case): "No EditPackages entries found in UT2004.ini (CR-only line ends?): MyPkg could not be added."
QString noEntriesMessage(const QByteArray& configText, const QString& configName,
                         const QString& packageBaseName);

// The same for several packages compiled in one run: each one that no uncommented entry lists
// gets its line after the last entry, in the order given, so that a later one may use an earlier
// one. With one name the copy is the one above, byte for byte.
CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QStringList& packageBaseNames,
                                         const QString& sourceFolder = {});

// A configuration's text made to list the packages, as PrepareCompileConfig writes it.
struct ListedConfig {
    QByteArray copy;   // the text of "brevlon.ini"; null when the configuration is handed over as it is
    QString notListed; // as in CompileConfigResult
};

// PrepareCompileConfig without the files: the copy of the text that lists every package, or no
// copy when every one is listed already or when the text gives no entry to add them after (and
// notListed, naming the configuration by textName, says why). The names are ones that the game's
// code page can write.
ListedConfig listPackagesIn(const QByteArray& text, const QString& textName,
                            const QStringList& packageBaseNames);

} // namespace modUCC
