#pragma once

#include <QString>

// The desktop's folder chooser goes through here, so that tests can answer it.
namespace platform {

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // Lets the user pick a folder, starting in startFolder (a real path, or empty); returns the
    // chosen folder's real path, or empty when the user cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& startFolder) = 0;
};

// The chooser in use; the program installs the desktop's at start, tests a scripted one.
FolderChooser& folderChooser();
void installFolderChooser(FolderChooser* chooser);

} // namespace platform
