#include "viewers/LogViewer.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramStarter.h"
#include "viewers/ViewerHost.h"

#include <QStringList>

namespace {

QString withRemedy(const QString& text, const QString& remedy) {
    return remedy.isEmpty() ? text : text + QLatin1Char('\n') + remedy;
}

// With a remedy, the viewer's failure is told in words of its own; else the starter's box tells it.
platform::StartedProgramFailed viewerFailed(const QString& viewer, const QString& file,
                                            const QString& remedy) {
    if (remedy.isEmpty())
        return {};
    return [viewer, file, remedy](const QString& how) {
        platform::showMessage(QStringLiteral("Unable to open %1: %2 %3.\n%4").arg(file, viewer, how, remedy),
                              platform::MessageIcon::Critical);
    };
}

} // namespace

void openInViewer(const QString& path, const QString& remedy) {
    if (!platform::fileExists(path))
        return;
    const QString viewer = platform::textViewerProgram();
    if (viewer.isEmpty()) {
        platform::showMessage(withRemedy(QStringLiteral("Notepad not found."), remedy),
                              platform::MessageIcon::Information, QStringLiteral("Notepad"));
        return;
    }
    // One argument, no shell: blanks and shell characters in the path stay part of the file name.
    const QString file = platform::nativePath(path);
    const QString program = platform::nativePath(viewer);
    if (!platform::programStarter().startDetached(program, {file}, platform::StartedWindow::Maximised,
                                                  viewerFailed(program, file, remedy)))
        platform::showMessage(
            withRemedy(QStringLiteral("Unable to start %1 to show %2").arg(program, file), remedy));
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
    openInViewer(modUCC::appendSystemFolder(host.installation().typed()) + QStringLiteral("ucc.log"));
}

void rememberSelectedLog(ViewerHost& host) {
    const QString name = host.logListText();
    if (host.installation().systemHolds(name))
        host.setSelectedLog(name);
}
