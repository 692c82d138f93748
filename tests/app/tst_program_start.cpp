#include "BrevlonVersion.h"
#include "support/ListeningSockets.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <QThread>
#include <csignal>
#endif

#ifdef Q_OS_WIN
#include "../compile/GameFolder.h"

#include <windows.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// Starts Brevlon with no display but the ones named, and its runtime folder; checks that it says
// one line to standard error, beginning as given, and exits with status 2.
void saysWhyNoWindowOpens(const QString& runtime, const QString& display, const QString& wayland,
                          const QString& said) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(variable);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    if (!display.isNull())
        environment.insert("DISPLAY", display);
    if (!wayland.isNull())
        environment.insert("WAYLAND_DISPLAY", wayland);
    QProcess brevlon;
    brevlon.setProcessEnvironment(environment);
    brevlon.start(QStringLiteral(BREVLON_PATH), {});
    ASSERT_TRUE(brevlon.waitForFinished(30000));
    EXPECT_EQ(brevlon.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brevlon.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(brevlon.readAllStandardError());
    EXPECT_TRUE(error.startsWith(said)) << error.toStdString();
    EXPECT_TRUE(error.contains("brevlon --help")) << error.toStdString();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.endsWith('\n'));
    EXPECT_EQ(brevlon.readAllStandardOutput(), "");
}

// Without a display that answers, Brevlon says so in one line and exits, instead of aborting in Qt.
TEST(ProgramStart, WithoutADisplayThatAnswersItSaysSoInOneLineAndExits) {
    QTemporaryDir runtime; // no compositor's socket in it
    ASSERT_TRUE(runtime.isValid());
    const DisplayNumber unserved(99);
    ASSERT_TRUE(unserved.valid());
    const struct {
        const char* name;
        QString display;
        QString wayland;
    } cases[] = {
        {"NoVariables", QString(), QString()},
        {"DisplayNobodyServes", QString::fromLatin1(unserved.name()), QString()},
        {"WaylandWithoutCompositor", QString(), "wayland-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saysWhyNoWindowOpens(runtime.path(), c.display, c.wayland, "brevlon: no display found; ");
    }
}

// In a Wayland session whose Qt lacks its Wayland plugin, the user is in a desktop session: what
// is missing is named, with the package that brings it.
TEST(ProgramStart, InAWaylandSessionWithoutQtsPluginItNamesThePackage) {
    if (!QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
             .entryList({"libqwayland*"})
             .isEmpty())
        GTEST_SKIP() << "Qt's Wayland plugin is installed here";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ListeningSocket compositor;
    ASSERT_TRUE(compositor.listenLocal(QFile::encodeName(runtime.path()) + "/wayland-5", false));
    saysWhyNoWindowOpens(
        runtime.path(), QString(), "wayland-5",
        "brevlon: this Wayland session needs Qt's Wayland plug-in, which is missing; install "
        "the package qt6-wayland, ");
}
#endif

#ifdef Q_OS_UNIX
// A logout, "kill" or a closed terminal closes the window as the user would: its geometry and
// settings are saved, and the program ends normally.
TEST(ProgramStart, TerminateOrHangUpSavesAndQuits) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config.path());
        QProcess brevlon;
        brevlon.setProcessEnvironment(environment);
        brevlon.start(QStringLiteral(BREVLON_PATH), {});
        ASSERT_TRUE(brevlon.waitForStarted());
        // The defaults are saved at the first start, once the window is made.
        const QString settings = config.path() + "/brevlon/ucc.ini";
        for (int i = 0; i < 1000 && !QFile::exists(settings); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(settings));
        QThread::msleep(200); // its event loop runs
        ::kill(pid_t(brevlon.processId()), signal);
        ASSERT_TRUE(brevlon.waitForFinished(10000));
        EXPECT_EQ(brevlon.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(brevlon.exitCode(), 0);
        EXPECT_TRUE(QFile::exists(config.path() + "/brevlon/brevlon.conf"))
            << "the geometry, saved on closing";
    }
}
#endif

#ifdef Q_OS_WIN
// The console twin beside the window program.
QString consoleProgram() {
    return QString(QStringLiteral(BREVLON_PATH)).replace(QStringLiteral(".exe"), QStringLiteral(".com"));
}

TEST(ProgramStart, TheConsoleTwinPrintsItsVersion) {
    QProcess brevlon;
    brevlon.start(consoleProgram(), {"--version"});
    ASSERT_TRUE(brevlon.waitForFinished(30000));
    EXPECT_EQ(brevlon.exitCode(), 0);
    EXPECT_EQ(brevlon.readAllStandardOutput(), "brevlon " BREVLON_VERSION "\r\n");
}

// "brevlon make" with a compiler that has started a grandchild and waits; stop ends Brevlon.
void compilerTreeEndsWhenBrevlonEnds(const std::function<bool(QProcess&)>& stop, int exitCode) {
    GameFolder game;
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
    game.installCompiler("linger\nout started\\n\nsleep 30000\n");
    QProcess brevlon;
    // Its own process group on this console, so that Ctrl+Break reaches it alone.
    brevlon.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags = (args->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_PROCESS_GROUP;
    });
    brevlon.start(consoleProgram(), {"make", "--game", game.directory()});
    QByteArray out;
    while (!out.contains("started") && brevlon.waitForReadyRead(20000))
        out += brevlon.readAllStandardOutput();
    ASSERT_TRUE(out.contains("started")) << out.toStdString();
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    const qint64 grandchild = game.read("grandchild.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    if (!stop(brevlon)) {
        brevlon.kill();
        brevlon.waitForFinished();
        GTEST_SKIP() << "this console takes no control events from here (Wine's)";
    }
    ASSERT_TRUE(brevlon.waitForFinished(10000));
    if (exitCode >= 0) {
        EXPECT_EQ(brevlon.exitCode(), exitCode);
    }
    EXPECT_TRUE(processEnds(child));
    EXPECT_TRUE(processEnds(grandchild));
}

TEST(ProgramStart, KillingBrevlonEndsTheCompilerAndWhatItStarted) {
    compilerTreeEndsWhenBrevlonEnds(
        [](QProcess& brevlon) {
            brevlon.kill();
            return true;
        },
        -1);
}

TEST(ProgramStart, CtrlBreakEndsTheCompilerAndWhatItStarted) {
    DWORD attached[4];
    if (GetConsoleProcessList(attached, 4) == 0 && !AllocConsole())
        GTEST_SKIP() << "no console to send Ctrl+Break on";
    compilerTreeEndsWhenBrevlonEnds(
        [](QProcess& brevlon) {
            return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, DWORD(brevlon.processId())) != 0;
        },
        130);
}
#endif

} // namespace
