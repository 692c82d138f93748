/*
 * Runs the compile job against a scripted compiler in a temporary game folder and checks what a
 * user would see. A test installs the script, runs a plan through the fake host, which gathers the
 * output, and then has the result shown in scripted message boxes. Output and summary are
 * separate: the output comes from the compiler's two streams, the summary from the result once the
 * run is over. The tests also cover failed starts, Wine, stopping and two jobs sharing one event
 * loop. Timed pauses in the scripts decide how the output is split and when the other job starts.
 */
#include "FakeCompileHost.h"
#include "GameFolder.h"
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

// The script has escapes of its own. The doubled backslashes reach it as \r\n, to be written by
// the compiler, while the final plain \n ends the script's line.
const QByteArray SuccessLog = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
// A text of its own lets a test tell the plan's message from one that names the cause.
const QString NotStarted = "not started";

// The plain make of a game folder, with the arguments given.
CompilePlan makePlan(const QString& directory, const QStringList& arguments = {"make"}) {
    CompilePlan plan;
    plan.command = CompileCommand::DefaultMake;
    plan.installation = modUCC::Installation::find(directory);
    plan.arguments = arguments;
    plan.notStarted = makeMessage({NotStarted});
    return plan;
}

// The game folder is declared before the host, so it is destroyed after it and outlives the host
// that works in it.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message boxes are shared by the whole program, so boxes from an earlier test would
        // otherwise count in this one.
        ScriptedMessageBoxes::current().reset();
        host.directory = game.directory();
    }

    // Runs the compiler and shows the result as the window does; false when it did not start.
    bool run(const QStringList& arguments = {"make"}) {
        const CommandResult result = host.runPlan(makePlan(game.directory(), arguments));
        host.show(result);
        return result.compilerRan;
    }
    QStringList boxes() const { return ScriptedMessageBoxes::current().texts(); }

    GameFolder game;
    FakeCompileHost host;
};

} // namespace

TEST_F(RunnerTest, OutputAndErrorShowInTheOrderWrittenBeforeTheSummary) {
    // The lines alternate between the two streams, so reading one stream to its end before the
    // other would change the order. The last one has no line break and must still arrive.
    game.installCompiler("out Log: one\\r\\n\n"
                         "err Error: two\\r\\n\n"
                         "out Log: three\\r\\n\n"
                         "err Warning: four\n" +
                         SuccessLog);
    QString outputAtSummary;
    // Set before the run, because the box comes up inside it. The copy shows how much output was
    // there at that moment, which the final output alone could not tell.
    ScriptedMessageBoxes::current().onNextBox([&] { outputAtSummary = host.output; });
    ASSERT_TRUE(run({"make", "ini=brevlon.ini"}));
    const QString output = "Log: one\nError: two\nLog: three\nWarning: four";
    EXPECT_EQ(host.output, output);
    EXPECT_EQ(outputAtSummary, output);
    EXPECT_EQ(boxes(), QStringList{"Compiling was successful! Warnings: 0, Errors: 0"});
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
}

TEST_F(RunnerTest, EachArgumentReachesTheCompilerWhole) {
    game.installCompiler(SuccessLog);
    ASSERT_TRUE(run({"make", "ini=My Mod.ini", "-x \"quoted\""}));
    // The brackets mark where each argument began and ended: "ini=My Mod.ini" split at its blank
    // would be recorded as two pairs.
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=My Mod.ini] [-x \"quoted\"]"});
}

