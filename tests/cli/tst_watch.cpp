// brevlon watch end to end: the built program against the stand-in compiler, the sources edited
// as editors and users do while it runs.
#include "../compile/GameFolder.h"
#include "BrevlonRun.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
const QByteArray Success = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
constexpr int Generous = 20000; // ms; file notices may come late on a loaded machine

// A watch of the user's own MyPkg sources, kept outside the game.
class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        game.write("UT2004.ini", GameIni);
        testfiles::writeBytes(source("Classes/X.uc"), "class X extends Object;\r\n");
    }
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString source(const QString& relative) const { return game.rootPath() + "/src/MyPkg/" + relative; }
    bool linkThere() const {
        const QFileInfo info(game.rootPath() + "/UT2004/MyPkg");
        return info.exists() || info.isSymLink();
    }

    void start(const QStringList& options) {
        m_process.setProcessEnvironment(withoutDisplay());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(BREVLON_PATH), QStringList{"watch", game.rootPath() + "/src/MyPkg"} +
                                                          options + QStringList{"--game", game.directory()});
    }
    // Waits until the output holds the text that many times.
    bool waitFor(const QRegularExpression& text, int times, int milliseconds = Generous) {
        const QDeadlineTimer deadline(milliseconds);
        while (m_output.count(text) < times && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromLocal8Bit(m_process.readAll());
        }
        return m_output.count(text) >= times;
    }
#ifdef Q_OS_UNIX
    // Ctrl+C: the watch's exit status.
    int interrupt() {
        ::kill(pid_t(m_process.processId()), SIGINT);
        EXPECT_TRUE(m_process.waitForFinished(Generous));
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_process.exitCode();
    }
#endif

    GameFolder game;
    QProcess m_process;
    QString m_output;
};

} // namespace

#ifdef Q_OS_UNIX
TEST_F(Watch, CompilesOnceThenOnEveryChangeItSees) {
    game.installCompiler("build MyPkg.u\n" + Success);
    const QRegularExpression result(
        QStringLiteral("^brevlon: \\d\\d:\\d\\d:\\d\\d MyPkg\\.u compiled: 0 errors, 0 warnings$"),
        QRegularExpression::MultilineOption);
    start({});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();

    const struct {
        const char* name;
        void (*change)(const QString& classes);
    } changes[] = {
        {"SavedThroughANewFileAndARename",
         [](const QString& classes) {
             testfiles::writeBytes(classes + "/.X.uc.tmp", "class X extends Actor;\r\n");
             std::filesystem::rename(QFile::encodeName(classes + "/.X.uc.tmp").toStdString(),
                                     QFile::encodeName(classes + "/X.uc").toStdString());
         }},
        {"NewFolder", [](const QString& classes) { QDir().mkpath(classes + "/Sub"); }},
        {"NewFileInTheNewFolder",
         [](const QString& classes) {
             testfiles::writeBytes(classes + "/Sub/Y.uc", "class Y extends X;\r\n");
         }},
    };
    int runs = 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(source("Classes"));
        ASSERT_TRUE(waitFor(result, ++runs)) << m_output.toStdString();
    }
    EXPECT_EQ(interrupt(), 130);
    EXPECT_EQ(m_output.count(result), runs) << m_output.toStdString();
    EXPECT_EQ(m_output.count("brevlon: watching " + QDir::toNativeSeparators(source("")).chopped(1) +
                             " for changes; Ctrl+C ends\n"),
              1);
    EXPECT_EQ(game.recordedRuns().size(), runs);
    EXPECT_FALSE(linkThere());
    const QString configFolder = QProcessEnvironment::systemEnvironment().value("XDG_CONFIG_HOME");
    ASSERT_FALSE(configFolder.isEmpty());
    for (const char* settings : {"/brevlon/ucc.ini", "/brevlon/brevlon.conf"})
        EXPECT_FALSE(QFileInfo::exists(configFolder + settings)) << "no settings file read or written";
    EXPECT_TRUE(QDir(configFolder + "/brevlon/links").isEmpty()) << "no record of a link left";
}

