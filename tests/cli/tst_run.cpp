// brevlon run and compile --run end to end: the built program, without a display, against the
// stand-in game, server and compiler in a temporary game folder.
#include "../compile/GameFolder.h"
#include "../compile/StandInGame.h"
#include "BrevlonRun.h"
#include "platform/Preferences.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

// SetUp writes this as the game's UT2004.ini. Core is the one package it lists, so MyPkg is known
// to the game folder only through what a case adds.
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
// Travels as one argument of a list, so its question marks and equals signs need no quoting.
const QString Url = QStringLiteral("DM-Rankin?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator");
#ifdef Q_OS_WIN
const QString CompilerName = QStringLiteral("ucc.exe");
#else
const QString CompilerName = QStringLiteral("ucc-bin");
#endif

class Run : public ::testing::Test {
protected:
    void SetUp() override {
        game.write("UT2004.ini", GameIni);
        // No URL kept by an earlier case of this program
        QString message;
        // An invalid QVariant clears the value. A fatal failure here makes GoogleTest skip the
        // body of the case, so no case runs with a leftover URL.
        ASSERT_TRUE(platform::setPreference("run/url", QVariant(), &message)) << message.toStdString();
    }

    QString gameFolder() const { return game.rootPath() + "/UT2004"; }
    QStringList gameArgs() const { return {"--game", game.directory()}; }
    // The expected line numbers (ModifyPlayerLine, BeginStateLine, TickLine) point into these two
    // texts, so a source and its line constants have to change together.
    void writeMyPkg(const QString& sourcesFolder) const {
        testfiles::writeBytes(sourcesFolder + "/Classes/MyMutator.uc", standin::MyMutatorSource);
        testfiles::writeBytes(sourcesFolder + "/Classes/MyController.uc", standin::MyControllerSource);
    }
    // The problem line of a warning at a line of MyPkg's sources in the folder.
    static QString problemLine(const QString& sourcesFolder, const char* file, int line, const char* text) {
        // The form is path:line: warning: text, with backslashes in the path on Windows.
        return QDir::toNativeSeparators(sourcesFolder + "/Classes/" + file) + ':' + QString::number(line) +
               ": warning: " + text;
    }
    // The order matters: cases pick entries by position, 0 for ModifyPlayer and 2 for Tick. The
    // texts lack the code offset, such as :0048, that the counts keep. SpawnCopy is missing
    // because it belongs to Engine, which has no sources here.
    QStringList expectedProblems(const QString& sourcesFolder) const {
        return {
            problemLine(sourcesFolder, "MyMutator.uc", standin::ModifyPlayerLine,
                        "Accessed None 'PlayerReplicationInfo' in MyPkg.MyMutator.ModifyPlayer"),
            problemLine(sourcesFolder, "MyController.uc", standin::BeginStateLine,
                        "Accessed None 'PlayerReplicationInfo' in MyPkg.MyController.Spectating.BeginState"),
            problemLine(sourcesFolder, "MyMutator.uc", standin::TickLine,
                        "Accessed array 'Scores' out of bounds (1/0) in MyPkg.MyMutator.Tick")};
    }

    // The stand-in game and the child it left running have ended.
    void expectGameAndItsChildEnded() const {
#ifdef Q_OS_UNIX
        const QString folder = QFileInfo(program).absolutePath();
        const qint64 child = testfiles::readBytes(folder + "/child.pid").trimmed().toLongLong();
        const qint64 grandchild = testfiles::readBytes(folder + "/grandchild.pid").trimmed().toLongLong();
        // toLongLong gives 0 for empty or non-numeric text, so this stops before asking about a
        // process that was never recorded. ASSERT leaves this helper, not the calling case, though
        // the case still fails.
        ASSERT_GT(child, 0);
        ASSERT_GT(grandchild, 0);
        EXPECT_TRUE(processEnds(child));
        EXPECT_TRUE(processEnds(grandchild));
#endif
    }
    // Remembers the path for the process check. A case may call it again to give its next run
    // another script.
    void installGame(const QByteArray& script) {
        program = game.installGame(script);
    }

    GameFolder game;
    QString program; // the stand-in game's
};

// The lines of the output that have the problem form, in order.
QStringList problemLines(const QString& out) {
    QStringList problems;
    for (const QString& line : out.split('\n')) {
        // The match is case-sensitive and wants the colon before the word, so the game's own
        // "Warning: Accessed None" lines are not taken for problems.
        if (line.contains(": warning: ") || line.contains(": error: "))
            problems.append(line);
    }
    return problems;
}

