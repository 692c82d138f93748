#include "gamefiles/GameDetection.h"

#include "gamefiles/Paths.h"

namespace modUCC {

bool DetectGame(const QString& directory, QString& iniName) {
    if (!PathExists(directory, true))
        return false;
    QString base = NormalizeDir(directory);
    if (!EndsWith(base, QStringLiteral("system") + DirectorySeparator(directory), true))
        base = AppendSystemFolder(base);
    static const char* const candidates[] = {"ut2004.ini", "unrealtournament.ini", "ut2003.ini",
                                             "unreal.ini"};
    for (const char* candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (PathExists(base + name, false)) {
            iniName = name;
            return true;
        }
    }
    return false;
}

} // namespace modUCC
