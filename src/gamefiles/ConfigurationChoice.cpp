#include "gamefiles/ConfigurationChoice.h"

#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {
// Shorter names (".ini" itself) are passed over as no custom configuration.
constexpr qsizetype ShortestCustomName = 5;

// The bare name as the folder lists it: "UT2004.ini" for "ut2004.ini".
QString listedName(const QString& folder, const QString& name) {
    return LastPathComponent(platform::nativePathAsListed(folder + name));
}
} // namespace

QString CompleteIniName(const QString& iniText) {
    if (iniText.size() > 1 && !iniText.endsWith(QLatin1String(".ini")))
        return iniText + QStringLiteral(".ini");
    return iniText;
}

ConfigurationChoice ChooseConfiguration(const QString& directory, const QString& iniText) {
    ConfigurationChoice choice;
    const QString systemFolder = SystemFolder(directory);
    const bool gameFolderExists = platform::folderExists(directory);
    const QString custom = CompleteIniName(iniText);
    if (custom.size() >= ShortestCustomName && platform::fileExists(systemFolder + custom)) {
        choice.folder = systemFolder;
        choice.name = listedName(systemFolder, custom);
        return choice;
    }
    if (!custom.isEmpty() && gameFolderExists)
        choice.missingCustom = custom;
    if (DetectGame(directory, choice.name))
        choice.folder = systemFolder;
    else if (gameFolderExists)
        choice.folder = PreferenceFolderConfig(directory, choice.name);
    if (!choice.name.isEmpty())
        choice.name = listedName(choice.folder, choice.name);
    return choice;
}

QString MissingConfigurationMessage(const QString& directory, const QString& iniText) {
    const ConfigurationChoice choice = ChooseConfiguration(directory, iniText);
    if (choice.missingCustom.isEmpty())
        return {};
    const QString systemFolder = SystemFolder(directory);
    const QString shownFolder = WithoutTrailingSeparator(platform::nativePath(systemFolder));
    if (platform::entryKind(systemFolder + choice.missingCustom) == platform::EntryKind::None)
        return QStringLiteral("%1 was not found in %2.").arg(choice.missingCustom, shownFolder);
    return QStringLiteral("%1 in %2 is not a regular file.")
        .arg(listedName(systemFolder, choice.missingCustom), shownFolder);
}

QString ConfigurationFallbackNote(const ConfigurationChoice& choice) {
    if (choice.missingCustom.isEmpty())
        return {};
    const QString used =
        choice.name.isEmpty() ? QStringLiteral("the compiler's own configuration") : choice.name;
    return QStringLiteral("%1 was not found in System; compiling with %2.").arg(choice.missingCustom, used);
}

} // namespace modUCC
