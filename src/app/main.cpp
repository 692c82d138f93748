#include "BrevlonVersion.h"
#include "app/MainWindow.h"
#include "cli/CommandLine.h"
#include "platform/Display.h"
#include "platform/StandardStreams.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/QtChoiceQuestions.h"
#include "platform/widgets/QtFolderChooser.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (cli::wantsCommandLine(argc, argv))
        return cli::runCommandLine(argc, argv);
    switch (platform::displayStatus(argc, argv)) {
    case platform::DisplayStatus::Found:
        break;
    case platform::DisplayStatus::NotFound:
        platform::writeStandardError(QStringLiteral(
            "brevlon: no display found; start it in a desktop session, or see `brevlon --help` for the "
            "command line\n"));
        return 2;
    case platform::DisplayStatus::WaylandPluginMissing:
        platform::writeStandardError(QStringLiteral(
            "brevlon: this Wayland session needs Qt's Wayland plug-in, which is missing; install the "
            "package qt6-wayland, or see `brevlon --help` for the command line\n"));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevlon"));
    QApplication::setApplicationVersion(QStringLiteral(BREVLON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("brevlon"));
    QApplication::setWindowIcon(brevlonIcon());

    platform::QtMessageBoxes boxes;
    platform::installMessageBoxes(&boxes);
    platform::QtFolderChooser chooser;
    platform::installFolderChooser(&chooser);
    platform::QtChoiceQuestions questions;
    platform::installChoiceQuestions(&questions);

    int rc = 0;
    {
        MainWindow window;
        // Every box and dialog from now on belongs to the window, wherever the focus is
        boxes.setOwner(&window);
        chooser.setOwner(&window);
        questions.setOwner(&window);
        window.quitOnTerminationSignals();
        // Qt has taken its own options out: what is left are the paths handed over, if any.
        window.openPaths(QApplication::arguments().mid(1));
        // A signal while a box about those paths was up has closed the window already
        if (!window.quitting()) {
            window.show();
            rc = QApplication::exec();
        }
    }
    platform::installFolderChooser(nullptr);
    platform::installChoiceQuestions(nullptr);
    platform::installMessageBoxes(nullptr);
    return rc;
}
