/*
 * Holds a plain pointer to the installed chooser, never deletes it, and needs the install before
 * the first folderChooser() call.
 */
#include "platform/FolderChooser.h"

#include <QtGlobal>

namespace platform {

namespace {
FolderChooser* g_chooser = nullptr;
}

FolderChooser& folderChooser() {
    Q_ASSERT_X(g_chooser, "folderChooser", "no folder chooser installed");
    return *g_chooser;
}

void installFolderChooser(FolderChooser* chooser) {
    g_chooser = chooser;
}

} // namespace platform
