#include "support/ListeningSockets.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_LINUX
// Without a display that answers, Brevlon says so in one line and exits, instead of aborting in Qt.
TEST(ProgramStart, WithoutADisplayThatAnswersItSaysSoInOneLineAndExits) {
    QTemporaryDir runtime; // no compositor's socket in it
    ASSERT_TRUE(runtime.isValid());
    const int unserved = unservedDisplayNumber(99);
    ASSERT_GE(unserved, 0);
    const struct {
        const char* name;
        QString display;
        QString wayland;
    } cases[] = {
        {"NoVariables", QString(), QString()},
        {"DisplayNobodyServes", ":" + QString::number(unserved), QString()},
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

} // namespace