// The user's own link to the sources is compiled through on every run and stays when the watch ends.
TEST_F(Watch, TheUsersOwnLinkStays) {
    const QString link = game.rootPath() + "/UT2004/MyPkg";
    ASSERT_TRUE(QFile::link(game.rootPath() + "/src/MyPkg", link));
    game.installCompiler("build MyPkg.u\n" + Success);
    const QRegularExpression result("MyPkg\\.u compiled: ", QRegularExpression::MultilineOption);
    start({});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), game.rootPath() + "/src/MyPkg");
    testfiles::writeBytes(source("Classes/Y.uc"), "class Y;\r\n");
    ASSERT_TRUE(waitFor(result, 2)) << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), game.rootPath() + "/src/MyPkg");
}

TEST_F(Watch, ChangesDuringARunGiveOneMoreRunAfterIt) {
    // Each run lasts long past the quiet time of the changes made as it starts
    game.installCompiler("out started\\n\nsleep 1500\nbuild MyPkg.u\n" + Success);
    const QRegularExpression started("^started$", QRegularExpression::MultilineOption);
    const QRegularExpression result("MyPkg\\.u compiled: ", QRegularExpression::MultilineOption);
    start({});
    ASSERT_TRUE(waitFor(started, 1)) << m_output.toStdString();
    testfiles::writeBytes(source("Classes/Y.uc"), "class Y;\r\n");
    testfiles::writeBytes(source("Classes/Z.uc"), "class Z;\r\n");
    ASSERT_TRUE(waitFor(result, 2)) << m_output.toStdString();
    EXPECT_FALSE(waitFor(started, 3, 1000)) << "no third run: " << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    EXPECT_EQ(game.recordedRuns().size(), 2);
}

// Quiet leaves out the compiler's output and the watch's own chatter, never why a run failed, and
// keeps the line that opens each run.
TEST_F(Watch, QuietKeepsTheReasonOfAFailure) {
    game.installCompiler("critical Can't find files matching ..\\\\MyPkg\\\\Classes\\\\*.uc\n");
    const QRegularExpression result(
        QStringLiteral("^brevlon: \\d\\d:\\d\\d:\\d\\d MyPkg\\.u failed: 0 errors, 0 warnings$"),
        QRegularExpression::MultilineOption);
    start({"-q"});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    EXPECT_TRUE(m_output.startsWith("brevlon: compiling MyPkg.u\n"
                                    "brevlon: The compiler stopped: Can't find files matching "
                                    "..\\MyPkg\\Classes\\*.uc Is "))
        << m_output.toStdString();
    EXPECT_FALSE(m_output.contains("Critical:")) << "no output of the compiler's";
    EXPECT_FALSE(m_output.contains("watching")) << m_output.toStdString();
}

TEST_F(Watch, CtrlCDuringARunStopsTheCompiler) {
    game.installCompiler("out started\\n\nsleep 30000\n" + Success);
    start({});
    ASSERT_TRUE(waitFor(QRegularExpression("started"), 1)) << m_output.toStdString();
    EXPECT_TRUE(linkThere());
    EXPECT_EQ(interrupt(), 130);
    EXPECT_TRUE(QRegularExpression("\nbrevlon: \\d\\d:\\d\\d:\\d\\d stopped\n$").match(m_output).hasMatch())
        << m_output.toStdString();
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processEnds(child));
    EXPECT_FALSE(linkThere());
}
#endif

TEST_F(Watch, AWatchThatCannotCompileAtAllEnds) {
    testfiles::writeBytes(game.rootPath() + "/UT2004/MyPkg/Classes/Old.uc", "old");
    game.installCompiler("build MyPkg.u\n" + Success);
    start({});
    ASSERT_TRUE(m_process.waitForFinished(Generous));
    EXPECT_EQ(m_process.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(m_process.readAll()).contains("exists and is not"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}
