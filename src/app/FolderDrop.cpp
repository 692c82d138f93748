/*
 * Works out which game or package a dragged path names and hands it to a callback. A path is split
 * at its slashes and matched by shape, then checked against the disk; the result is a DroppedGame
 * that holds either a game folder or, for a package kept outside a game, its source folder.
 * FolderDropFilter runs the same lookup for a drag's enter, move and drop events, but calls the
 * callback only on the drop.
 */
#include "app/FolderDrop.h"

#include "platform/FileSystem.h"
#include "platform/SourceLink.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

// The folder made of the first count components, native; empty when that is no folder name.
QString leadingFolder(const QStringList& components, qsizetype count) {
    // An absolute Unix path splits into an empty first component, which the join turns back into
    // the leading slash. The first component alone thus gives an empty string, not the root
    // folder.
    const QString folder = components.mid(0, count).join(QLatin1Char('/'));
    return folder.isEmpty() ? folder : QDir::toNativeSeparators(folder);
}

bool carriesLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// A game folder holds the System folder (in any letter case).
bool isGameFolder(const QString& folder) {
    return !folder.isEmpty() && platform::folderExists(folder + QStringLiteral("/System"));
}

// The package whose folder is packageFolder, in the game that holds it or kept elsewhere.
DroppedGame packageIn(const QStringList& parts, qsizetype packageFolderParts) {
    DroppedGame game;
    game.package = parts.at(packageFolderParts - 1) + QStringLiteral(".u");
    const QString gameFolder = leadingFolder(parts, packageFolderParts - 1);
    if (isGameFolder(gameFolder))
        game.directory = gameFolder;
    else
        game.sourceFolder = leadingFolder(parts, packageFolderParts);
    return game;
}

} // namespace

// For "/g/MyPkg/Classes/X.uc" the parts are "", "g", "MyPkg", "Classes" and "X.uc", so n is 5 and
// packageIn gets 3. The package becomes MyPkg.u, and "/g" is the game folder if it holds System;
// otherwise "/g/MyPkg" becomes the source folder.
DroppedGame gameFromDroppedPath(const QString& localPath) {
    QString path = QDir::fromNativeSeparators(localPath);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QStringList parts = path.split(QLatin1Char('/'));
    const qsizetype n = parts.size();
    const QString name = parts.last();
    auto partIs = [&](qsizetype fromEnd, const char* folder) {
        return n > fromEnd &&
               parts.at(n - 1 - fromEnd).compare(QLatin1String(folder), Qt::CaseInsensitive) == 0;
    };

    DroppedGame game;
    if (name.endsWith(QLatin1String(".uc"), Qt::CaseInsensitive) && partIs(1, "Classes") && n >= 4) {
        game = packageIn(parts, n - 2);
    } else if (n >= 2 && platform::isPackageFolder(localPath)) {
        game = packageIn(parts, n);
    } else if (name.endsWith(QLatin1String(".u"), Qt::CaseInsensitive) && name.size() > 2 &&
               partIs(1, "System") && n >= 3) {
        game.directory = leadingFolder(parts, n - 2);
        game.package = name;
    } else if (platform::folderExists(localPath)) {
        game.directory = QDir::toNativeSeparators(path);
    }
    if (!game.namesSomething())
        game.package.clear();
    return game;
}

DroppedGame gameFromDrop(const QMimeData* data) {
    if (!carriesLocalFiles(data))
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const DroppedGame game = gameFromDroppedPath(url.toLocalFile());
        if (game.namesSomething())
            return game;
    }
    return {};
}

FolderDropFilter::FolderDropFilter(QWidget* window, std::function<void(const DroppedGame&)> take)
    : QObject(window), m_take(std::move(take)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Only the controls that exist by now are filtered, so the filter has to be created after the
    // window's controls.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->acceptDrops())
            control->installEventFilter(this);
    }
}

bool FolderDropFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    if (!carriesLocalFiles(drop->mimeData()))
        return QObject::eventFilter(watched, event);
    // Files are never taken as text: those that name no game are refused
    const DroppedGame game = gameFromDrop(drop->mimeData());
    if (!game.namesSomething()) {
        drop->ignore();
        return true;
    }
    // Enter and move are accepted too, since Qt delivers no drop to a widget that refused the
    // drag. Returning true keeps the control from also handling the event.
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        m_take(game);
    return true;
}
