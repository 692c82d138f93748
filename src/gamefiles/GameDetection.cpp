/*
 * Finds a game's main configuration by trying fixed file names in a folder. DetectGame works out
 * the System folder first and leaves the search itself to FindConfigIn.
 */
#include "gamefiles/GameDetection.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/FileSystem.h"

namespace modUCC {

bool DetectGame(const QString& directory, QString& iniName) {
    if (!platform::folderExists(directory))
        return false;
    QString base = NormalizeDir(directory);
    // A directory that already ends in the System folder, in whatever letter case, is searched as
    // it is.
    if (!base.endsWith(QStringLiteral("system") + DirectorySeparator(directory), Qt::CaseInsensitive))
        base = AppendSystemFolder(base);
    return FindConfigIn(base, iniName);
}

bool FindConfigIn(const QString& folder, QString& iniName) {
    // The order decides when several exist: ut2004.ini wins over unreal.ini. The caller receives
    // the spelling used here, not the one on disk.
    static const char* const candidates[] = {"ut2004.ini", "unrealtournament.ini", "ut2003.ini",
                                             "unreal.ini"};
    for (const char* candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (platform::fileExists(folder + name)) {
            iniName = name;
            return true;
        }
    }
    return false;
}

QString PreferenceFolderConfig(QString& iniName) {
    for (const QString& folder : KnownPreferenceFolders()) {
        if (FindConfigIn(folder, iniName))
            return folder;
    }
    return {};
}

} // namespace modUCC
