/*
 * Runs the compile summary over UCC.log files with known contents and checks the message boxes,
 * last error, status, problems and counts that come out. A test writes the log into a game folder,
 * summaryOf() reads it as that of a finished make, and host.show() turns the result into boxes,
 * which ScriptedMessageBoxes records. That record is shared through current(), so it has to be
 * cleared before another log's boxes are compared.
 */
#include "FakeCompileHost.h"
#include "GameFolder.h"
#include "compile/LogSummary.h"
#include "compile/RunSummary.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// Warnings come first here, the other way round from the log's closing line: "0 error(s), 1
// warning(s)" corresponds to success(1, 0).
QString success(int warnings, int errors) {
    return QStringLiteral("Compiling was successful! Warnings: %1, Errors: %2").arg(warnings).arg(errors);
}

// The summary of a finished plain make in the directory, with any log there taken as its own, of a
// compiler that ran in workingFolder.
CommandResult summaryOf(const QString& directory, const QString& workingFolder = QString()) {
    CompilePlan plan;
    plan.command = CompileCommand::DefaultMake;
    plan.installation = modUCC::Installation::find(directory);
    RunRecord run;
    run.status = RunRecord::Status::Finished;
    // Relative source paths in the log are resolved from this folder; tests that look only at
    // boxes leave it empty.
    run.workingFolder = workingFolder;
    return summarizeRun(plan, run, readRunFiles(plan, run));
}

// One log and the texts of the boxes it must give, in order. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores and must differ from the others.
struct LogCase {
    const char* name;
    QByteArray log;
    QStringList boxes;
};

class LogSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes recorded by an earlier test would otherwise be taken for this one's.
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        host.directory = game.directory();
    }
    QStringList boxes() const { return ScriptedMessageBoxes::current().texts(); }

    GameFolder game;
    FakeCompileHost host;
};

class LogRules : public LogSummaryTest, public ::testing::WithParamInterface<LogCase> {};

} // namespace

TEST_P(LogRules, GiveTheseBoxes) {
    game.write("UCC.log", GetParam().log);
    host.show(summaryOf(host.directory));
    EXPECT_EQ(boxes(), GetParam().boxes);
    for (const auto& box : ScriptedMessageBoxes::current().shown()) {
        EXPECT_EQ(box.caption, "Brevlon");
        EXPECT_EQ(box.icon, platform::MessageIcon::None);
        EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    }
}

// Counting ends at the success line. That line is known by its first twelve characters, "Log:
// Success", so "Log: Successful" ends the log too, but a colon right after them marks a package's
// statistics and is passed over. In UnrealEngine2Warnings just the second line counts: the first
// names no source line, the third does not start with "Warning: " and the fourth lacks the blank
// before its colon. ExecWarning wins over Error on one line. A Failure line is shown, with the
// blank that follows "Log:", but not counted.
INSTANTIATE_TEST_SUITE_P(
    LogSummary, LogRules,
    ::testing::Values(
        LogCase{
            "SuccessFirst", "Log: Success - 0 error(s), 0 warning(s)\r\nError: late\r\n", {success(0, 0)}},
        LogCase{"StatisticsLineIsNoSuccess",
                "Log: Success: Compiled 9135 line(s), 835 statement(s).\r\nError: a.uc(1) : Error, x\r\n"
                "Log: Success - 1 error(s), 0 warning(s)\r\n",
                {success(0, 1)}},
        LogCase{"SuccessOnlyComparesTwelveCharacters", "Error: e\r\nLog: Successful\r\n", {success(0, 1)}},
        LogCase{"UnrealEngine2Warnings",
                "Warning: Failed to load 'X.u': Can't find file 'X.u'\r\n"
                "Warning: C:\\X\\Classes\\A.uc(21) : Warning, 'M' : unreferenced local variable\r\n"
                "Log: Warning: C:\\X\\Classes\\A.uc(22) : Warning, not at the start\r\n"
                "Warning: C:\\X\\Classes\\A.uc(23): Warning, no blank before the colon\r\n"
                "Log: Success - 0 error(s), 1 warning(s)\r\n",
                {success(1, 0)}},
        LogCase{"ExecWarningAnywhere",
                "ExecWarning: a\r\nLog: ExecWarning: b\r\nLog: Success\r\n",
                {success(2, 0)}},
        LogCase{"NothingCountedOrShownAfterSuccess",
                "Log: Success - 0 error(s), 0 warning(s)\r\nLog: Failure - late\r\nExecWarning: x\r\n",
                {success(0, 0)}},
        LogCase{"FailuresInOrderThenSuccess",
                "Log: Failure - first\r\nError: e\r\nLog: Failure - second\r\nLog: Success\r\n",
                {" Failure - first", " Failure - second", success(0, 1)}},
        LogCase{"ErrorWithExecWarningIsAWarning",
                "Error: ExecWarning: both\r\nLog: Success\r\n",
                {success(1, 0)}},
        LogCase{"FailureIsShownNotCounted",
                "Log: Failure - ExecWarning: z\r\nLog: Success\r\n",
                {" Failure - ExecWarning: z", success(0, 0)}},
        LogCase{"BareFailureMarker", "Log: Failure -\r\n", {" Failure -"}},
        LogCase{"LinesEndingInLfAlone", "Error: a\nError: b\nLog: Success - 2 error(s)", {success(0, 2)}}),
    [](const ::testing::TestParamInfo<LogCase>& test) { return test.param.name; });

