// A stand-in for the games' compiler (ucc.exe / ucc-bin) and their programs (UT2004.exe, ut-bin).
// Copied into a game folder's System folder, it behaves as a test script next to it says
// (<its name>-script.txt, else fakeucc-script.txt), or, without one, as a small demo compiler that builds the
// packages of its configuration (without its pauses when the environment has FAKEUCC_FAST=1).
#include "DemoMode.h"
#include "ScriptMode.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString ownFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // A copy standing in for a game's program has a script of its own name
    const QString own = ownFolder + QLatin1Char('/') +
                        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                        QStringLiteral("-script.txt");
    const QString script = ownFolder + QStringLiteral("/fakeucc-script.txt");
    if (QFileInfo(own).isFile())
        return runScript(own, ownFolder, arguments);
    if (QFileInfo(script).isFile())
        return runScript(script, ownFolder, arguments);
    return runDemo(ownFolder, arguments);
}
