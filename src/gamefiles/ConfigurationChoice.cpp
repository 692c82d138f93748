/*
 * Decides which configuration a compile uses and words the messages for when the wanted one is
 * missing. The choice carries both the configuration used and the missing name, so one call serves
 * the compile and the messages alike.
 */
#include "gamefiles/ConfigurationChoice.h"

#include "gamefiles/Installation.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {
// Shorter names (".ini" itself) are passed over as no custom configuration.
constexpr qsizetype ShortestCustomName = 5;

} // namespace

// "ab" becomes "ab.ini", while an empty text and a single character come back unchanged.
QString completeIniName(const QString& iniText) {
    if (iniText.size() > 1 && !iniText.endsWith(QLatin1String(".ini")))
        return iniText + QStringLiteral(".ini");
    return iniText;
}

ConfigurationChoice chooseConfiguration(const Installation& installation, const QString& iniText) {
    ConfigurationChoice choice;
    const QString custom = completeIniName(iniText);
    // The shortest name that passes is one character and its ending, such as "a.ini" with 5;
    // ".ini" has 4.
    if (custom.size() >= ShortestCustomName && installation.systemHolds(custom)) {
        choice.folder = installation.systemFolder();
        choice.path = installation.inSystemFolder(custom);
        choice.name = installation.systemListedName(custom);
        return choice;
    }
    // The missing name is recorded without ending the choice: the game's own configuration is
    // still filled in below, and callers can tell that it is a fallback.
    if (!custom.isEmpty() && installation.exists())
        choice.missingCustom = custom;
    const ConfigurationFile& game = installation.configuration();
    // Without a game configuration, folder, path and name all stay empty.
    if (!game.name.isEmpty()) {
        choice.folder = game.folder;
        choice.path = game.path;
        choice.name = game.listedName;
    }
    return choice;
}

QString missingConfigurationMessage(const Installation& installation, const QString& iniText) {
    const ConfigurationChoice choice = chooseConfiguration(installation, iniText);
    if (choice.missingCustom.isEmpty())
        return {};
    const QString& systemFolder = installation.systemFolder();
    const QString shownFolder = withoutTrailingSeparator(systemFolder);
    // The folder text ends with its separator, so the name can be appended directly. The kind is
    // asked of the disk here, to tell an absent entry from one that is no regular file.
    if (platform::entryKind(systemFolder + choice.missingCustom) == platform::EntryKind::None)
        return QStringLiteral("%1 was not found in %2.").arg(choice.missingCustom, shownFolder);
    return QStringLiteral("%1 in %2 is not a regular file.")
        .arg(installation.systemListedName(choice.missingCustom), shownFolder);
}

QString configurationFallbackNote(const ConfigurationChoice& choice) {
    if (choice.missingCustom.isEmpty())
        return {};
    const QString used =
        choice.name.isEmpty() ? QStringLiteral("the compiler's own configuration") : choice.name;
    return QStringLiteral("%1 was not found in System; compiling with %2.").arg(choice.missingCustom, used);
}

} // namespace modUCC
