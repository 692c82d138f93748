#pragma once

#include <QList>
#include <QString>

namespace platform {

// A package folder of the game that stands for sources kept elsewhere. All paths native.
struct LinkedFolder {
    QString link;            // <game>/MyPkg
    QString source;          // the folder as the user named it, made absolute: /home/me/src/MyPkg
    QString canonicalSource; // the same folder with every link on the way resolved
    bool made = false;       // made for this compile, rather than the user's own folder or link
};

// Whether the path text names a package's folder: one that holds "Classes" (in any letter case).
bool isPackageFolder(const QString& folderText);

// The name of the folder the path text names, as the folder made absolute is called ("." names the
// current folder's name); the package of a source folder has this name.
QString folderName(const QString& folderText);

// The file that a path names in the user's own folder: a path under a link, or under a source's
// canonical path, becomes the same path under the source, in the letter case found on disk.
// Any other path comes back unchanged.
QString throughLinkedFolders(const QString& nativeFile, const QList<LinkedFolder>& folders);

// For the length of a compile, <game>/<Name> as a link to a package's folder kept elsewhere
// (<Name> is that folder's name): a symbolic link on Linux, a directory junction on Windows (a
// symbolic link for a network folder, which a junction cannot reach). Every link made is recorded
// in the user's own folder (MadeLinks.h) before it is made. The link is removed by remove() or by
// the destructor, and only while it is still the link made here; a link that an earlier run could
// not remove (Brevlon ended by force) is taken over by the next make(). A link that the user made
// is never taken over nor removed.
class SourceLink {
public:
    enum class Outcome {
        Linked,     // the link is in place
        SameFolder, // <game>/<Name> is the source folder itself, or the user's link to it: kept
        Refused,    // something else of that name is in the way, and is left alone
        Failed,     // no such game or source folder, or the system refused the link
    };

    SourceLink() = default;
    ~SourceLink();
    SourceLink(const SourceLink&) = delete;
    SourceLink& operator=(const SourceLink&) = delete;

    // Makes <game>/<Name> a link to the source folder; both are path texts. A link of that name
    // that Brevlon made, wherever it leads, is replaced; anything else of that name that is not
    // the source folder (a folder, a file, the user's link elsewhere) is refused. On Refused and
    // Failed, error says why for the user: "<link> exists and is not <source>: move it away or
    // compile there" when refused.
    Outcome make(const QString& gameFolderText, const QString& sourceFolderText, QString* error);

    // Removes the link if it is still the one made here. False, with error, when it could not be
    // removed; true when no link of ours is left.
    bool remove(QString* error = nullptr);

    // Where the link is and where it leads; set by Linked and SameFolder.
    const LinkedFolder& folder() const { return m_folder; }

private:
    LinkedFolder m_folder;
    bool m_linked = false;
};

// Removes the links into the game folder that earlier runs made and could not remove (Brevlon
// ended by force), with their records; only while no compile of this user runs in that folder.
void removeLeftoverLinks(const QString& gameFolderText);

} // namespace platform
