#include "support/ListeningSockets.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <QThread>
#include <csignal>
#endif

namespace {

#ifdef Q_OS_LINUX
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(variable);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        if (!c.display.isNull())
            environment.insert("DISPLAY", c.display);
        if (!c.wayland.isNull())
            environment.insert("WAYLAND_DISPLAY", c.wayland);
        QProcess brevlon;
        brevlon.setProcessEnvironment(environment);
        brevlon.start(QStringLiteral(BREVLON_PATH), {});
        ASSERT_TRUE(brevlon.waitForFinished(30000));
        EXPECT_EQ(brevlon.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(brevlon.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(brevlon.readAllStandardError());
        EXPECT_TRUE(error.startsWith("brevlon: no display found; ")) << error.toStdString();
        EXPECT_TRUE(error.contains("brevlon --help")) << error.toStdString();
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
        EXPECT_TRUE(error.endsWith('\n'));
        EXPECT_EQ(brevlon.readAllStandardOutput(), "");
    }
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

} // namespace