// The shape of the UT2004 compiler's log: statistics line per package, closing summary line.
class RealLogShape : public LogSummaryTest, public ::testing::WithParamInterface<int> {};

TEST_P(RealLogShape, CountsTheCompilersOwnWarnings) {
    const int warnings = GetParam();
    // The two load warnings name no line of a source, so they must stay out of the count: with
    // parameter 0 the box still says 0 warnings.
    QByteArray log = "Log file open, 12/23/24 01:41:51\n"
                     "Warning: Failed to load 'LumpysRPG.u': Can't find file 'LumpysRPG.u'\n"
                     "Warning: Failed loading package: Can't find file 'LumpysRPG.u'\n"
                     "-----------------------------LumpysRPG - Release-----------------------------\n";
    for (int i = 0; i < warnings; ++i)
        log += "Warning: G:\\LumpysInvasionServer\\UT2004\\LumpysRPG\\Classes\\RPGInteraction.uc(" +
               QByteArray::number(200 + i) + ") : Warning, 'CreditBonkX' : unreferenced local variable\n";
    // The statistics line comes first and must not be taken for the end, which is the later "Log:
    // Success - " line.
    log += "Log: Success: Compiled 19908 line(s), 1913 statement(s).\n\n"
           "Log: Moving 'Save.tmp' to 'LumpysRPG.u'\n"
           "Log: Success - 0 error(s), " +
           QByteArray::number(warnings) +
           " warning(s)\n"
           "Exit: Preparing to exit.\n";
    game.write("UCC.log", log);
    host.show(summaryOf(host.directory));
    EXPECT_EQ(boxes(), QStringList{success(warnings, 0)});
}

INSTANTIATE_TEST_SUITE_P(LogSummary, RealLogShape, ::testing::Values(0, 3, 11));

TEST_F(LogSummaryTest, FindsTheLogWithOrWithoutTheFinalBackslash) {
    game.write("UCC.log", "Log: Success\r\n");
    // On systems other than Windows a backslash is an ordinary character of a file name, so the
    // second spelling finds the log only if the lookup deals with it.
    for (const QString& directory : {game.directory(), game.directory() + "\\"}) {
        SCOPED_TRACE(directory.toStdString());
        // Without the reset the second round would find the first round's box as well.
        ScriptedMessageBoxes::current().reset();
        host.directory = directory;
        host.show(summaryOf(host.directory));
        EXPECT_EQ(boxes(), QStringList{success(0, 0)});
    }
}

