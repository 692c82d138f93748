#include "viewers/LogViewer.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramStarter.h"
#include "viewers/ViewerHost.h"

#include <QStringList>

namespace {

// The program that shows a log file; empty when it is missing.
QString viewerProgram() {
#ifdef Q_OS_WIN
    static const QString notepad = QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE");
    return modUCC::PathExists(notepad, false) ? notepad : QString();
#else
    // The desktop's opener stands in for Notepad.
    return platform::findOnPath(QStringLiteral("xdg-open"));
#endif
}

// The System folder's path text for the main window's directory text.
QString logFolder(const ViewerHost& host) {
    return modUCC::SystemFolder(host.directoryText());
}

} // namespace

void OpenInNotepad(const QString& path) {
    if (!modUCC::PathExists(path, false))
        return;
    const QString viewer = viewerProgram();
    if (viewer.isEmpty()) {
        platform::showMessage(QStringLiteral("Notepad not found."), platform::MessageIcon::Information,
                              QStringLiteral("Notepad"));
        return;
    }
    // One argument, no shell: blanks and shell characters in the path stay part of the file name.
    const QString file = platform::nativePath(path);
    if (!platform::programStarter().startDetached(platform::nativePath(viewer), {file}))
        platform::showMessage(
            QStringLiteral("Unable to start %1 to show %2").arg(platform::nativePath(viewer), file));
}

void ViewSelectedLog(ViewerHost& host) {
    const QString name = host.logListText();
    host.setSelectedLog(name);
    OpenInNotepad(logFolder(host) + name);
}

void ViewUccLog(ViewerHost& host) {
    // A native port's log is the one its last compile wrote.
    if (!host.portLogPath().isEmpty()) {
        OpenInNotepad(host.portLogPath());
        return;
    }
    // The directory text is used as typed: without a final "\" this names no file.
    OpenInNotepad(modUCC::AppendSystemFolder(host.directoryText()) + QStringLiteral("ucc.log"));
}

void RememberSelectedLog(ViewerHost& host) {
    const QString name = host.logListText();
    if (modUCC::PathExists(logFolder(host) + name, false))
        host.setSelectedLog(name);
}