TEST_F(RunnerTest, SilentCompilerClearsTheOutputAndStillGetsItsSummary) {
    game.installCompiler(SuccessLog);
    // Lines for the log do not show in the output, so this text must go although the compiler
    // prints nothing to replace it.
    host.output = "previous run";
    ASSERT_TRUE(run());
    EXPECT_EQ(host.output, "");
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(RunnerTest, CrLfSplitBetweenReadsGivesOneLineBreak) {
    // The pauses make the CR and its LF arrive in different reads. Treating each read alone would
    // leave a stray CR or give two breaks.
    game.installCompiler("out one\\r\nsleep 150\nout \\ntwo\\r\nsleep 150\nout \\nthree\\r\\n\n");
    ASSERT_TRUE(run());
    EXPECT_EQ(host.output, "one\ntwo\nthree\n");
}

TEST_F(RunnerTest, GameTextKeepsEveryByte) {
    // The first read of 256 bytes ends with the 0xE9 of "é"; the output ends in another one.
    game.installCompiler("out " + QByteArray(255, 'a') + "\\xe9\\nCompiling Caf\\xe9\n");
    ASSERT_TRUE(run());
    // E9 can begin a longer UTF-8 character, so a decoder may hold it back and wait for more. It
    // has to come out both at the edge of a read and at the end of the output, where nothing
    // follows.
    EXPECT_EQ(host.output, platform::fromGameText(QByteArray(255, 'a') + "\xe9\nCompiling Caf\xe9"));
#ifndef Q_OS_WIN
    EXPECT_TRUE(host.output.endsWith(QString::fromUtf8("a\xc3\xa9\nCompiling Caf\xc3\xa9")));
#endif
}

TEST_F(RunnerTest, EventsRunWhileTheCompilerIsSilent) {
    game.installCompiler("out before\\n\nsleep 600\nout after\\n\n");
    int ticksWhileSilent = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks count just while the first line is there and the second is not, which is the
        // compiler's silence.
        if (host.output == "before\n")
            ++ticksWhileSilent;
    });
    timer.start(20);
    ASSERT_TRUE(run());
    // A 20 ms timer could fire about 30 times in 600 ms. Asking for 5 leaves room for a busy
    // machine.
    EXPECT_GE(ticksWhileSilent, 5);
    EXPECT_EQ(host.output, "before\nafter\n");
}

