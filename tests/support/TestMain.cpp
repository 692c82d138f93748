// Test main: a QApplication (offscreen) for the programs with windows, a QCoreApplication for the
// others, the scripted message boxes, and folders of the test's own as the temporary, home and
// configuration folders, so no test reads or writes the user's files.
#include "support/FakeInstallationPlaces.h"
#include "support/ScriptedMessageBoxes.h"

#ifdef BREVLON_TEST_WINDOWS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The variables that name the user's folders, on Linux and on Windows, and the folder each gets.
const struct {
    const char* variable;
    const char* folder;
} IsolatedFolders[] = {
    {"TMPDIR", "tmp"},
    {"TMP", "tmp"},
    {"TEMP", "tmp"},
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"APPDATA", "appdata"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"USERPROFILE", "home"},
};

bool isolateFolders(const QString& root) {
    for (const auto& isolated : IsolatedFolders) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(isolated.folder);
        // The runtime folder must be the user's alone, or Qt will not take it.
        if (!QDir().mkpath(folder) ||
            !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        qputenv(isolated.variable, QFile::encodeName(QDir::toNativeSeparators(folder)));
    }
    // Windows finds the user's settings folder through the shell, whatever APPDATA says.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, root + QStringLiteral("/config"));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir tempRoot;
    if (!tempRoot.isValid() || !isolateFolders(tempRoot.path()))
        return 2;
    // CTest's discovery lists the cases during the build, whatever display the build has.
    const bool listing = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "--gtest_list_tests") == 0;
    });
    if (listing || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // Offscreen looks for fonts in Qt's own lib/fonts, which the Windows builds do not have.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
#ifdef BREVLON_TEST_WINDOWS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ScriptedMessageBoxes boxes;
    platform::installMessageBoxes(&boxes);
    ScriptedMessageBoxes::setCurrent(&boxes);
    // The search for the games sees only the test's own folders.
    const IsolatedInstallationPlaces places;
    platform::installInstallationPlaces(&places);
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    platform::installMessageBoxes(nullptr);
    platform::installInstallationPlaces(nullptr);
    return rc;
}
