/*
 * Decides which configuration a compile uses and words the notes about a custom one that is
 * missing. ChooseConfiguration makes the decision; both message functions depend on its
 * missingCustom, which stays empty when the custom file was found, none was asked for, or the game
 * folder does not exist.
 */
#include "gamefiles/ConfigurationChoice.h"

#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {
// Shorter names (".ini" itself) are passed over as no custom configuration.
constexpr qsizetype ShortestCustomName = 5;
} // namespace

QString CompleteIniName(const QString& iniText) {
    // "My" becomes "My.ini", but a single character such as "x" stays as it is and is then too
    // short to be looked for.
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
        choice.name = custom;
        return choice;
    }
    // This also reports names that were too short to be looked for, such as ".ini".
    if (!custom.isEmpty() && gameFolderExists)
        choice.missingCustom = custom;
    if (DetectGame(directory, choice.name))
        choice.folder = systemFolder;
    else if (gameFolderExists)
        choice.folder = PreferenceFolderConfig(directory, choice.name);
    return choice;
}

QString MissingConfigurationMessage(const QString& directory, const QString& iniText) {
    const ConfigurationChoice choice = ChooseConfiguration(directory, iniText);
    if (choice.missingCustom.isEmpty())
        return {};
    return QStringLiteral("%1 was not found in %2.")
        .arg(choice.missingCustom, WithoutTrailingSeparator(platform::nativePath(SystemFolder(directory))));
}

QString ConfigurationFallbackNote(const ConfigurationChoice& choice) {
    if (choice.missingCustom.isEmpty())
        return {};
    // An empty name means neither System nor a preference folder gave a configuration.
    const QString used = choice.name.isEmpty()
                             ? QStringLiteral("the compiler's own configuration")
                             : LastPathComponent(platform::nativePathAsListed(choice.path()));
    return QStringLiteral("%1 was not found in System; compiling with %2.").arg(choice.missingCustom, used);
}

} // namespace modUCC
