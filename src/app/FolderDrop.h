#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

// What a file or folder dragged from a file manager names.
struct DroppedGame {
    QString directory;    // the game folder, native, without a trailing separator; empty for none
    QString package;      // "MyPkg.u" when a package's file or folder was dropped, else empty
    QString sourceFolder; // a package's folder outside any game, native; empty for none

    bool namesSomething() const { return !directory.isEmpty() || !sourceFolder.isEmpty(); }
};

// A folder names itself; "<game>/MyPkg/Classes/X.uc", "<game>/MyPkg" and "<game>/System/MyPkg.u"
// name the game folder (one that holds System) and MyPkg.u. A package's folder (one that holds
// Classes) outside a game, or a script in its Classes, names the package and that folder.
// Anything else names nothing.
DroppedGame gameFromDroppedPath(const QString& localPath);

// The first local file or folder of the drag that names a game folder.
DroppedGame gameFromDrop(const QMimeData* data);

// Takes drops of game folders and package files on the window and on every control that would
// otherwise take the dropped path as text, and refuses other files; drops of text keep their usual
// effect.
class FolderDropFilter : public QObject {
public:
    FolderDropFilter(QWidget* window, std::function<void(const DroppedGame&)> take);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const DroppedGame&)> m_take;
};
