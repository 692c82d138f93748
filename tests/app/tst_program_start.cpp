#include <QProcess>
#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_LINUX
TEST(ProgramStart, WithoutADisplayItSaysSoInOneLineAndExits) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(variable);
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
#endif

} // namespace
