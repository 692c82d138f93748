#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

// What a file or folder dragged from a file manager names.
struct DroppedGame {
    QString directory; // the game folder, native, without a trailing separator; empty for none
    QString package;   // "MyPkg.u" when a package's file was dropped, else empty
};

// A folder names itself; "<game>/MyPkg/Classes/X.uc" and "<game>/System/MyPkg.u" name the game
// folder and MyPkg.u. Anything else names nothing.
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
