#include "viewers/LogViewer.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramStarter.h"
#include "viewers/ViewerHost.h"

#include <QStringList>

void openInViewer(const QString& path) {
    if (!platform::fileExists(path))
        return;
    const QString viewer = platform::textViewerProgram();
    if (viewer.isEmpty()) {
        platform::showMessage(QStringLiteral("Notepad not found."), platform::MessageIcon::Information,
                              QStringLiteral("Notepad"));
        return;
    }
    // One argument, no shell: blanks and shell characters in the path stay part of the file name.
    const QString file = platform::nativePath(path);
    if (!platform::programStarter().startDetached(platform::nativePath(viewer), {file},
                                                  platform::StartedWindow::Maximised))
        platform::showMessage(
            QStringLiteral("Unable to start %1 to show %2").arg(platform::nativePath(viewer), file));
}

void viewSelectedLog(ViewerHost& host) {
    const QString name = host.logListText();
    host.setSelectedLog(name);
    openInViewer(host.installation().systemFolder() + name);
}

void viewUccLog(ViewerHost& host) {
    // A native port's log is the one its last compile wrote.
    if (!host.portLogPath().isEmpty()) {
        openInViewer(host.portLogPath());
        return;
    }
    // The directory text is used as typed: without a final "\" this names no file.
    openInViewer(modUCC::AppendSystemFolder(host.installation().typed()) + QStringLiteral("ucc.log"));
}

void rememberSelectedLog(ViewerHost& host) {
    const QString name = host.logListText();
    if (host.installation().systemHolds(name))
        host.setSelectedLog(name);
}
