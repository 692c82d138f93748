/*
 * Resolves a typed directory into one value that holds the folders, game, configuration, compiler
 * and game program. Everything is gathered in find, where later steps use earlier results; the
 * other methods answer from what it stored. Paths in System go through its listing, which supplies
 * the spelling on disk.
 */
#include "gamefiles/Installation.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"

#include <QDir>

namespace modUCC {

namespace {

QString withSeparator(const QString& folder) {
    // An empty folder stays empty; with a separator added it would become the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QDir::separator();
}

// The first of the preference folders that holds the game's configuration.
ConfigurationFile preferenceConfiguration(Game game, const QStringList& preferenceFolders) {
    const QString name = configNameOf(game);
    // The order of the folders decides, and later ones are not listed once a configuration is
    // found.
    for (const QString& folder : preferenceFolders) {
        const platform::FolderListing listing(folder);
        const QString path = listing.file(name);
        if (!path.isEmpty())
            return {folder, name, listing.listedName(name), path};
    }
    return {};
}

} // namespace

Installation Installation::find(const QString& typed, const QString& namedCompiler,
                                platform::Machine machine) {
    Installation installation;
    installation.m_typed = typed;
    const platform::FolderListing game(NormalizeDir(typed));
    installation.m_exists = game.exists();
    installation.m_folder = withSeparator(game.path());
    // Without a game folder the System path is still built from the typed text, so that messages
    // can show one. The qualifier is needed because the member systemFolder() hides the free
    // function of that name.
    installation.m_systemListing = game.exists() ? game.listing(QStringLiteral("System"))
                                                 : platform::FolderListing(modUCC::systemFolder(typed));
    installation.m_systemFolder = withSeparator(installation.m_systemListing.path());
    if (game.exists()) {
        const platform::FolderListing& searched =
            namesSystemFolder(typed) ? game : installation.m_systemListing;
        // The game must be known first: the preference folders depend on it, and they in turn are
        // searched only when the folder itself holds no configuration.
        installation.m_game = gameIn(searched);
        installation.m_preferenceFolders = preferenceFoldersOf(installation.m_game);
        const QString configuration = configurationIn(searched);
        installation.m_configuration =
            configuration.isEmpty()
                ? preferenceConfiguration(installation.m_game, installation.m_preferenceFolders)
                : ConfigurationFile{installation.m_systemFolder, configuration,
                                    installation.systemListedName(configuration),
                                    installation.inSystemFolder(configuration)};
    }
    // Both searches also run when the game folder is missing: a compiler named outright can still
    // be found, and otherwise their failure messages get filled.
    installation.m_compiler = searchCompiler(game, installation.m_systemListing, namedCompiler, machine);
    installation.m_gameProgram =
        searchGameProgram(game, installation.m_systemListing, installation.m_game, machine);
    return installation;
}

QString Installation::inFolder(const QString& name) const {
    return m_folder + name;
}

QString Installation::inSystemFolder(const QString& name) const {
    return m_systemListing.entry(name);
}

bool Installation::systemHolds(const QString& name) const {
    return !m_systemListing.file(name).isEmpty();
}

QString Installation::systemListedName(const QString& name) const {
    return m_systemListing.listedName(name);
}

QString Installation::compilerFolderBesideSystem() const {
    const QString& compilerFolder = m_compiler.compiler.folder;
    // The compiler's folder is stored without a trailing separator, so System loses its own before
    // the two are compared. "/g/System/" against "/g/System" gives empty, while "/g/System64"
    // comes back as "/g/System64/".
    if (compilerFolder.isEmpty() || withoutTrailingSeparator(m_systemFolder) == compilerFolder)
        return {};
    return withSeparator(compilerFolder);
}

QStringList Installation::packageFiles(const QString& fileName) const {
    QStringList files{inSystemFolder(fileName)};
    // A compiler working in System, or none at all, adds no second place, so no path is listed
    // twice.
    if (const QString beside = compilerFolderBesideSystem(); !beside.isEmpty())
        files.append(beside + fileName);
    return files;
}

QStringList Installation::otherLogFolders() const {
    QStringList folders = m_preferenceFolders;
    if (const QString beside = compilerFolderBesideSystem(); !beside.isEmpty())
        folders.append(beside);
    return folders;
}

} // namespace modUCC
