#include "FakeCompileHost.h"
#include "GameFolder.h"
#include "compile/CompilerRunner.h"
#include "compile/LogSummary.h"
#include "platform/TextCodec.h"
#include "support/EnvironmentGuard.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QByteArray SuccessLog = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::current().reset();
        host.directory = game.directory();
    }

    QString programPath() const { return host.directory + "\\System\\ucc.exe"; }
    // Runs the compiler and, as the commands do, summarises its log; false when it did not start.
    bool run(const QString& commandLine = " make") { return runWith(host, programPath(), commandLine); }
    static bool runWith(FakeCompileHost& runHost, const QString& program, const QString& commandLine) {
        const RunResult result = RunAndCapture(runHost, program, commandLine);
        if (result.status == RunResult::Status::Finished)
            ReadLog(runHost, result);
        return result.status != RunResult::Status::NotStarted;
    }
    QStringList boxes() const { return ScriptedMessageBoxes::current().texts(); }

    GameFolder game;
    FakeCompileHost host;
};

} // namespace

TEST_F(RunnerTest, OutputAndErrorShowInTheOrderWrittenBeforeTheSummary) {
    game.installCompiler("out Log: one\\r\\n\n"
                         "err Error: two\\r\\n\n"
                         "out Log: three\\r\\n\n"
                         "err Warning: four\n" +
                         SuccessLog);
    QString boxAtSummary;
    ScriptedMessageBoxes::current().onNextBox([&] { boxAtSummary = host.boxText(); });
    ASSERT_TRUE(run(" make ini=brevlon.ini"));
    const QString output = "Log: one\nError: two\nLog: three\nWarning: four";
    EXPECT_EQ(host.boxText(), output);
    EXPECT_EQ(boxAtSummary, output);
    EXPECT_EQ(boxes(), QStringList{"Compiling was successful! Warnings: 0, Errors: 0"});
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
    EXPECT_TRUE(host.consoleBox()->textCursor().atEnd());
}

TEST_F(RunnerTest, SilentCompilerClearsTheBoxAndStillGetsItsSummary) {
    game.installCompiler(SuccessLog);
    host.consoleBox()->setPlainText("previous run");
    ASSERT_TRUE(run());
    EXPECT_EQ(host.boxText(), "");
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(RunnerTest, CrLfSplitBetweenReadsGivesOneLineBreak) {
    game.installCompiler("out one\\r\nsleep 150\nout \\ntwo\\r\nsleep 150\nout \\nthree\\r\\n\n");
    ASSERT_TRUE(run());
    EXPECT_EQ(host.boxText(), "one\ntwo\nthree\n");
    EXPECT_EQ(host.consoleBox()->blockCount(), 4);
}

TEST_F(RunnerTest, GameTextKeepsEveryByte) {
    // The first read of 256 bytes ends with the 0xE9 of "é"; the output ends in another one.
    game.installCompiler("out " + QByteArray(255, 'a') + "\\xe9\\nCompiling Caf\\xe9\n");
    ASSERT_TRUE(run());
    EXPECT_EQ(host.boxText(), platform::fromGameText(QByteArray(255, 'a') + "\xe9\nCompiling Caf\xe9"));
#ifndef Q_OS_WIN
    EXPECT_TRUE(host.boxText().endsWith(QString::fromUtf8("a\xc3\xa9\nCompiling Caf\xc3\xa9")));
#endif
}

TEST_F(RunnerTest, WindowEventsRunWhileTheCompilerIsSilent) {
    game.installCompiler("out before\\n\nsleep 600\nout after\\n\n");
    int ticksWhileSilent = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (host.boxText() == "before\n")
            ++ticksWhileSilent;
    });
    timer.start(20);
    ASSERT_TRUE(run());
    EXPECT_GE(ticksWhileSilent, 5);
    EXPECT_EQ(host.boxText(), "before\nafter\n");
}

TEST_F(RunnerTest, TextTypedDuringTheRunIsReplacedByTheRunsOutput) {
    game.installCompiler("out first\\r\\n\nsleep 400\nout second\\r\\n\n");
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (typed || host.boxText() != "first\n")
            return;
        typed = true;
        host.consoleBox()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(host.consoleBox(), "typed");
    });
    poll.start(5);
    ASSERT_TRUE(run());
    EXPECT_TRUE(typed);
    EXPECT_EQ(host.boxText(), "first\nsecond\n");
}

