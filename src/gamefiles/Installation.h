#pragma once

#include "gamefiles/CompilerSearch.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/GamePrograms.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"

#include <QString>
#include <QStringList>

namespace modUCC {

// A configuration file: the folder that holds it (ending with its separator), its bare name as the
// game names it ("ut2004.ini") and as its folder lists it ("UT2004.ini"), and its native path.
struct ConfigurationFile {
    QString folder;
    QString name;
    QString listedName;
    QString path;
};

// A game installation as the user named it, looked at once: the folders its directory text
// resolves to, the game there, its configuration, its compiler and where that compiler writes, and
// the game's own program.
// Made from what the user typed (a Windows path under Wine, a Linux path, letter case ignored);
// what comes after takes this value instead of the text. Folders are native and end with their
// separator; file names keep the spelling their folder lists.
class Installation {
public:
    // Of no game folder: nothing is there.
    Installation() = default;

    // The installation in the directory the user typed, looked at now. Its compiler is the one
    // named outright (a path text), else the first of the machine's candidates in the game folder.
    static Installation find(const QString& typed, const QString& namedCompiler = QString(),
                             platform::Machine machine = platform::runningMachine());

    // The directory as the user typed it: for the words of messages and the log's own path rule.
    const QString& typed() const { return m_typed; }
    // A folder is there.
    bool exists() const { return m_exists; }
    const QString& folder() const { return m_folder; }
    // The typed directory followed by "System"; one level too deep when the directory is typed as
    // the System folder itself, as every caller of DetectGame builds it.
    const QString& systemFolder() const { return m_systemFolder; }
    // The path of name in the game folder.
    QString inFolder(const QString& name) const;
    // The path of name in System, in the spelling System listed, when it held such an entry.
    QString inSystemFolder(const QString& name) const;
    // Whether System held a regular file of that name.
    bool systemHolds(const QString& name) const;
    // The name as System listed it ("UT2004.ini" for "ut2004.ini"); the name itself when System
    // held no such entry.
    QString systemListedName(const QString& name) const;
    Game game() const { return m_game; }
    // The game's configuration: the one DetectGame finds, in System; else, when the game folder
    // exists, the one in the game's preference folder; its name is empty when there is neither.
    const ConfigurationFile& configuration() const { return m_configuration; }
    // The System folders of the game's preference folders (preferenceFoldersOf), each ending in "/".
    const QStringList& preferenceFolders() const { return m_preferenceFolders; }
    const CompilerSearch& compiler() const { return m_compiler; }
    // The program that plays the game (searchGameProgram): what Run starts.
    const GameProgramSearch& gameProgram() const { return m_gameProgram; }
    // Every place the compiler may write the package file: System, and the compiler's own folder
    // when that is another one; System's first.
    QStringList packageFiles(const QString& fileName) const;
    // Where the compiler may keep its log besides System: its game's preference folders, and its
    // own folder when that is another one; each ending with its separator.
    QStringList otherLogFolders() const;

private:
    // The compiler's own folder with its separator, when it is not System (System64); else empty.
    QString compilerFolderBesideSystem() const;
    QString m_typed;
    bool m_exists = false;
    QString m_folder;
    QString m_systemFolder;
    platform::FolderListing m_systemListing;
    Game m_game = Game::Unknown;
    ConfigurationFile m_configuration;
    QStringList m_preferenceFolders;
    CompilerSearch m_compiler;
    GameProgramSearch m_gameProgram;
};

} // namespace modUCC
