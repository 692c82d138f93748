/*
 * Finds the preference folders of the Linux ports in two ways: from a fixed table for each game,
 * placed under the home the platform layer reports, or from the warning line a port prints. Both
 * give folders ending in "/", so a file name can be appended directly.
 */
#include "gamefiles/PreferenceFolders.h"

#include "platform/FileSystem.h"

#include <QRegularExpression>

namespace modUCC {

QStringList preferenceFoldersOf(Game game) {
    const QString home = platform::gamePreferencesHome();
    // Without a home the entries below would stay as they are and point at the file system's root,
    // such as "/.ut2004/System/".
    if (home.isEmpty())
        return {};
    QStringList folders;
    switch (game) {
    case Game::UT2004:
        folders = {QStringLiteral("/.ut2004/System/")};
        break;
    case Game::UT2003:
        folders = {QStringLiteral("/.ut2003/System/")};
        break;
    case Game::UnrealTournament:
        folders = {QStringLiteral("/.utpg/System/"), QStringLiteral("/.loki/ut/System/")};
        break;
    case Game::Unreal:
        folders = {QStringLiteral("/.Unreal/System/")};
        break;
    case Game::Unknown:
        break;
    }
    for (QString& folder : folders)
        folder.prepend(home);
    return folders;
}

QStringList everyPreferenceFolder() {
    QStringList folders;
    for (const Game game : {Game::UT2004, Game::UT2003, Game::UnrealTournament, Game::Unreal})
        folders.append(preferenceFoldersOf(game));
    return folders;
}

QString preferenceFolderNamedIn(const QString& output) {
    // The lazy capture stops before an optional carriage return, so output with Windows line ends
    // gives the same folder.
    static const QRegularExpression line(QStringLiteral("^WARNING: using preference directory: (.+?)\\r?$"),
                                         QRegularExpression::MultilineOption);
    // The ports say it before anything else: look at the start of the output only.
    const QRegularExpressionMatch match = line.match(QStringView(output).left(4096));
    if (!match.hasMatch())
        return {};
    QString folder = match.captured(1).trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace modUCC