TEST_F(RunnerTest, StartFailureLeavesEverythingAlone) {
    struct Case {
        const char* name;
        QByteArray program; // empty: no program file at all
        QString box;        // the plan's own words, or the cause's
    };
    // The executable's bytes come with their length, 8, because they contain NULs at which a plain
    // literal would end.
    const Case cases[] = {
        {"no program file", {}, NotStarted},
#ifdef Q_OS_UNIX
        {"Windows executable without wine", QByteArray("MZ\x90\0\x03\0\0\0", 8),
         "ucc.exe is a Windows program, and Wine, which runs it here, was not found."},
        {"no program but a file that cannot run", "not a program", NotStarted},
#endif
    };
    const QTemporaryDir emptyPath;
    // An empty folder as the whole PATH hides a Wine that the machine may have.
    const EnvironmentGuard noWine("PATH", QFile::encodeName(emptyPath.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes::current().reset();
        // The program of the row before must be gone, or the row without a program would find it.
        QFile::remove(game.file("ucc.exe"));
        if (!c.program.isEmpty()) {
            game.write("ucc.exe", c.program);
            // With the right to execute set, the start fails because of the file's content and not
            // for lack of permission.
            QFile::setPermissions(game.file("ucc.exe"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // An old log that reports success must not produce a summary for a run that did not start.
        game.write("UCC.log", "Log: Success - 0 error(s), 0 warning(s)\r\n");
        host.output = "previous run";
        EXPECT_FALSE(run());
        EXPECT_EQ(host.output, "previous run");
        EXPECT_EQ(boxes(), QStringList{c.box}) << "no summary";
    }
}

#ifdef Q_OS_UNIX
TEST_F(RunnerTest, WindowsExecutableRunsThroughWineFromPath) {
    const QTemporaryDir bin;
    const QString real = bin.path() + "/real";
    GameFolder::installCompilerIn(real, "out through wine\\n\n", "fakeucc");
    testfiles::writeBytes(bin.path() + "/wine",
                          "#!/bin/sh\nexec '" + QFile::encodeName(real) + "/fakeucc' \"$@\"\n");
    QFile::setPermissions(bin.path() + "/wine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    game.write("ucc.exe", QByteArray("MZ\x90\0\x03\0\0\0", 8));
    const EnvironmentGuard withWine("PATH", QFile::encodeName(bin.path()));
    ASSERT_TRUE(run({"make", "ini=UT2004.ini"}));
    EXPECT_EQ(host.output, "through wine\n");
    const QString exe = QFileInfo(game.file("ucc.exe")).absoluteFilePath();
    // Wine gets the executable's absolute path as its first argument, followed by the plan's own.
    EXPECT_EQ(QString::fromLocal8Bit(testfiles::readBytes(real + "/args.txt")),
              "[" + exe + "] [make] [ini=UT2004.ini]\n");
}

TEST_F(RunnerTest, StopEndsTheCompilerAndWhatItStartedWithoutSummary) {
    // Success is in the log before the stop, so the missing summary is due to the stop. The 30
    // second sleep keeps the compiler alive until then.
    game.installCompiler(SuccessLog + "linger\nout started\\n\nsleep 30000\n");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The file can exist before the number is written into it, so it must also have content.
        // Stopping earlier would leave no process to check for.
        if (game.exists("grandchild.pid") && !game.read("grandchild.pid").isEmpty() &&
            host.output == "started\n" && host.job)
            host.job->stop();
    });
    poll.start(10);
    // A stopped run still counts as one in which the compiler ran.
    EXPECT_TRUE(run());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(processEnds(game.read("child.pid").toLongLong()));
    EXPECT_TRUE(processEnds(game.read("grandchild.pid").toLongLong()));
}
#endif

// Two runs at once, as in two windows: each keeps its own output and its own summary.
TEST_F(RunnerTest, RunsSideBySideKeepTheirOwnOutputAndSummary) {
    // The four backslashes become two in the script and one in the log, giving C:\A.uc.
    const QByteArray warning = "log Warning: C:\\\\A.uc(1) : Warning, 'X' : unused\\r\\n\n";
    game.installCompiler(warning + "log Log: Success - 0 error(s), 1 warning(s)\\r\\n\n"
                                   "out outer one\\n\nsleep 200\nout outer two\\n\nsleep 300\n"
                                   "out outer three\\n\n");
    GameFolder innerGame;
    // The two warnings are identical, yet the summary must say 2, as the Success line does.
    innerGame.installCompiler(warning + warning +
                              "log Log: Success - 0 error(s), 2 warning(s)\\r\\n\n"
                              "sleep 400\nout inner\\n\n");
    FakeCompileHost innerHost;
    CompileJob inner(makePlan(innerGame.directory()), innerHost);
    CommandResult innerResult;
    QString outerOutputWhenInnerEnded;
    QObject::connect(&inner, &CompileJob::finished, [&](const CommandResult& result) {
        innerResult = result;
        outerOutputWhenInnerEnded = host.output;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The inner job starts once, during the outer one's first pause of 200 ms. Its messages,
        // filled when it finishes, keep the poll from starting it again.
        if (!inner.isRunning() && innerResult.messages.isEmpty() && host.output == "outer one\n")
            inner.start();
    });
    poll.start(5);
    ASSERT_TRUE(run());
    // Where starting a program is slow (Wine), the inner run may still go on.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !inner.isRunning() && !innerResult.messages.isEmpty(); }, 60000));
    ASSERT_TRUE(innerResult.compilerRan);
    EXPECT_EQ(innerHost.output, "inner\n");
    ASSERT_EQ(innerResult.messages.size(), 1);
    EXPECT_EQ(innerResult.messages.first().text(), "Compiling was successful! Warnings: 2, Errors: 0");
    EXPECT_TRUE(outerOutputWhenInnerEnded.startsWith("outer one\n")) << "the outer run went on meanwhile";
    EXPECT_EQ(host.output, "outer one\nouter two\nouter three\n");
    // Just the outer result is shown in a box. The inner one's message is read from its result, so
    // it must not appear here.
    EXPECT_EQ(boxes(), QStringList{"Compiling was successful! Warnings: 1, Errors: 0"});
}