// A log that the compiler stopped writing early, or that a full disk cut, holds no result line: the
// run failed, and says why, whatever the log holds before that.
TEST_F(LogSummaryTest, ALogWithoutItsResultLineIsAFailureThatSaysSo) {
    // The marker must match exactly: letter case counts, "Log: Succ" is too short, and a lone CR
    // leaves "Error: a" and "Log: Success" on one line, which then does not start with the marker.
    // An empty log is a failure too, unlike one that is absent.
    const struct {
        const char* name;
        QByteArray log;
    } cases[] = {
        {"neither success nor failure", "Error: e\r\nExecWarning: w\r\nLog: Exit\r\n"},
        {"other letter cases match nothing", "error: e\r\nexecwarning: w\r\nwarning: a.uc(1) : Warning, "
                                             "x\r\nLog: failure - f\r\nlog: success\r\n"},
        {"a lone CR ends no line", "Error: a\rLog: Success\r\n"},
        {"cut in the middle of a line", "Log: Compiling LumpyJumpingPawn\r\nLog: Succ"},
        {"empty", ""},
    };
    const QString cut = "UCC.log ends without a result line: the compiler stopped before it finished.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        game.write("UCC.log", c.log);
        const CommandResult result = summaryOf(host.directory);
        host.show(result);
        EXPECT_EQ(result.status, CommandResult::Status::Failed);
        EXPECT_EQ(boxes(), QStringList{cut});
        EXPECT_EQ(host.lastError, cut);
        // first() needs a box in the list, so the test ends here if there is none.
        ASSERT_EQ(ScriptedMessageBoxes::current().shown().size(), 1);
        EXPECT_EQ(ScriptedMessageBoxes::current().shown().first().icon, platform::MessageIcon::Critical);
        EXPECT_EQ(ScriptedMessageBoxes::current().shown().first().caption, "Error");
    }
}

