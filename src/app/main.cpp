#include "app/FrmBrevlon.h"
#include "cli/CommandLine.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (cli::WantsCommandLine(argc, argv))
        return cli::RunCommandLine(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevlon"));
    QApplication::setApplicationVersion(QStringLiteral(BREVLON_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("brevlon"));
    QApplication::setWindowIcon(BrevlonIcon());

    platform::QtMessageBoxes boxes;
    platform::installMessageBoxes(&boxes);

    int rc = 0;
    {
        FrmBrevlon window;
        window.show();
        rc = QApplication::exec();
    }
    platform::installMessageBoxes(nullptr);
    return rc;
}
