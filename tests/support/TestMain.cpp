// Test main: a QApplication (offscreen), the scripted message boxes, and folders of the test's own
// for every variable that names a user folder, so no test reads or writes the user's files.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ScriptedMessageBoxes.h"

int main(int argc, char** argv) {
    QTemporaryDir tempRoot;
    if (!tempRoot.isValid())
        return 2;
    const QString root = tempRoot.path();
    const QList<std::pair<const char*, QString>> userFolders = {
        {"TMPDIR", root}, {"TMP", root}, {"TEMP", root}, {"HOME", root + "/home"},
        {"XDG_CONFIG_HOME", root + "/home/.config"}, {"APPDATA", root + "/appdata"}};
    for (const auto& [variable, folder] : userFolders) {
        QDir().mkpath(folder);
        qputenv(variable, QDir::toNativeSeparators(folder).toLocal8Bit());
    }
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
