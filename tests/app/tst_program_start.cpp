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

#ifdef Q_OS_LINUX
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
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

#ifdef Q_OS_LINUX
// The processor time the process has used so far, in clock ticks, as /proc tells; -1 when gone.
qint64 processorTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the name's closing parenthesis, the third of them being the 3rd field.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// Whether the process went idle within a while (its processor time still for half a second): it
// waits in an event loop, its own or a box's.
bool settles(qint64 pid) {
    const QDeadlineTimer deadline(20000);
    qint64 last = -2;
    QElapsedTimer still;
    while (!deadline.hasExpired()) {
        const qint64 now = processorTicks(pid);
        if (now != last) {
            last = now;
            still.start();
        } else if (still.elapsed() >= 500) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// On a full disk the settings cannot be saved, and a box says so. A logout or "kill" still ends the
// program, whether such a box was up already or closing would show one; the failure goes to standard
// error instead, as nobody is left to answer a box.
TEST(ProgramStart, TerminateQuitsAlsoWhenTheSettingsCannotBeWritten) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    QTemporaryDir sources;
    ASSERT_TRUE(sources.isValid());
    testfiles::writeBytes(sources.path() + "/MyPkg/Classes/MyPkg.uc", "class MyPkg extends Object;\r\n");
    const struct {
        const char* label;
        QStringList arguments;
    } cases[] = {
        {"closing meets the full disk", {}},
        // Where the sources are is kept in brevlon.conf, on the full disk too.
        {"a box about the full disk is up", {sources.path() + "/MyPkg"}},
    };
    const QByteArray settings =
        "***UCC configuration file by Vantorbellix***\r\nMyPkg.u\r\nC:\\UT2004\\\r\n\r\n"
        "UCC.log\r\n";
    for (int i = 0; i < 2; ++i)
        testfiles::writeBytes(disk.path() + QString("/config%1/brevlon/ucc.ini").arg(i), settings);
    ASSERT_TRUE(disk.fill());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].label);
        const QString config = disk.path() + QString("/config%1").arg(i);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config);
        QProcess brevlon;
        brevlon.setProcessEnvironment(environment);
        brevlon.start(QStringLiteral(BREVLON_PATH), cases[i].arguments);
        ASSERT_TRUE(brevlon.waitForStarted());
        ASSERT_TRUE(settles(brevlon.processId()));
        ::kill(pid_t(brevlon.processId()), SIGTERM);
        const bool ended = brevlon.waitForFinished(10000);
        if (!ended) {
            brevlon.kill();
            brevlon.waitForFinished();
        }
        ASSERT_TRUE(ended) << "a box waits for an answer";
        EXPECT_EQ(brevlon.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(brevlon.exitCode(), 0);
        EXPECT_TRUE(QString::fromLocal8Bit(brevlon.readAllStandardError())
                        .contains("brevlon: Unable to write " + config +
                                  "/brevlon/ucc.ini: No space left on device\n"));
        EXPECT_EQ(testfiles::readBytes(config + "/brevlon/ucc.ini"), settings)
            << "the old settings stay whole";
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
    // The bytes are compared as they come from the pipe, so the line end is CR LF here.
    EXPECT_EQ(brevlon.readAllStandardOutput(), "brevlon " BREVLON_VERSION "\r\n");
}

// "brevlon make" with a compiler that has started a grandchild and waits; stop ends Brevlon.
void compilerTreeEndsWhenBrevlonEnds(const std::function<bool(QProcess&)>& stop, int exitCode) {
    GameFolder game;
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
    // The long sleep keeps the compiler running, so that it does not end by itself while the test
    // is looking.
    game.installCompiler("linger\nout started\\n\nsleep 30000\n");
    QProcess brevlon;
    // Its own process group on this console, so that Ctrl+Break reaches it alone.
    brevlon.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        // CREATE_NO_WINDOW has to go, since a process started with it does not share this console
        // and would miss its events. The new group takes the program's process id as its own id,
        // which is what the Ctrl+Break call needs as its target.
        args->flags = (args->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_PROCESS_GROUP;
    });
    brevlon.start(consoleProgram(), {"make", "--game", game.directory()});
    QByteArray out;
    // The word may arrive in pieces, so the output is gathered until it is complete. The loop
    // gives up when the program ends or stays silent for 20 seconds.
    while (!out.contains("started") && brevlon.waitForReadyRead(20000))
        out += brevlon.readAllStandardOutput();
    ASSERT_TRUE(out.contains("started")) << out.toStdString();
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    const qint64 grandchild = game.read("grandchild.pid").trimmed().toLongLong();
    // toLongLong() gives 0 for an empty or unreadable text, so this also catches a missing process
    // id.
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    if (!stop(brevlon)) {
        // The event did not arrive and the program still runs, so it is killed before the test is
        // skipped.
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

// A kill leaves the program no chance to clean up, so its compiler and grandchild must end without
// its help. It also leaves no exit code worth checking, hence the -1.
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
    // The call returns 0 only when it fails, as it does without a console. The buffer may be too
    // small, since the list itself is not used.
    if (GetConsoleProcessList(attached, 4) == 0 && !AllocConsole())
        GTEST_SKIP() << "no console to send Ctrl+Break on";
    compilerTreeEndsWhenBrevlonEnds(
        [](QProcess& brevlon) {
            // The process id doubles as the group id because the helper started the program in a
            // new process group.
            return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, DWORD(brevlon.processId())) != 0;
        },
        130);
}
#endif

} // namespace
