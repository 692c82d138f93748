// A stand-in for the games' compiler (ucc.exe / ucc-bin). Copied into a game folder's System
// folder, it behaves as a test script next to it says (fakeucc-script.txt), or, without one, as a
// small demo compiler that builds the packages of its configuration (without its pauses when the
// environment has FAKEUCC_FAST=1).
#include "DemoMode.h"
#include "ScriptMode.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString ownFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const QString script = ownFolder + QStringLiteral("/fakeucc-script.txt");
    if (QFileInfo(script).isFile())
        return runScript(script, ownFolder, arguments);
    return runDemo(ownFolder, arguments);
}
