#include "platform/widgets/AppIcon.h"
#include "app/FrmBrevlon.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv) {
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