TEST_F(LogSummaryTest, EndsSilentlyWithoutALogToRead) {
    struct Case {
        const char* name;
        std::function<void(GameFolder&)> arrange;
    };
    const Case cases[] = {
        {"no such directory", [&](GameFolder& g) { host.directory = g.directory() + "-missing"; }},
        {"no log", [](GameFolder&) {}},
        {"folder named like the log", [](GameFolder& g) { QDir().mkpath(g.file("UCC.log")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder fresh;
        host.directory = fresh.directory();
        // This comes after the directory is set, because the first case replaces it with one that
        // does not exist.
        c.arrange(fresh);
        host.show(summaryOf(host.directory));
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(LogSummaryTest, FailureLineBecomesTheLastError) {
    game.write("UCC.log", "Log: Failure - 1 error(s), 0 warning(s)\r\n");
    host.show(summaryOf(host.directory));
    // Only "Log:" is cut off, so the text keeps its leading blank.
    EXPECT_EQ(host.lastError, " Failure - 1 error(s), 0 warning(s)");
}

// A log longer than the compiler's output usually is: read piece by piece, with lines across the
// pieces, it gives what a short one gives, and each of its problems once.
TEST_F(LogSummaryTest, ALongLogIsReadWhole) {
    const QByteArray warning =
        "Warning: C:\\X\\Classes\\A.uc(21) : Warning, 'M' : unreferenced local variable\r\n";
    const QByteArray error = "Error: C:\\X\\Classes\\B.uc(7) : Error, Missing ';'\r\n";
    QByteArray log;
    // Fills up to the size with harmless lines, cuts the last one there and ends it, which leaves
    // size + 2 bytes. The log must not be longer than size beforehand, or the cut would take real
    // lines; the 1000 warnings are 77,000 bytes, far below the first mark.
    const auto fillTo = [&log](qsizetype size) {
        while (log.size() < size)
            log += "Log: Compiling LumpyJumpingPawn\r\n";
        log.truncate(size);
        log += "\r\n";
    };
    const qsizetype mebibyte = 1024 * 1024;
    for (int i = 0; i < 1000; ++i)
        log += warning;
    // The next line starts at mebibyte - 5, so its "Log: " lies before the mark and "Failure"
    // after it.
    fillTo(mebibyte - 7);
    log += "Log: Failure - first\r\n" + error;
    // The warning starts 18 bytes before the second mark, which falls inside its "Classes".
    fillTo(2 * mebibyte - 20);
    log += warning + "Log: Failure - second\r\n";
    // This mark falls between the filler text and its CR LF.
    fillTo(3 * mebibyte);
    log += error + "Log: Success - 2 error(s), 1001 warning(s)\r\nLog: Failure - after the end\r\n";
    game.write("UCC.log", log);

    const CommandResult result = summaryOf(host.directory);
    host.show(result);
    EXPECT_EQ(boxes(), QStringList({" Failure - first", " Failure - second", success(1001, 2)}));
    // The 1001 warnings are one and the same, and so are the two errors, so the list holds one of
    // each while the box counts them all.
    ASSERT_EQ(result.problems.list().size(), 2);
    EXPECT_EQ(result.problems.list().at(0).line, 21);
    EXPECT_EQ(result.problems.list().at(1).line, 7);
}

// Every error and warning that the log counts is a problem of the run, also one on a line that names
// no line of a source: in the file it names, or else in the log at the line that holds it. The
// counts are the log's where it counts more than the problems, as one line twice is one problem.
TEST_F(LogSummaryTest, EveryErrorAndWarningTheLogCountsIsAProblem) {
    const QString log = QDir::toNativeSeparators(game.file("UCC.log"));
    const QString classes = game.rootPath() + "/UT2004/MyPkg/Classes/";
    for (const char* name : {"MyMessage.uc", "B.uc"})
        testfiles::writeBytes(classes + name, "class X;\r\n");
    const QString message = QDir::toNativeSeparators(classes + "MyMessage.uc");
    using Severity = Problem::Severity;
    const struct {
        const char* name;
        QByteArray log;
        QList<std::tuple<QString, int, Severity, QString>> problems; // file, line, severity, text
        // Counted by lines of the log: the same error on two lines gives 2 here but one entry in
        // problems.
        qint64 errors;
        qint64 warnings;
    } cases[] = {
        {"an error that names no file",
         "Log: Compiling MyPkg\r\nError: Superclass BaseThing of class Other not found\r\n"
         "Log: Failure - 1 error(s), 0 warning(s)\r\n",
         {{log, 2, Severity::Error, "Superclass BaseThing of class Other not found"}},
         1,
         0},
        {"an error of a whole file",
         "Error: ..\\MyPkg\\Classes\\MyMessage.uc : Error, Bad class definition ''/''/0/0\r\n",
         {{message, 0, Severity::Error, "Bad class definition ''/''/0/0"}},
         1,
         0},
        {"warnings of the older games",
         "ExecWarning: Unknown property\r\nLog: ExecWarning: Bad default\r\nLog: Success\r\n",
         {{log, 1, Severity::Warning, "Unknown property"}, {log, 2, Severity::Warning, "Bad default"}},
         0,
         2},
        {"a problem at its line is no other",
         "Error: ..\\MyPkg\\Classes\\B.uc(7) : Error, Missing ';'\r\nError: Superclass X not found\r\n",
         {{QDir::toNativeSeparators(classes + "B.uc"), 7, Severity::Error, "Missing ';'"},
          {log, 2, Severity::Error, "Superclass X not found"}},
         2,
         0},
        {"the same error twice is one problem, counted twice",
         "Error: Superclass X not found\r\nError: Superclass X not found\r\nLog: Failure - 2 error(s)\r\n",
         {{log, 1, Severity::Error, "Superclass X not found"}},
         2,
         0},
        {"a bare marker says itself", "Error:\r\n", {{log, 1, Severity::Error, "Error:"}}, 1, 0},
        {"nothing after the success line", "Log: Success\r\nError: late\r\nExecWarning: late\r\n", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.write("UCC.log", c.log);
        // From the System folder, ..\MyPkg\Classes\B.uc leads to the B.uc written above, which
        // gives the full path that the row expects.
        const CommandResult result = summaryOf(host.directory, QDir::toNativeSeparators(game.systemPath()));
        QList<std::tuple<QString, int, Severity, QString>> problems;
        // The problems are reduced to the four fields that a row states; their order counts in the
        // comparison.
        for (const Problem& problem : result.problems.list())
            problems.append({problem.file, problem.line, problem.severity, problem.text});
        EXPECT_EQ(problems, c.problems);
        EXPECT_EQ(result.errors(), c.errors);
        EXPECT_EQ(result.warnings(), c.warnings);
    }
}