TEST_F(RunnerTest, StartFailureLeavesEverythingAlone) {
    struct Case {
        const char* name;
        QByteArray program; // empty: no program file at all
    };
    const Case cases[] = {
        {"no program file", {}},
#ifdef Q_OS_UNIX
        {"Windows executable without wine", QByteArray("MZ\x90\0\x03\0\0\0", 8)},
#endif
    };
    const QTemporaryDir emptyPath;
    const EnvironmentGuard noWine("PATH", QFile::encodeName(emptyPath.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes::current().reset();
        QFile::remove(game.file("ucc.exe"));
        if (!c.program.isEmpty())
            game.write("ucc.exe", c.program);
        game.write("UCC.log", "Log: Success - 0 error(s), 0 warning(s)\r\n");
        host.consoleBox()->setPlainText("previous run");
        EXPECT_FALSE(run());
        EXPECT_EQ(host.boxText(), "previous run");
        EXPECT_TRUE(boxes().isEmpty());
    }
}

#ifdef Q_OS_UNIX
TEST_F(RunnerTest, NativeCompilerReplacesAMissingUccExe) {
    game.installCompiler("out native\\n\n", "ucc-bin");
    ASSERT_TRUE(run(" make ini=UT2004.ini"));
    EXPECT_EQ(host.boxText(), "native\n");
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=UT2004.ini]"});
}

TEST_F(RunnerTest, WindowsExecutableRunsThroughWineFromPath) {
    const QTemporaryDir bin;
    const QString real = bin.path() + "/real";
    GameFolder::installCompilerIn(real, "out through wine\\n\n", "fakeucc");
    testfiles::writeBytes(bin.path() + "/wine",
                          "#!/bin/sh\nexec '" + QFile::encodeName(real) + "/fakeucc' \"$@\"\n");
    QFile::setPermissions(bin.path() + "/wine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    game.write("ucc.exe", QByteArray("MZ\x90\0\x03\0\0\0", 8));
    const EnvironmentGuard withWine("PATH", QFile::encodeName(bin.path()));
    ASSERT_TRUE(run(" make ini=UT2004.ini"));
    EXPECT_EQ(host.boxText(), "through wine\n");
    const QString exe = QFileInfo(game.file("ucc.exe")).absoluteFilePath();
    EXPECT_EQ(QString::fromLocal8Bit(testfiles::readBytes(real + "/args.txt")),
              "[" + exe + "] [make] [ini=UT2004.ini]\n");
}

TEST_F(RunnerTest, ClosingTheWindowEndsTheCompilerAndWhatItStartedWithoutSummary) {
    game.installCompiler(SuccessLog + "linger\nout started\\n\nsleep 30000\n");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (game.exists("grandchild.pid") && !game.read("grandchild.pid").isEmpty() &&
            host.boxText() == "started\n")
            host.closing = true;
    });
    poll.start(10);
    EXPECT_TRUE(run());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(processEnds(game.read("child.pid").toLongLong()));
    EXPECT_TRUE(processEnds(game.read("grandchild.pid").toLongLong()));
}
#endif

// A run started inside a yield of another runs to its end, summary included, before the first
// run reads again; the first then puts its own output back.
TEST_F(RunnerTest, NestedRunCompletesBeforeTheOuterRunGoesOn) {
    const QByteArray warning = "log Warning: C:\\\\A.uc(1) : Warning, 'X' : unused\\r\\n\n";
    game.installCompiler(warning + "log Log: Success - 0 error(s), 1 warning(s)\\r\\n\n"
                                   "out outer one\\n\nsleep 200\nout outer two\\n\nsleep 300\n"
                                   "out outer three\\n\n");
    GameFolder innerGame;
    innerGame.installCompiler(warning + warning +
                              "log Log: Success - 0 error(s), 2 warning(s)\\r\\n\n"
                              "sleep 400\nout inner\\n\n");
    FakeCompileHost innerHost(host.consoleBox());
    innerHost.directory = innerGame.directory();

    QString boxAfterInner;
    QStringList boxesAfterInner;
    bool innerStarted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (innerStarted || host.boxText() != "outer one\n")
            return;
        innerStarted = true;
        EXPECT_TRUE(runWith(innerHost, innerHost.directory + "\\System\\ucc.exe", " make"));
        boxAfterInner = host.boxText();
        boxesAfterInner = boxes();
    });
    poll.start(5);
    ASSERT_TRUE(run());
    ASSERT_TRUE(innerStarted);
    EXPECT_EQ(boxAfterInner, "inner\n");
    EXPECT_EQ(boxesAfterInner, QStringList{"Compiling was successful! Warnings: 2, Errors: 0"});
    EXPECT_EQ(host.boxText(), "outer one\nouter two\nouter three\n");
    EXPECT_EQ(boxes(), (QStringList{"Compiling was successful! Warnings: 2, Errors: 0",
                                    "Compiling was successful! Warnings: 1, Errors: 0"}));
}
