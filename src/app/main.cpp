#include "app/FrmBrevlon.h"
#include "cli/CommandLine.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/QtChoiceQuestions.h"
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
    platform::QtChoiceQuestions questions;
    platform::installChoiceQuestions(&questions);

    int rc = 0;
    {
        FrmBrevlon window;
        window.show();
        rc = QApplication::exec();
    }
    platform::installChoiceQuestions(nullptr);
    platform::installMessageBoxes(nullptr);
    return rc;
}
