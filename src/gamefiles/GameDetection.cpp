#include "gamefiles/GameDetection.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"

namespace modUCC {

bool DetectGame(const QString& directory, QString& iniName) {
    if (!PathExists(directory, true))
        return false;
    QString base = NormalizeDir(directory);
    if (!EndsWith(base, QStringLiteral("system") + DirectorySeparator(directory), true))
        base = AppendSystemFolder(base);
    return FindConfigIn(base, iniName);
}

bool FindConfigIn(const QString& folder, QString& iniName) {
    static const char* const candidates[] = {"ut2004.ini", "unrealtournament.ini", "ut2003.ini",
                                             "unreal.ini"};
    for (const char* candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (PathExists(folder + name, false)) {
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
