// Test main: a QApplication (offscreen), the scripted message boxes, and a temporary folder of the
// test's own as TMPDIR (and the home, configuration and Windows' temporary folders below it), so no
// test reads or writes the user's files.
#include "support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir tempRoot;
    if (!tempRoot.isValid())
        return 2;
    qputenv("TMPDIR", tempRoot.path().toLocal8Bit());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "APPDATA", "TMP", "TEMP"})
        qputenv(name, QDir::toNativeSeparators(tempRoot.path() + "/" + name).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedMessageBoxes boxes;
    platform::installMessageBoxes(&boxes);
    ScriptedMessageBoxes::setCurrent(&boxes);
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    platform::installMessageBoxes(nullptr);
    return rc;
}