// Numbers are padded to the width of the largest, so 4 stands as "   4" under 1001. The two
// adjacent literals for BeginState form one line, which makes five entries: the heading and four
// warnings.
const QStringList Counts = {
    "Script warnings, most frequent first:",
    "1001 x Accessed None 'PlayerReplicationInfo' in MyPkg.MyMutator.ModifyPlayer:0048",
    "   4 x Accessed None 'Copy' in Engine.Pickup.SpawnCopy:0048",
    "   1 x Accessed None 'PlayerReplicationInfo' in "
    "MyPkg.MyController.Spectating.BeginState:0023",
    "   1 x Accessed array 'Scores' out of bounds (1/0) in MyPkg.MyMutator.Tick:01F2"};

TEST_F(Run, EachWarningOnceAtItsFunctionAndItsCountAtTheEnd) {
    writeMyPkg(gameFolder() + "/MyPkg");
    installGame(standin::gameScript());
    const Outcome run = brevlon(QStringList{"run", Url} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The 4 counts different warnings, not occurrences, which would be 1001 + 4 + 1 + 1 = 1007.
    EXPECT_EQ(run.err, "brevlon: the game ended: 4 script warnings\n");
    const QStringList out = run.out.split('\n');
    const QString beginState = QString::fromLatin1(standin::BeginState);
    const QString browse = QStringLiteral("Browse: DM-Rankin?mutator=MyPkg.MyMutator");
    // The game's lines, each once though it printed and logged them
    EXPECT_EQ(out.count("Warning: " + QString::fromLatin1(standin::ModifyPlayer)), 1001);
    // count compares whole lines. The printed copy is the bare text and the logged copy has the
    // "Warning: " prefix, so a sum of 1 means one of them was shown and the other held back. The
    // 1001 repeats above must all stay, so dropping lines merely because their text was seen
    // before would break this case.
    EXPECT_EQ(out.count(beginState) + out.count("Warning: " + beginState), 1);
    EXPECT_EQ(out.count(browse) + out.count("Log: " + browse), 1);
#ifndef Q_OS_WIN
    // Here the pipe is read as it fills and the log only at each look, so the printed copy comes
    // first; Windows keeps no order between the two, and either copy may be the one shown
    EXPECT_EQ(out.count(beginState), 1);
    EXPECT_EQ(out.count(browse), 1);
#endif
    EXPECT_EQ(out.count("Init: Version: 3374 (128.29)"), 1) << "the log's own lines";
    EXPECT_EQ(out.count("Warning: " + QString::fromLatin1(standin::SpawnCopy)), 4)
        << "the game's own package: plain lines";
    // Each problem line once, at the line of its function, right after the game's line
    EXPECT_EQ(problemLines(run.out), expectedProblems(gameFolder() + "/MyPkg"));
    // Without a match indexOf gives -1 and the next check reads entry 0, which differs and fails;
    // value() gives an empty string past the end instead of reading out of range.
    const qsizetype firstWarning = out.indexOf("Warning: " + QString::fromLatin1(standin::ModifyPlayer));
    EXPECT_EQ(out.value(firstWarning + 1), expectedProblems(gameFolder() + "/MyPkg").first());
    // The output ends in a line break, so split leaves an empty last entry. With 20 entries,
    // mid(20 - 1 - 5, 5) takes 14 to 18 and leaves out 19. The size check keeps the start from
    // going negative.
    ASSERT_GE(out.size(), Counts.size() + 1);
    EXPECT_EQ(out.mid(out.size() - 1 - Counts.size(), Counts.size()), Counts)
        << run.out.right(800).toStdString();
    expectGameAndItsChildEnded();
}

TEST_F(Run, QuietPrintsOnlyTheProblemsAndTheCounts) {
    writeMyPkg(gameFolder() + "/MyPkg");
    installGame(standin::gameScript());
    const Outcome run = brevlon(QStringList{"run", "-q", Url} + gameArgs());
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so a game line, an opening line or a blank line between
    // problems and counts would fail here.
    EXPECT_EQ(run.out, (expectedProblems(gameFolder() + "/MyPkg") + Counts).join('\n') + '\n');
}

TEST_F(Run, SourcesKeptOutsideTheGameAreWhereTheProblemsLead) {
    // Nothing of MyPkg lies in the game folder in this case, so the paths can come from --sources
    // alone.
    const QString sources = game.rootPath() + "/src/MyPkg";
    writeMyPkg(sources);
    installGame(standin::gameScript());
    const Outcome run = brevlon(QStringList{"run", "-q", Url, "--sources", sources} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(problemLines(run.out), expectedProblems(sources));

    // The root folder holds src and UT2004 but no Classes of its own, so it is refused with status
    // 2.
    const Outcome notSources = brevlon(QStringList{"run", Url, "--sources", game.rootPath()} + gameArgs());
    EXPECT_EQ(notSources.exitCode, 2);
    EXPECT_EQ(notSources.err, "brevlon: " + QDir::toNativeSeparators(game.rootPath()) +
                                  " holds no Classes folder: --sources names a package's folder\n");
}

TEST_F(Run, TheUrlIsKeptForTheNextRunAndTheServerIsTheCompilerGivenServer) {
    installGame("out game\\n\n");
    game.installCompiler("out server\\n\n", CompilerName);
    EXPECT_EQ(brevlon(QStringList{"run", Url} + gameArgs()).exitCode, 0);
    EXPECT_EQ(platform::preference("run/url").toString(), Url);
    // No URL is given here; the recorded runs below show that the game still received the one kept
    // by the first run.
    const Outcome again = brevlon(QStringList{"run"} + gameArgs());
    EXPECT_EQ(again.exitCode, 0);
    const Outcome server = brevlon(QStringList{"run", "--server"} + gameArgs());
    EXPECT_EQ(server.exitCode, 0) << server.err.toStdString();
    EXPECT_EQ(server.err, "brevlon: the server ended: 0 script warnings\n");
    EXPECT_TRUE(server.out.contains("\nserver\n"));
    // Game and server add to the same record, in order of starting, with each argument in
    // brackets. The server's run has the word server before the URL.
    EXPECT_EQ(game.recordedRuns(), QStringList({"[" + Url + "]", "[" + Url + "]", "[server] [" + Url + "]"}));
}

TEST_F(Run, WhatCannotStartSaysWhyWithStatus2) {
    // The rows depend on their order. A game program once installed stays for the later rows, so
    // the row without one comes first, and the third row gives a URL, after which the missing-URL
    // message could no longer appear.
    const struct {
        const char* name;
        bool installGame;
        QStringList arguments;
        QString err;
    } cases[] = {
        // Before any URL is given, which is kept from then on
        {"no game program",
         false,
         {"run"},
         "brevlon: No game program found in " + game.directory() + ": looked for "},
        {"no URL for the server",
         true,
         {"run", "--server"},
         "brevlon: run --server needs a URL, such as DM-Rankin?game=XGame.xDeathMatch\n"},
        {"no compiler for the server", true, {"run", "--server", Url}, "brevlon: No compiler found in "},
        {"two URLs", true, {"run", Url, Url}, "brevlon: run takes one URL at most besides its options\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.installGame)
            installGame("out game\\n\n");
        const Outcome run = brevlon(c.arguments + gameArgs());
        EXPECT_EQ(run.exitCode, 2);
        // Compares beginnings, because two of the expected messages stop before the names or
        // folders that follow.
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(Run, AGameThatFailsEndsWithStatus1) {
    // The game's own status 3 appears in the message, while brevlon itself ends with 1; status 2
    // is what it gives when nothing could be started.
    installGame("out dying\\n\nexit 3\n");
    const Outcome run = brevlon(QStringList{"run", Url} + gameArgs());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "brevlon: the game ended with exit status 3: 0 script warnings\n");
}

// A game on Windows prints nothing: what it writes to its log is all there is. A log left by an
// earlier run that this one does not write is not this run's.
TEST_F(Run, TheLogAloneAndNeverAnEarlierRunsLog) {
    writeMyPkg(gameFolder() + "/MyPkg");
    // If this old line were taken for the run's own, it would turn up in the counts, which quiet
    // still prints, and the empty output expected below would fail.
    game.write("UT2004.log", "Warning: " + standin::SpawnCopy + "\r\n");
    installGame("sleep 300\n");
    const Outcome earlier = brevlon(QStringList{"run", "-q", Url} + gameArgs());
    EXPECT_EQ(earlier.out, "");

    // The script has no out line, so the warning can reach brevlon through the log alone.
    installGame("logname UT2004.log\nlog Warning: " + standin::ModifyPlayer + "\\r\\n\nsleep 300\n");
    const Outcome logOnly = brevlon(QStringList{"run", "-q", Url} + gameArgs());
    EXPECT_EQ(problemLines(logOnly.out), expectedProblems(gameFolder() + "/MyPkg").mid(0, 1));

#ifndef Q_OS_WIN
    // A Linux port writes it into the game's preference folder
    const QString preferences = QDir::homePath() + "/.ut2004/System";
    // Logs Tick where the run before logged ModifyPlayer, so a line left in the earlier log cannot
    // satisfy the check, which expects entry 2 alone.
    installGame("logto " + preferences.toUtf8() + "\nlogname UT2004.log\nlog Warning: " + standin::Tick +
                "\\r\\n\nsleep 300\n");
    const Outcome port = brevlon(QStringList{"run", "-q", Url} + gameArgs());
    EXPECT_EQ(problemLines(port.out), expectedProblems(gameFolder() + "/MyPkg").mid(2, 1));
    EXPECT_TRUE(QFile::exists(preferences + "/UT2004.log"));
#endif
}

TEST_F(Run, CompileThenRunWhenTheCompileSucceeded) {
    const QByteArray compiled = "when make\nout Compiling MyPkg\\r\\n\nbuild MyPkg.u\n"
                                "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n"
                                "when server\nout server\\n\n";
    const QByteArray failed = "when make\nlog Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n";
    game.writeSources("MyPkg");
    installGame("out game\\n\n");
    // The third and fourth rows give no URL and rely on the one kept by the rows before them, so
    // they cannot move to the front.
    const struct {
        const char* name;
        QByteArray compiler;
        QStringList arguments;
        int exitCode;
        QStringList runs; // as the stand-ins recorded them after the compiler's
    } cases[] = {
        {"--run URL", compiled, {"compile", "MyPkg.u", "--run", Url}, 0, {"[" + Url + "]"}},
        {"--run=URL", compiled, {"compile", "--run=" + Url, "MyPkg.u"}, 0, {"[" + Url + "]"}},
        {"a package after --run is no URL", compiled, {"compile", "--run", "MyPkg.u"}, 0, {"[" + Url + "]"}},
        {"the server", compiled, {"compile", "MyPkg.u", "--run", "--server"}, 0, {"[server] [" + Url + "]"}},
        {"no run after a failed compile", failed, {"compile", "MyPkg.u", "--run", Url}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record so that the runs read below belong to this row; on the first row there
        // may be nothing to remove.
        QFile::remove(game.file("args.txt"));
        game.installCompiler(c.compiler, CompilerName);
        const Outcome run = brevlon(c.arguments + gameArgs());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QStringList runs = game.recordedRuns();
        // first() needs a non-empty list, so this has to stop the case when not even the compiler
        // was recorded.
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_TRUE(runs.first().startsWith("[make]"));
        EXPECT_EQ(runs.mid(1), c.runs);
    }
}

#ifdef Q_OS_UNIX
TEST_F(Run, InterruptTerminateAndHangUpEndTheGameAndWhatItStarted) {
    // linger leaves a child running beside the game, and the long sleep outlasts the wait below,
    // so an early end comes from the signal.
    installGame("linger\nout started\\n\nsleep 30000\n");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(QStringLiteral(BREVLON_PATH), QStringList{"run", Url} + gameArgs());
        QByteArray out;
        // Output may arrive in pieces, so it is gathered until the word is complete. A timeout or
        // an early end leaves the loop and fails the check after it. Signalling before the game is
        // up would leave no process to check.
        while (!out.contains("started") && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        ASSERT_TRUE(out.contains("started"));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        // A normal exit means brevlon handled the signal itself; one it did not handle would show
        // as a crash exit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // 130 is 128 + 2, the shell's figure for SIGINT. It is expected for SIGTERM and SIGHUP
        // too, not 143 or 129.
        EXPECT_EQ(process.exitCode(), 130);
        EXPECT_EQ(process.readAllStandardError(), "brevlon: stopped\n");
        expectGameAndItsChildEnded();
    }
}

TEST_F(Run, AClosedOutputPipeEndsTheGameAndWhatItStarted) {
    QByteArray script = "linger\nout started\\n\n";
    // A closed pipe is noticed on writing to it, so the game keeps printing: 600 rounds with a
    // sleep of 50 in each.
    for (int i = 0; i < 600; ++i)
        script += "sleep 50\nout still playing\\n\n";
    installGame(script);
    const QString status = game.rootPath() + "/status.txt";
    QProcess shell;
    QProcessEnvironment environment = withoutDisplay();
    // The path goes through the environment, so the shell text needs no quoting of it. The status
    // is written inside the braces because the pipeline's own status is that of head. After -c,
    // the first argument becomes $0, here the program, and the rest become $@.
    environment.insert("STATUS", status);
    shell.setProcessEnvironment(environment);
    // As "brevlon run ... | head -1", keeping brevlon's exit status.
    shell.start("/bin/sh", {"-c", "{ \"$0\" \"$@\"; echo $? >\"$STATUS\"; } | head -n 1", BREVLON_PATH, "run",
                            Url, "--game", game.directory()});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_TRUE(shell.readAllStandardOutput().startsWith("Starting "));
    EXPECT_EQ(shell.readAllStandardError(), "") << "it ends quietly";
    const QDeadlineTimer written(10000);
    // A shell may return once head has ended, before the left side of the pipe has written its
    // status, so the file is polled until it has content.
    while (testfiles::readBytes(status).isEmpty() && !written.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(testfiles::readBytes(status).trimmed(), "130");
    expectGameAndItsChildEnded();
}
#endif

} // namespace
