// The command line end to end: the built program, without a display, against the stand-in compiler
// in a temporary game folder.
#include "../compile/GameFolder.h"
#include "../platform/EnvironmentGuards.h"
#include "BrevlonRun.h"
#include "BrevlonVersion.h"
#include "cli/CommandLine.h"
#include "compile/Problems.h"
#include "gamefiles/CompilerSearch.h"
#include "platform/FileSystem.h"
#include "support/FullDisk.h"
#include "support/HeldFifo.h"
#include "support/OtherUser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// Bytes matter here, since CompileWritesTheSameConfigurationAndCommandLineAsTheWindow compares the
// file derived from this one byte for byte. The one section holds one entry and ends with a blank
// line, all in CR LF.
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
// One command a line for the test's compiler: "out" prints to standard output, "build" makes a
// package, "log" writes to the log. The doubled backslashes leave the two-character escapes \r and
// \n in the script, which the compiler turns into CR and LF, while the plain \n after them ends
// the command.
const QByteArray SuccessScript = "out Compiling MyPkg\\r\\n\n"
                                 "build MyPkg.u\n"
                                 "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
// The game's 64-bit compiler in System64 and the ending of a program's name, as this system has them.
#ifdef Q_OS_WIN
const QString Compiler64 = QStringLiteral("UCC.exe");
const QString ProgramEnding = QStringLiteral(".exe");
// The ANSI code page that a pipe gets on Windows has no replacement character.
const QString Unprintable = QStringLiteral("?");
#else
const QString Compiler64 = QStringLiteral("ucc-bin");
// Empty here, so that "my-ucc" + ProgramEnding stays "my-ucc", where Windows makes it
// "my-ucc.exe".
const QString ProgramEnding;
// What a control character in a package name is expected to turn into in a message. It comes back
// through lines(), which decodes the local encoding, so this text relies on that encoding being
// able to carry U+FFFD.
const QString Unprintable = QStringLiteral("\uFFFD");
#endif

// googletest builds a new fixture for each TEST_F, so a test starts with its own game folder that
// holds UT2004.ini. SetUp installs no compiler: a test that wants a run calls installCompiler
// first, and one that leaves it out sees how the program behaves without. Tests about the
// configuration overwrite or remove the file that SetUp wrote.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { game.write("UT2004.ini", GameIni); }
    // Meant to be appended after the command and its own arguments, as in QStringList{"make"} +
    // gameArgs(), because the command has to come first.
    QStringList gameArgs() const { return {"--game", game.directory()}; }
    // Starts "brevlon make" and waits until the compiler has written "started".
    bool makeUntilStarted(QProcess& process) const {
        process.setProcessEnvironment(withoutDisplay());
        process.start(QStringLiteral(BREVLON_PATH), QStringList{"make"} + gameArgs());
        // The text is gathered over several reads because a pipe may deliver "started" in pieces.
        // What is read here is gone from the process's buffer, so a caller can't read it again.
        QByteArray out;
        while (!out.contains("started") && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        // False covers both ways the loop ends early: ten seconds without output, or a program
        // that ended before it printed the word. On true the program is still the caller's to
        // signal, wait for or kill.
        return out.contains("started");
    }
#ifdef Q_OS_UNIX
    // A character device of the test's own, as the machine has one at (major, minor), so that a
    // fault of the code under test can never replace the machine's; empty, with why, when none
    // can be made here.
    QString ownDevice(const QString& name, unsigned major, unsigned minor, QString* why) const {
        // The kernel lets an ordinary user make no device nodes, so this is checked first and
        // gives the caller a reason to skip instead of a failed test.
        if (::geteuid() != 0) {
            *why = "making a device of the test's own needs root";
            return {};
        }
        // On a file system mounted nodev, mknod succeeds and only opening the node fails. That is
        // why the node is also opened once for writing: without it the tests would run against a
        // device that refuses each open and blame the program.
        const QString device = game.rootPath() + "/" + name;
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(major, minor)) != 0 ||
            !QFile(device).open(QIODevice::WriteOnly)) {
            *why = "the test's folder lies on a file system without devices (nodev)";
            return {};
        }
        return device;
    }
#endif

    // Built before SetUp runs and destroyed after the test body, so its paths stay valid
    // throughout a test. Tests that need a second, untouched folder make a GameFolder of their
    // own.
    GameFolder game;
};

} // namespace

TEST_F(CommandLine, ExitStatusesAndStreams) {
    // One run with all it should leave behind. The cases show how the statuses divide: 0 when the
    // compile succeeded, 1 when the compiler ran but did not deliver, 2 when the command was
    // refused before a compiler started.
    struct Case {
        const char* name;
        QByteArray script; // empty: no compiler installed
        QStringList arguments;
        int exitCode;
        // May hold %NOTFOUND% and %UNPRINTABLE%, which the loop fills in. The first names the
        // folder made for the case, which does not exist yet when this table is built.
        QString err;
        const char* out;
    };
    // A sibling of the game folder's own path with a suffix, so that nothing exists under that
    // name.
    const QString missing = game.directory() + "-missing";
    // In "failure line" the log claims 1 error while the result line says 0: the result counts the
    // problems that were recognized, and "Error, Unexpected 'x'" names no source and line. In
    // "package skipped" the log reports success, yet the status is 1 because MyPkg.u was not
    // built. "quiet make" shows that -q drops the compiler's output and the success line but keeps
    // the result line.
    const Case cases[] = {
        {"compiled",
         SuccessScript,
         {"compile", "MyPkg.u"},
         0,
         "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n"
         "brevlon: MyPkg.u compiled: 0 errors, 0 warnings\n",
         "Compiling MyPkg\n"},
        {"failure line",
         "out Error, Unexpected 'x'\\r\\n\nlog Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n",
         {"compile", "MyPkg.u"},
         1,
         "brevlon: Failure - 1 error(s), 0 warning(s)\n"
         "brevlon: MyPkg.u failed: 0 errors, 0 warnings\n",
         "Error, Unexpected 'x'\n"},
        {"no success line",
         "out working\\n\nlog Log: nothing\\r\\n\n",
         {"make"},
         1,
         "brevlon: UCC.log ends without a result line: the compiler stopped before it finished.\n"
         "brevlon: failed: 0 errors, 0 warnings\n",
         "working\n"},
        {"quiet make",
         "out working\\n\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n",
         {"make", "-q"},
         0,
         "brevlon: compiled: 0 errors, 0 warnings\n",
         ""},
        {"package skipped",
         "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n",
         {"compile", "MyPkg.u", "--no-edit-packages"},
         1,
         "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n"
         "brevlon: MyPkg.u was not built: the compiler skipped it. MyPkg is not listed in EditPackages of "
         "UT2004.ini and --no-edit-packages was given.\n"
         "brevlon: MyPkg.u skipped: 0 errors, 0 warnings\n",
         ""},
        {"the compiler's own stop",
         "critical Out of memory\n",
         {"make"},
         1,
         "brevlon: The compiler stopped: Out of memory\nbrevlon: failed: 0 errors, 0 warnings\n",
         "Critical: Out of memory\nExit: Executing UObject::StaticShutdownAfterError\n"},
        {"no compiler", "", {"compile", "MyPkg.u"}, 2, "brevlon: %NOTFOUND%\n", ""},
        {"no compiler for make", "", {"make"}, 2, "brevlon: %NOTFOUND%\n", ""},
        {"no .u",
         SuccessScript,
         {"compile", "MyPkg.U"},
         2,
         "brevlon: the package name must end in .u: MyPkg.U\n",
         ""},
        {"nothing before .u",
         SuccessScript,
         {"compile", ".u"},
         2,
         "brevlon: the package name is empty: .u\n",
         ""},
        {"named twice",
         SuccessScript,
         {"compile", "MyPkg.u", "mypkg.u"},
         2,
         "brevlon: mypkg.u is named twice\n",
         ""},
        {"a line end in the name",
         SuccessScript,
         {"compile", "MyPkg.u", "Other\nPkg.u"},
         2,
         "brevlon: the package name holds a control character (U+000A): Other%UNPRINTABLE%Pkg.u\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no compiler, package or log of the case before can
        // change the result. The "no compiler" cases would find an earlier case's compiler in a
        // shared folder.
        GameFolder fresh;
        fresh.write("UT2004.ini", GameIni);
        // The table's empty script means that nothing is installed, which is different from
        // installing a compiler that does nothing.
        if (!c.script.isEmpty())
            fresh.installCompiler(c.script);
        const Outcome run = brevlon(c.arguments + QStringList{"--game", fresh.directory()});
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Built from the same candidate list that the program searches, because the names looked
        // for depend on the machine the test runs on. The folder is made absolute and gets native
        // separators, as the message shows it.
        const QString notFound = "No compiler found in " +
                                 QDir::toNativeSeparators(QFileInfo(fresh.directory()).absoluteFilePath()) +
                                 ": looked for " +
                                 platform::compilerCandidates(platform::runningMachine()).join(", ");
        // QString(c.err) makes a copy, since replace() edits in place and the case is const. Cases
        // without a placeholder pass through unchanged.
        EXPECT_EQ(run.err,
                  QString(c.err).replace("%NOTFOUND%", notFound).replace("%UNPRINTABLE%", Unprintable));
        EXPECT_EQ(run.out, QString::fromLatin1(c.out));
    }

    // The path is expected back exactly as it was given, and the missing folder is reported
    // instead of a missing compiler.
    const Outcome noDirectory = brevlon({"compile", "MyPkg.u", "--game", missing});
    EXPECT_EQ(noDirectory.exitCode, 2);
    EXPECT_EQ(noDirectory.err, "brevlon: the game folder does not exist: " + missing + "\n");
}

TEST_F(CommandLine, BadArgumentsGiveStatusTwoAndSayWhy) {
    // The folder "x" of "--game x" is not there either, yet each case expects the complaint about
    // the arguments. So the arguments have to be checked before the game folder is looked at.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"compile", "--game", "x"}, "compile needs a package or a folder of sources"},
        {{"watch", "--game", "x"}, "watch needs a package or a folder of sources"},
        {{"compile", "MyPkg.u"}, "compile needs --game DIR"},
        {{"make", "--game", "x", "extra"}, "make takes no arguments"},
        {{"make", "--nonsense"}, "nonsense"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = brevlon(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // The prefix and a telling part are enough here, so that a change of wording around it
        // breaks no case. Standard output must stay empty, because a script may read it as the
        // command's result.
        EXPECT_TRUE(run.err.startsWith("brevlon: ") && run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CommandLine, CompileWritesTheSameConfigurationAndCommandLineAsTheWindow) {
    game.installCompiler(SuccessScript);
    ASSERT_EQ(brevlon(QStringList{"compile", "MyPkg.u"} + gameArgs()).exitCode, 0);
    // The new entry goes right after the last one of its section: Core stays first and MyPkg
    // follows. The output also ends with two more CR LF pairs than GameIni has, and the comparison
    // pins them.
    EXPECT_EQ(game.read("brevlon.ini"),
              QByteArray("[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=MyPkg\r\n\r\n\r\n\r\n"));
    // The first run left a MyPkg.u for which this test wrote no sources.
    // APackageWithoutSourcesIsKept shows that a compile in that state ends with status 2, so this
    // one passes --keep.
    ASSERT_EQ(
        brevlon(QStringList{"compile", "MyPkg.u", "--no-edit-packages", "--keep"} + gameArgs()).exitCode, 0);
    // One item for each start of the compiler, in order. With the entry added, the compiler gets
    // the derived brevlon.ini; with --no-edit-packages it gets the game's own UT2004.ini.
    EXPECT_EQ(game.recordedRuns(), (QStringList{"[make] [ini=brevlon.ini]", "[make] [ini=UT2004.ini]"}));
}

TEST_F(CommandLine, ACustomConfigurationWithBlanksReachesTheCompilerAsOneArgument) {
    game.installCompiler(SuccessScript);
    game.write("My Mod.ini", GameIni);
    const Outcome run =
        brevlon(QStringList{"compile", "MyPkg.u", "--ini", "My Mod.ini", "--no-edit-packages"} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The record puts brackets around each argument, so a name split at its blank would show as
    // "[ini=My] [Mod.ini]" and fail the comparison.
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=My Mod.ini]"});
}

TEST_F(CommandLine, APackageWithoutSourcesIsKept) {
    game.installCompiler(SuccessScript);
    // A package with content but no Engine/Classes folder beside it. Deleting it before a build
    // would lose a file that nothing here can rebuild, so the compile has to stop first.
    game.write("Engine.u", "the game's own");
    const Outcome run = brevlon(QStringList{"compile", "Engine.u"} + gameArgs());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "brevlon: No sources for Engine in " +
                           QDir::toNativeSeparators(game.directory() + "/Engine/Classes") +
                           ": Engine.u was kept.\n");
    EXPECT_EQ(game.read("Engine.u"), "the game's own");
    // Together with the unchanged content this shows that the refusal comes before anything is
    // started, not after a failed build.
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(CommandLine, OneCompileAtATimeInAGameFolder) {
    // The compiler's "waitfor" holds it until this file exists, which lets the test keep the first
    // compile running as long as it needs. The script prints brevlon.ini after that wait, so a
    // second command that overwrote the file in the meantime would show in the first one's output.
    const QString release = game.rootPath() + "/release";
    // Each compiler shows the configuration it got once the test lets it go on.
    game.installCompiler("out started\\n\nwaitfor " + release.toUtf8() + "\ncat " +
                         game.file("brevlon.ini").toUtf8() +
                         "\nbuild PkgA.u\nbuild PkgB.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    // Messages name the game folder with links resolved, so the expected text needs the canonical
    // path, for instance where the temporary folder is itself reached through a link.
    const QString folder = QFileInfo(game.directory()).canonicalFilePath();
    QProcess first;
    first.setProcessEnvironment(withoutDisplay());
    first.start(BREVLON_PATH, QStringList{"compile", "PkgA.u", "--keep"} + gameArgs());
    // The same loop as in makeUntilStarted, but for a compile with a package. Once "started" has
    // come, the first command holds the lock and its compiler is waiting.
    QByteArray firstOut;
    while (!firstOut.contains("started") && first.waitForReadyRead(10000))
        firstOut += first.readAllStandardOutput();
    ASSERT_TRUE(firstOut.contains("started"));

    // The owner is read from the lock file itself, so this line has to stay after the first
    // command has started: before that there is no file to ask.
    const QString holder = folder + "/System/brevlon.lock, made by " +
                           QFileInfo(folder + "/System/brevlon.lock").owner() +
                           ", is held by another compile";
    // With --no-wait a busy folder is an immediate refusal with status 2 and the holder's name,
    // where the two commands below wait instead.
    const Outcome refused = brevlon(QStringList{"compile", "PkgB.u", "--no-wait"} + gameArgs());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "brevlon: The game folder " + folder + " is busy: " + holder + ".\n");

    const QString waiting = "brevlon: waiting for the game folder " + folder + ": " + holder + "\n";
    QProcess interrupted;
    interrupted.setProcessEnvironment(withoutDisplay());
    // waitForReadyRead watches just the current read channel, which is standard output by default.
    // The waiting message goes to standard error, so without this the loop would sit out its
    // timeout.
    interrupted.setReadChannel(QProcess::StandardError);
    interrupted.start(BREVLON_PATH, QStringList{"make"} + gameArgs());
    QByteArray interruptedErr;
    while (!interruptedErr.contains("waiting") && interrupted.waitForReadyRead(10000))
        interruptedErr += interrupted.readAllStandardError();
    ::kill(pid_t(interrupted.processId()), SIGINT);
    ASSERT_TRUE(interrupted.waitForFinished(10000));
    // 130 is 128 + 2, the number a shell gives for a command ended by SIGINT. The command was
    // still waiting for the lock, so it has to answer the signal in that state too.
    EXPECT_EQ(interrupted.exitCode(), 130);
    // The part read in the loop and the rest are joined, since the message may arrive in either.
    // Exactly two lines are allowed: the wait is announced once, then the stop.
    EXPECT_EQ(QString(interruptedErr + interrupted.readAllStandardError()), waiting + "brevlon: stopped\n");

    QProcess second;
    second.setProcessEnvironment(withoutDisplay());
    second.setReadChannel(QProcess::StandardError);
    // Both runs use one script that builds PkgA.u and PkgB.u, so PkgB.u already exists without
    // sources when this command gets its turn. That is why it passes --keep.
    second.start(BREVLON_PATH, QStringList{"compile", "PkgB.u", "--keep"} + gameArgs());
    QByteArray secondErr;
    while (!secondErr.contains("waiting") && second.waitForReadyRead(10000))
        secondErr += second.readAllStandardError();
    EXPECT_EQ(QString(secondErr), waiting);
    EXPECT_EQ(game.recordedRuns().size(), 1) << "only the first compiler runs";

    // Lets both compilers through: the first is waiting for the file, the second will find it
    // already there when it starts.
    testfiles::writeBytes(release, "");
    ASSERT_TRUE(first.waitForFinished(20000));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    firstOut += first.readAllStandardOutput();
    const QByteArray secondOut = second.readAllStandardOutput();
    EXPECT_EQ(game.recordedRuns().size(), 2);
    // Each compiler must have seen the configuration with its own package and without the other's.
    // This holds only if the second command writes brevlon.ini after the first has let go of the
    // folder.
    EXPECT_TRUE(firstOut.contains("EditPackages=PkgA") && !firstOut.contains("PkgB")) << firstOut.constData();
    EXPECT_TRUE(secondOut.contains("EditPackages=PkgB") && !secondOut.contains("PkgA"))
        << secondOut.constData();
    EXPECT_EQ(QString(secondErr + second.readAllStandardError()),
              waiting + "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n"
                        "brevlon: PkgB.u compiled: 0 errors, 0 warnings\n");
}
#endif

TEST_F(CommandLine, ProblemsAgainInTheGnuFormAndTheReport) {
    WineDrive wine;
    ASSERT_TRUE(wine.ok());
    // The file on disk is MyActor.uc, while the error below names myactor.uc. A case-sensitive
    // file system has to be searched for the real name, which is what the expected paths check.
    const QString source = wine.driveC() + "/UT2004/MyPkg/Classes/MyActor.uc";
    testfiles::writeBytes(source, "class MyActor extends Actor;\r\n");
    // The script's text of the path text on the test's drive.
    const QByteArray sources =
        wine.onDrive("C:\\UT2004\\MyPkg\\Classes\\").replace("\\", "\\\\").toLocal8Bit();
    // The error stands on the console and in the log, the warning in the log alone. Two problems
    // are expected in the end, so the same error from both sources has to be merged into one.
    game.installCompiler("out " + sources +
                         "myactor.uc(12) : Error, Bad expression\\r\\n\n"
                         "log Error: " +
                         sources +
                         "myactor.uc(12) : Error, Bad expression\\r\\n\n"
                         "log Warning: " +
                         sources +
                         "MyActor.uc(3) : Warning, Unused\\r\\n\n"
                         "log Log: Failure - 1 error(s), 1 warning(s)\\r\\n\n");
    const QString report = game.rootPath() + "/report.json";
    const Outcome run = brevlon(QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
    EXPECT_EQ(run.exitCode, 1);
#ifdef Q_OS_WIN
    // Windows takes the path as written, in its letter case.
    const QString errorSource = wine.onDrive("C:\\UT2004\\MyPkg\\Classes\\myactor.uc");
    const QString warningSource = QDir::toNativeSeparators(source);
#else
    const QString errorSource = source;
    const QString warningSource = source;
#endif
    // The form path:line: severity: text, which editors and build tools can jump to. Here
    // myactor.uc(12) with "Error, Bad expression" becomes the source's path followed by ":12:
    // error: Bad expression".
    const QString expectedProblems =
        errorSource + ":12: error: Bad expression\n" + warningSource + ":3: warning: Unused\n";
    // The first "Bad expression" is the end of the compiler's own output. Matching it together
    // with the list shows that the problems are printed after that output and that nothing follows
    // them.
    EXPECT_TRUE(run.out.endsWith("Bad expression\n" + expectedProblems)) << run.out.toStdString();

    const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
    EXPECT_EQ(json["status"].toString(), "failed");
    EXPECT_EQ(json["exitStatus"].toInt(), 1);
    EXPECT_EQ(json["errors"].toInt(), 1);
    EXPECT_EQ(json["warnings"].toInt(), 1);
    EXPECT_EQ(json["configuration"].toString(),
              QDir::toNativeSeparators(QFileInfo(game.file("brevlon.ini")).absoluteFilePath()));
    EXPECT_EQ(json["log"].toString(),
              QDir::toNativeSeparators(QFileInfo(game.file("UCC.log")).absoluteFilePath()));
    const QJsonArray problems = json["problems"].toArray();
    // Has to be an ASSERT, because the next lines index the array and would otherwise compare
    // against values that are not there.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].toObject(),
              (QJsonObject{
                  {"file", errorSource}, {"line", 12}, {"severity", "error"}, {"text", "Bad expression"}}));
}

// A build with more problems than are listed: the first are printed and reported, the rest
// counted, each once though the log and the console both name it.
TEST_F(CommandLine, ProblemsBeyondTheListAreCountedOnce) {
    game.installCompiler("varied 12582912\n"
                         "build MyPkg.u\n"
                         "log Log: Success - 0 error(s)\\r\\n\n");
    const QString report = game.rootPath() + "/report.json";
    const Outcome run = brevlon(QStringList{"compile", "-q", "MyPkg.u", "--report", report} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected number is counted in the log the compiler wrote, so the test does not depend on
    // how many lines the script yields. The CR LF in front makes sure that a line begins with the
    // word and does not just contain it.
    const qsizetype warnings = QString::fromLatin1(game.read("UCC.log")).count("\r\nWarning: ");
    // Without more warnings than the list holds, the checks below would say nothing about the rest
    // that is only counted.
    ASSERT_GT(warnings, ProblemSet::MaxListed);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(": warning: ").size(), ProblemSet::MaxListed);
    // With MaxListed + 5 warnings this line reads "…and 5 more problems". It comes last, after
    // exactly MaxListed problem lines; -q keeps the compiler's own output from mixing with them.
    EXPECT_EQ(lines.last(), QStringLiteral("…and %1 more problems").arg(warnings - ProblemSet::MaxListed));
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("MyPkg.u compiled: 0 errors, %1 warnings\n").arg(warnings)))
        << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
    // The totals in the report cover each warning, while the array of problems stops at MaxListed,
    // so a reader must not take the array's size for the count.
    EXPECT_EQ(json["warnings"].toInteger(), warnings);
    EXPECT_EQ(json["errors"].toInteger(), 0);
    EXPECT_EQ(json["problems"].toArray().size(), ProblemSet::MaxListed);
}

TEST_F(CommandLine, AReportThatCannotBeWrittenKeepsTheOldOneAndGivesStatusTwo) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    game.installCompiler(SuccessScript);
    const QString report = disk.path() + "/report.json";
    // The earlier report has to be written before the disk is filled. It is what must survive: a
    // writer that truncated the file first would lose it and then fail to write the new one.
    testfiles::writeBytes(report, "{\"status\": \"earlier\"}\n");
    ASSERT_TRUE(disk.fill());
    const Outcome run = brevlon(QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
    // The compile itself succeeds, so the 2 comes from the report alone: a report that was asked
    // for and could not be written outweighs a good build.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.endsWith("brevlon: Unable to write " + report + ": No space left on device\n"))
        << run.err.toStdString();
    EXPECT_EQ(testfiles::readBytes(report), "{\"status\": \"earlier\"}\n");
}

#ifdef Q_OS_UNIX
TEST_F(CommandLine, TheReportGoesIntoADeviceInPlace) {
    game.installCompiler(SuccessScript);
    // The test's own device that discards what it is given, as the machine's /dev/null does.
    QString why;
    const QString device = ownDevice("null", 1, 3, &why);
    if (device.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Outcome toDevice = brevlon(QStringList{"compile", "MyPkg.u", "--report", device} + gameArgs());
    EXPECT_EQ(toDevice.exitCode, 0) << toDevice.err.toStdString();
    // lstat does not follow links, so a link put in the device's place would be noticed as well.
    // Writing a new file and renaming it over the target would leave a regular file here, and the
    // type and the device number 1, 3 rule that out.
    struct stat after = {};
    ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, makedev(1, 3));
}

TEST_F(CommandLine, TheReportGoesIntoStandardOutputAndNeverThroughAPlantedLink) {
    game.installCompiler(SuccessScript);
    // A link of the test's own into /proc, as /dev/stdout is, so that a fault can never replace
    // the machine's.
    const QString standardOutput = game.rootPath() + "/stdout";
    // The link is followed by the program itself, so /proc/self/fd/1 is the pipe that brevlon()
    // reads, not the output of the test.
    ASSERT_TRUE(QFile::link("/proc/self/fd/1", standardOutput));
    const Outcome toOutput = brevlon(QStringList{"make", "--report", standardOutput} + gameArgs());
    EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err.toStdString();
    // Compiler output and report share one stream, so the JSON is looked for behind the other
    // text. fromJson rejects text after the document, so the report also has to be the last thing
    // written.
    const qsizetype json = toOutput.out.indexOf("{");
    ASSERT_GE(json, 0) << toOutput.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(toOutput.out.mid(json).toUtf8()).object()["status"].toString(),
              "compiled");

    // A return, not a skip: the first half has been checked by now and its result should count for
    // an ordinary user as well.
    if (::geteuid() != 0)
        return; // a link of another user needs root to lay
    const QString shared = game.rootPath() + "/shared";
    const QString victim = game.rootPath() + "/.bashrc";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    testfiles::writeBytes(victim, "alias ls='ls --color'\n");
    QFile::link(victim, shared + "/build.json");
    // lchown changes the owner of the link itself; chown would follow it and give away the file it
    // points to. Together with the folder's mode 01777, under which anyone may create files, this
    // makes a link laid by someone else in a shared folder.
    ASSERT_EQ(::lchown(QFile::encodeName(shared + "/build.json").constData(), 65534, 65534), 0);
    const Outcome planted =
        brevlon(QStringList{"compile", "MyPkg.u", "--report", shared + "/build.json"} + gameArgs());
    EXPECT_EQ(planted.exitCode, 2);
    EXPECT_TRUE(planted.err.contains("Unable to write " + shared + "/build.json: It is a symbolic link"))
        << planted.err.toStdString();
    // The refusal message alone would not show that the file was left untouched, hence the look at
    // its content.
    EXPECT_EQ(testfiles::readBytes(victim), "alias ls='ls --color'\n");
}

// A game installed for a group (root:games, mode 2775): another user of the group lays links to the
// user's own file where Brevlon writes, and the file is never written.
TEST_F(CommandLine, InAGameOfAGroupAnotherUsersLinksAreNeverFollowed) {
    QString whyNot;
    // Empty when this machine can't act as a second user; the reason then goes into the skip
    // message.
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    const OtherUser& other = *user;
    game.installCompiler(SuccessScript);
    const QString folder = game.rootPath() + "/UT2004";
    // Both the folder that gets the report and the System folder that gets brevlon.ini must be
    // writable for the group, or the other user could not lay the links below.
    ASSERT_TRUE(other.shareWithGroup(folder) && other.shareWithGroup(game.systemPath()));
    const QString victim = game.rootPath() + "/.bashrc";
    const QByteArray bashrc = "alias ls='ls --color'\n";
    testfiles::writeBytes(victim, bashrc);
    // Laid as the other user so that the links belong to that account. Both stand at names the
    // program writes to, the configuration and the report, and both point to the same file.
    ASSERT_TRUE(other.run("ln", {"-s", victim, "brevlon.ini"}, game.systemPath()));
    ASSERT_TRUE(other.run("ln", {"-s", victim, "report.json"}, folder));
    const QString report = folder + "/report.json";
    const Outcome run = brevlon(QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
    EXPECT_EQ(run.exitCode, 2);
    const QString refused = ": It is a symbolic link that another user may have made";
    EXPECT_TRUE(run.err.contains("Unable to write " + game.file("brevlon.ini") + refused))
        << run.err.toStdString();
    // The failed configuration already ends the compile, but the report is still attempted, and it
    // has to meet the same refusal at its own path.
    EXPECT_TRUE(run.err.contains("Unable to write " + report + refused)) << run.err.toStdString();
    EXPECT_EQ(testfiles::readBytes(victim), bashrc);
    // Without its configuration the compile has nothing to hand to the compiler, so none may
    // start.
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}
#endif

TEST_F(CommandLine, PackagesListsTheEntriesOneALine) {
    // There is no section header here and the entries are still found. The line that begins with a
    // semicolon is a comment and must not be listed.
    game.write("UT2004.ini", "EditPackages=Core\r\n;EditPackages=Old\r\nEditPackages=Engine\r\n");
    const Outcome run = brevlon(QStringList{"packages"} + gameArgs());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Core\nEngine\n");
    // Made without SetUp, so it has no UT2004.ini and the command has no configuration to read.
    GameFolder empty;
    const Outcome none = brevlon({"packages", "--game", empty.directory()});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "brevlon: no game configuration in " + QDir::toNativeSeparators(empty.systemPath()) +
                            ": --game names the game's folder, --ini a file in its System folder\n");
}

// A configuration named with --ini is used, or nothing happens: never the game's in its stead.
TEST_F(CommandLine, AConfigurationNamedWithIniIsTheOneUsed) {
    game.write("Custom.ini", "EditPackages=Core\r\nEditPackages=Custom\r\n");
    game.installCompiler(SuccessScript);
    // The file name in the message has its ending even for the case that passes plain "Nope", so
    // the ending is added before the search.
    const QString notFound = "brevlon: Nope.ini was not found in " +
                             QDir::toNativeSeparators(QFileInfo(game.systemPath()).absoluteFilePath()) +
                             ".\n";
    const struct {
        QStringList arguments;
        int exitCode;
        QString err;
        QString out;
    } cases[] = {
        {{"compile", "MyPkg.u", "--ini", "Nope.ini"}, 2, notFound, ""},
        {{"compile", "MyPkg.u", "--ini", "Nope", "--no-edit-packages"}, 2, notFound, ""},
        {{"packages", "--ini", "Nope.ini"}, 2, notFound, ""},
        {{"packages", "--ini", "Custom.ini"}, 0, "", "Core\nCustom\n"},
        {{"packages", "--ini", "custom"}, 0, "", "Core\nCustom\n"},
        {{"packages"}, 0, "", "Core\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = brevlon(c.arguments + gameArgs());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, c.out);
    }
    // The table's compile cases all name a missing file. Checking here, before the good run below,
    // shows that none of them fell back to UT2004.ini and started the compiler.
    EXPECT_TRUE(game.recordedRuns().isEmpty());
    ASSERT_EQ(brevlon(QStringList{"compile", "MyPkg.u", "--ini", "Custom", "--no-edit-packages"} + gameArgs())
                  .exitCode,
              0);
    // The compiler gets the full file name although the option said just "Custom".
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=Custom.ini]"});
}

// A compiler named with --compiler or under compiler/path in brevlon.conf runs instead of the one the
// search finds; one that does not exist is said, and nothing else runs in its stead.
TEST_F(CommandLine, ANamedCompilerWinsOverTheSearchAndIsNeverReplaced) {
    // The compiler that the search finds on its own. It is there in each case, so a named compiler
    // that is missing would have something to fall back to if the program did that.
    GameFolder::installCompilerIn(game.rootPath() + "/UT2004/System64", SuccessScript, Compiler64);
    const QString mine = game.rootPath() + "/Tools/my-ucc" + ProgramEnding;
    const QString other = game.rootPath() + "/Other/ucc" + ProgramEnding;
    GameFolder::installCompilerIn(game.rootPath() + "/Tools", SuccessScript, "my-ucc" + ProgramEnding);
    GameFolder::installCompilerIn(game.rootPath() + "/Other", SuccessScript, "ucc" + ProgramEnding);
    const QString gone = game.rootPath() + "/Tools/gone";
    // Lies in the program's configuration folder, not in the game folder, so it outlives a case.
    // The loop and the end of the test remove it.
    const QString conf = platform::configFolder() + "/brevlon.conf";
    const QString missing = "brevlon: The compiler " + QDir::toNativeSeparators(gone) + " does not exist.\n";
    game.writeSources("MyPkg"); // the package an earlier case built may be deleted
    const struct {
        const char* label;
        QString configured; // compiler/path in brevlon.conf; empty: none
        QStringList arguments;
        int exitCode;
        QString err;
        // Compared with each of the three folders below. An empty text equals none of them, so
        // such a case demands that no compiler ran at all.
        QString ran; // the folder of the compiler that ran; empty: none
    } cases[] = {
        {"--compiler", "", {"make", "--compiler", mine}, 0, "", "Tools"},
        {"compiler/path", mine, {"make"}, 0, "", "Tools"},
        {"--compiler before compiler/path", other, {"make", "--compiler", mine}, 0, "", "Tools"},
        {"compile with --compiler", "", {"compile", "MyPkg.u", "--compiler", mine}, 0, "", "Tools"},
        {"a missing --compiler", "", {"make", "--compiler", gone}, 2, missing, ""},
        {"a missing compiler/path", gone, {"make"}, 2, missing, ""},
        {"a folder as --compiler",
         "",
         {"make", "--compiler", game.rootPath() + "/Tools"},
         2,
         "brevlon: The compiler " + QDir::toNativeSeparators(game.rootPath() + "/Tools") +
             " is not a program: it is a folder.\n",
         ""},
        {"compile with a missing --compiler",
         mine,
         {"compile", "MyPkg.u", "--compiler", gone},
         2,
         missing,
         ""},
        {"the search without a named one", "", {"make"}, 0, "", "UT2004/System64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from nothing: no configuration file and no args.txt. That file is the
        // trace a compiler leaves in its folder when it runs, so one left by an earlier case would
        // look like a run of this one.
        QFile::remove(conf);
        if (!c.configured.isEmpty())
            testfiles::writeBytes(conf, "[compiler]\npath=" + QFile::encodeName(c.configured) + "\n");
        for (const char* folder : {"UT2004/System64", "Tools", "Other"})
            QFile::remove(game.rootPath() + "/" + folder + "/args.txt");
        const Outcome run = brevlon(c.arguments + gameArgs());
        EXPECT_EQ(run.exitCode, c.exitCode);
        // A run that compiled prints its success line and its result line; the rest print only the failure
        EXPECT_EQ(run.err.contains("Errors: 0\n") ? QString() : run.err, c.err);
        // Checks the folders where nothing should have run as well as the one where something
        // should. For "Tools" this means a file there and none in System64 or Other.
        for (const char* folder : {"UT2004/System64", "Tools", "Other"})
            EXPECT_EQ(QFile::exists(game.rootPath() + "/" + folder + "/args.txt"), c.ran == folder) << folder;
    }
    // Left in place, the file would name a compiler for tests that expect the search to decide.
    QFile::remove(conf);
}

// Every failure gives its reason on standard error, also when quiet, and as "reason" in the report:
// a start that failed, a stop of the compiler, a compiler that exits non-zero without a word, a
// failure line (without the blank that its box begins with).
TEST_F(CommandLine, TheReportGivesTheReasonOfEveryFailure) {
    // The messages give the compiler's absolute native path, so the expected texts are put
    // together from the same form.
    const QString program = QDir::toNativeSeparators(
        QFileInfo(game.rootPath() + "/UT2004/System64/" + Compiler64).absoluteFilePath());
    const QString classes =
        QDir::toNativeSeparators(QFileInfo(game.rootPath() + "/UT2004/MyPkg/Classes").absoluteFilePath());
    const struct {
        const char* label;
        QByteArray script;
        // False takes away the run permission after the compiler was installed; the start itself
        // then fails and the script is not executed.
        bool runnable;
        int exitCode;
        const char* status;
        // The report keeps the line breaks of the text, while standard error joins sentences with
        // a blank: "not set.\n\nSet it with:" becomes "not set. Set it with:". The break before a
        // command to paste, as before "chmod +x", stays in both.
        QString reason;
        QString err;
    } cases[] = {
#ifdef Q_OS_UNIX // Windows programs have no run permission
        {"no run bit", SuccessScript, false, 2, "not-compiled",
         program + " may not be run: its run permission is not set.\n\nSet it with:\nchmod +x " + program,
         "brevlon: " + program + " may not be run: its run permission is not set. Set it with:\nchmod +x " +
             program + "\n"},
#endif
        {"a silent non-zero exit", "out compiling\\n\nexit 3\n", true, 1, "failed",
         "The compiler stopped with exit status 3, and its log says nothing of why.",
         "brevlon: The compiler stopped with exit status 3, and its log says nothing of why.\n"
         "brevlon: failed: 0 errors, 0 warnings\n"},
#ifdef Q_OS_UNIX // the stand-in crashes by abort(), which Windows ends as exit status 3, not as a crash
        {"a crash", "crash\n", true, 1, "failed",
         "The compiler stopped: it crashed, and its log says nothing of why.",
         "brevlon: The compiler stopped: it crashed, and its log says nothing of why.\n"
         "brevlon: failed: 0 errors, 0 warnings\n"},
#endif
        {"sources not found", "critical Can't find files matching ..\\\\MyPkg\\\\Classes\\\\*.uc\n", true, 1,
         "failed",
         "The compiler stopped: Can't find files matching ..\\MyPkg\\Classes\\*.uc\nIs " + classes +
             " there?",
         "brevlon: The compiler stopped: Can't find files matching ..\\MyPkg\\Classes\\*.uc Is " + classes +
             " there?\n"
             "brevlon: failed: 0 errors, 0 warnings\n"},
        {"a failure line", "out Compiling MyPkg\\r\\n\nlog Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n",
         true, 1, "failed", "Failure - 1 error(s), 0 warning(s)",
         "brevlon: Failure - 1 error(s), 0 warning(s)\nbrevlon: failed: 0 errors, 0 warnings\n"},
    };
    const QString report = game.rootPath() + "/report.json";
    for (const auto& c : cases) {
        // Each failure runs twice against the same expected text, which shows that -q silences
        // progress but not the reason.
        for (const QStringList& quiet : {QStringList(), QStringList{"-q"}}) {
            SCOPED_TRACE(c.label + quiet.join(' ').prepend(' ').toStdString());
            // Installed anew for each pass, so the run permission taken away in the first case
            // does not carry over.
            GameFolder::installCompilerIn(game.rootPath() + "/UT2004/System64", c.script, Compiler64);
            if (!c.runnable)
                QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
            const Outcome run = brevlon(QStringList{"make", "--report", report} + quiet + gameArgs());
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.err, c.err);
            const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
            EXPECT_EQ(json["status"].toString(), c.status);
            EXPECT_EQ(json["exitStatus"].toInt(), c.exitCode);
            EXPECT_EQ(json["reason"].toString(), c.reason);
        }
    }
}

// The compiler stops at the first package that fails: one after it that the log gives no heading
// was not built, which says so, apart from a package that failed. A log without headings tells
// nothing of which package the compiler reached.
TEST_F(CommandLine, APackageTheCompilerNeverReachedIsNotBuilt) {
    // Sources for both packages let a run delete what an earlier case built. The second case
    // leaves a Base.u behind, and the third expects Base.u as failed, so the old file must not
    // count as this run's result.
    game.writeSources("Base");
    game.writeSources("MyPkg");
    const QByteArray baseHeading =
        "log Heading: ---------------------Base - Release---------------------\\r\\n\n";
    const QByteArray myPkgHeading =
        "log Heading: --------------------MyPkg - Release--------------------\\r\\n\n";
    // The error names Base.uc in each case, so it can't be what decides. The verdict follows the
    // headings: whichever package's heading came last is the one that failed.
    const QByteArray failure = "log Error: ..\\\\Base\\\\Classes\\\\Base.uc(3) : Error, Bad\\r\\n\n"
                               "log Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n";
    const struct {
        const char* label;
        QByteArray script;
        QString result;
        const char* base;
        const char* myPkg;
    } cases[] = {
        {"an error in the first", baseHeading + failure, "Base.u failed, MyPkg.u not built", "failed",
         "not-built"},
        {"an error in the second", baseHeading + "build Base.u\n" + myPkgHeading + failure,
         "Base.u compiled, MyPkg.u failed", "compiled", "failed"},
        {"a log without headings", failure, "Base.u failed, MyPkg.u failed", "failed", "failed"},
    };
    const QString report = game.rootPath() + "/report.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        game.installCompiler(c.script);
        const Outcome run =
            brevlon(QStringList{"compile", "Base.u", "MyPkg.u", "-q", "--report", report} + gameArgs());
        EXPECT_EQ(run.exitCode, 1);
        // The counts cover the run as a whole, so "1 error, 0 warnings" appears once behind the
        // list of packages, with the singular for one.
        EXPECT_EQ(run.err, "brevlon: Failure - 1 error(s), 0 warning(s)\nbrevlon: " + c.result +
                               ": 1 error, 0 warnings\n");
        const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
        EXPECT_EQ(json["status"].toString(), "failed");
        EXPECT_EQ(json["packages"].toArray(),
                  (QJsonArray{QJsonObject{{"package", "Base.u"}, {"status", c.base}},
                              QJsonObject{{"package", "MyPkg.u"}, {"status", c.myPkg}}}));
    }
}

// A run whose log has no result line (the compiler stopped before it finished) or whose package the
// compiler left empty built nothing: a failure, which says why in its messages and its report.
TEST_F(CommandLine, ALogWithoutItsResultLineOrAnEmptyPackageIsAFailureThatSaysWhy) {
    const QString cut = "UCC.log ends without a result line: the compiler stopped before it finished.";
    const QString empty = "MyPkg.u was not built: the compiler left it empty.";
    const struct {
        const char* label;
        // In the second script "log" stands alone and leaves an empty log. In the third,
        // "buildempty" makes a package without content, so the log's success line is contradicted
        // by the file and the file wins.
        QByteArray script;
        QString reason;
        QString err;
    } cases[] = {
        {"a log cut before its result line",
         "out Compiling MyPkg\\r\\n\nbuild MyPkg.u\nlog Log: Compiling MyPkg\\r\\n\n", cut,
         "brevlon: " + cut + "\nbrevlon: MyPkg.u failed: 0 errors, 0 warnings\n"},
        {"an empty log", "build MyPkg.u\nlog\n", cut,
         "brevlon: " + cut + "\nbrevlon: MyPkg.u failed: 0 errors, 0 warnings\n"},
        {"an empty package", "buildempty MyPkg.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n", empty,
         "brevlon: Compiling was successful! Warnings: 0, Errors: 0\nbrevlon: " + empty +
             "\nbrevlon: MyPkg.u failed: 0 errors, 0 warnings\n"},
    };
    // Each case leaves a MyPkg.u behind; with its sources present, the next one may delete it and
    // build again.
    game.writeSources("MyPkg");
    const QString report = game.rootPath() + "/report.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        game.installCompiler(c.script);
        const Outcome run = brevlon(QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
        EXPECT_EQ(json["status"].toString(), "failed");
        EXPECT_EQ(json["reason"].toString(), c.reason);
        EXPECT_EQ(json["packages"].toArray(),
                  (QJsonArray{QJsonObject{{"package", "MyPkg.u"}, {"status", "failed"}}}));
    }
}

#ifdef Q_OS_LINUX
// A native port logs in its game's preference folder; here that lies on a disk that fills while the
// compiler writes its log, so the log ends before its result line.
TEST_F(CommandLine, ALogCutByAFullDiskIsAFailureThatSaysWhy) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Only the log's folder lies on the small disk. The game folder is elsewhere, so the compiler
    // and brevlon.ini are not affected when the disk fills.
    const QString home = disk.path() + "/home";
    const QByteArray preferences = QFile::encodeName(home + "/.ut2004/System/");
    game.installCompiler("logto " + preferences + "\nloglines 200000\n" +
                         "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    // Started by hand and not through brevlon(), because that helper offers no way to change HOME
    // for the program alone.
    QProcess process;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("HOME", home);
    process.setProcessEnvironment(environment);
    process.start(BREVLON_PATH, QStringList{"make"} + gameArgs());
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray log = testfiles::readBytes(home + "/.ut2004/System/UCC.log");
    // The script orders 200000 lines and each takes at least one byte, so a log below 200000 bytes
    // can't be complete. The lower bound rules out a disk that was full before the first line.
    ASSERT_TRUE(log.size() > 0 && log.size() < 200000) << "the disk filled while the log was written";
    EXPECT_EQ(process.exitCode(), 1);
    // Every warning the cut log holds is counted, though each names the same line
    qsizetype warnings = 0;
    // The last line may be cut in the middle. It counts only if it still reaches ") : Warning,",
    // the part by which it can be recognized as a warning.
    for (const QByteArray& line : log.split('\n'))
        warnings += line.startsWith("Warning:") && line.contains(") : Warning,");
    // One warning would not show that equal lines are counted singly and not merged into one.
    EXPECT_GT(warnings, 1);
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()),
              "brevlon: UCC.log ends without a result line: the compiler stopped before it finished.\n"
              "brevlon: failed: 0 errors, " +
                  QString::number(warnings) + " warnings\n");
}

// A port's log in the preference folder it names is this run's when its stamp changed during the
// run, whatever time the file system's coarse clock gave it: here a time before the run began.
TEST_F(CommandLine, APortsLogIsTheRunsByItsStampNotByItsTime) {
    QFile::remove(game.file("UT2004.ini")); // a game that Brevlon does not identify
    const QString success = "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n"
                            "brevlon: compiled: 0 errors, 0 warnings\n";
    // "backdate" sets the log's time back after it was written, so a check for a time later than
    // the start of the run would wrongly take it for an old log.
    const QByteArray logged = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\nbackdate 1000\n";
    const struct {
        const char* label;
        const char* folder; // under the home folder
        // With an empty text the compiler names its folder but writes no log. The earlier log then
        // stays as it was and must not be read as this run's.
        QByteArray script;  // after prefdir
        int exitCode;
        QString err; // %LOG% for the folder's log
    } cases[] = {
        {"written during the run", "/.ut2004/System/", logged, 0, success},
        {"written during the run in a folder of no game", "/.someport/System/", logged, 0, success},
        {"not written during the run", "/.ut2004/System/", "", 1,
         "brevlon: The compiler wrote no log this time: %LOG% is from an earlier run.\n"
         "brevlon: failed: 0 errors, 0 warnings\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = QDir::homePath() + c.folder;
        const QString log = folder + "UCC.log";
        testfiles::writeBytes(log, "Log: Failure - an earlier run's\r\n");
        QFile earlier(log);
        // The earlier log gets a time one hour back, so a file rewritten during the run differs
        // from it. Qt can set a file's time only while the file is open, hence the ReadWrite.
        ASSERT_TRUE(earlier.open(QIODevice::ReadWrite) &&
                    earlier.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                        QFileDevice::FileModificationTime));
        // Closed before the run, so the test holds no handle on a file that the compiler is about
        // to replace or write.
        earlier.close();
        game.installCompiler("prefdir " + QFile::encodeName(folder) + "\n" + c.script);
        const Outcome run = brevlon(QStringList{"make"} + gameArgs());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, QString(c.err).replace("%LOG%", log));
    }
}
#endif

// A user "josé" whose game and preference folder lie under the home folder, written UTF-8 on disk:
// the native 64-bit compiler names problems relative to its folder and absolute, in UTF-8, and logs
// in the preference folder it names. Every path shown names a file that exists.
TEST_F(CommandLine, ProblemPathsUnderAFolderNamedJoseNameFilesThatExist) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the preference folder named in the output and the UTF-8 paths are the Linux native "
                    "compiler's; the Windows compiler logs in the game's System folder";
#endif
    // The two bytes c3 a9 are "é" in UTF-8. Written as bytes, they do not depend on the encoding
    // the compiler assumes for this source file.
    const QString home = game.rootPath() + QString::fromUtf8("/jos\xc3\xa9");
    // brevlon() passes on the environment of the test process, so HOME is changed there. The guard
    // puts the old value back when the test ends, also when an ASSERT leaves it early.
    EnvironmentGuard user;
    user.setPath("HOME", home);
    const QString gameFolder = home + "/ut2004";
    testfiles::writeBytes(gameFolder + "/System/UT2004.ini", GameIni);
    for (const char* name : {"MyActor.uc", "MyHud.uc"})
        testfiles::writeBytes(gameFolder + "/MyPkg/Classes/" + name, "class X;\r\n");
    const QByteArray preferences = (home + "/.ut2004/System").toUtf8();
    // The two problems come by different ways: the error on the console alone, with backslashes
    // and relative to the compiler's folder, and the warning in the log alone, absolute with
    // "/../" inside. Both have to end as plain paths to the files written above.
    GameFolder::installCompilerIn(
        gameFolder + "/System64",
        "prefdir " + preferences + "\n" +
            "out ..\\\\MyPkg\\\\Classes\\\\MyActor.uc(5) : Error, Bad expression\\r\\n\n"
            "log Log: Compiling MyPkg\\r\\n\n"
            "log %CWD%/../MyPkg/Classes/MyHud.uc(9) : Warning, Unused\\r\\n\n"
            "log Log: Failure - 1 error(s), 1 warning(s)\\r\\n\n",
        "ucc-bin");
    const QString report = game.rootPath() + "/report.json";
    const Outcome run = brevlon({"make", "--game", gameFolder, "--report", report});
    EXPECT_EQ(run.exitCode, 1);
    const QString actor = gameFolder + "/MyPkg/Classes/MyActor.uc";
    const QString hud = gameFolder + "/MyPkg/Classes/MyHud.uc";
    EXPECT_TRUE(run.out.startsWith("WARNING: using preference directory: " + QString::fromUtf8(preferences)))
        << run.out.toStdString();
    // The log's problems first, then the console's that the log does not hold.
    EXPECT_TRUE(run.out.endsWith(hud + ":9: warning: Unused\n" + actor + ":5: error: Bad expression\n"))
        << run.out.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
    EXPECT_EQ(json["log"].toString(), QString::fromUtf8(preferences) + "/UCC.log");
    EXPECT_TRUE(QFile::exists(json["log"].toString()));
    const QJsonArray problems = json["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    // A path can look right and still miss the file if "é" was decoded wrongly on the way, so
    // existence is checked before the exact names.
    for (const QJsonValue& problem : problems)
        EXPECT_TRUE(QFile::exists(problem.toObject()["file"].toString()))
            << problem.toObject()["file"].toString().toStdString();
    EXPECT_EQ(problems[0].toObject()["file"].toString(), hud);
    EXPECT_EQ(problems[1].toObject()["file"].toString(), actor);
}

TEST_F(CommandLine, PackagesSaysWhenTheRestOfALongListWasNotRead) {
    // One value on each side of the limit: 1000 entries are listed in full and without a notice,
    // 1001 give the same 1000 lines plus the notice.
    for (const int entries : {1000, 1001}) {
        SCOPED_TRACE(entries);
        QByteArray config = "[Editor.EditorEngine]\r\n";
        for (int i = 1; i <= entries; ++i)
            config += "EditPackages=Pkg" + QByteArray::number(i) + "\r\n";
        game.write("UT2004.ini", config);
        const Outcome run = brevlon(QStringList{"packages"} + gameArgs());
        // A list cut at the limit is still a success; the notice goes to standard error so that
        // the output stays a plain list of packages.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.count('\n'), 1000);
        EXPECT_TRUE(run.out.endsWith("Pkg1000\n"));
        EXPECT_EQ(run.err, entries > 1000
                               ? "brevlon: the configuration has more than 1000 EditPackages entries; "
                                 "the rest was not read\n"
                               : "");
    }
}

TEST_F(CommandLine, FoldersAndGameFilesHandedOverOpenTheWindow) {
    game.write("MyPkg.u", "package");
    testfiles::writeBytes(game.rootPath() + "/UT2004/MyPkg/Classes/MyActor.uc", "class MyActor;\r\n");
    testfiles::writeBytes(game.rootPath() + "/notes.txt", "x");
    const QString root = QDir::toNativeSeparators(game.rootPath());
    // A first argument that is a command wins even when a folder follows, as in "make" with the
    // game's directory. A missing or unsuitable path also belongs to the command line, since that
    // is where the reason can be printed.
    const struct {
        QStringList arguments;
        bool commandLine;
    } cases[] = {
        {{game.directory()}, false},
        {{QDir::toNativeSeparators(game.file("MyPkg.u"))}, false},
        {{root + "/UT2004/MyPkg/Classes/MyActor.uc", game.directory()}, false},
        {{"make"}, true},
        {{"make", game.directory()}, true},
        {{root + "/missing.uc"}, true},
        {{root + "/notes.txt"}, true},
        {{"--help"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Calls the decision directly in the test process, so no window opens. The first entry is
        // the program's name, as main() receives it.
        std::vector<QByteArray> bytes = {"brevlon"};
        for (const QString& argument : c.arguments)
            bytes.push_back(argument.toLocal8Bit());
        // The pointers lead into the byte arrays, so they are taken after the last push_back and
        // "bytes" has to live until the call is done.
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        EXPECT_EQ(cli::wantsCommandLine(int(argv.size()), argv.data()), c.commandLine);
    }
}

// "brevlon PATH" opens the window; a path it cannot open says why, where a word that is no command
// is an unknown command.
// A relative path as messages name it: Windows keeps the text as typed, Linux resolves it.
static QString nativeRelative(const QString& relative) {
#ifdef Q_OS_WIN
    return relative;
#else
    // The program is started without a working directory of its own and inherits the test's, so
    // resolving against the current folder here gives the path it will print.
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(relative));
#endif
}

TEST_F(CommandLine, APathThatCannotBeOpenedSaysWhy) {
    testfiles::writeBytes(game.rootPath() + "/notes.txt", "x");
    const QString root = QDir::toNativeSeparators(game.rootPath());
    // Joined with the system's separator because the message is expected to repeat this path
    // unchanged.
    const QString missing =
        root + QDir::separator() + "no" + QDir::separator() + "such" + QDir::separator() + "folder";
    // "MyPkg.u" and "frobnicate" are both single words that do not exist, but the first has the
    // ending of a package and is treated as a path. In the case of two arguments the first is
    // fine, so the message has to name the second.
    const struct {
        QStringList arguments;
        QString err;
    } cases[] = {
        {{missing}, "brevlon: " + missing + " does not exist\n"},
        {{"MyPkg.u"}, "brevlon: " + nativeRelative("MyPkg.u") + " does not exist\n"},
        {{game.directory(), root + "/missing.uc"},
         "brevlon: " + QDir::toNativeSeparators(root + "/missing.uc") + " does not exist\n"},
        {{root + "/notes.txt"},
         "brevlon: " + QDir::toNativeSeparators(root + "/notes.txt") +
             " is not a folder, a .uc file or a .u file\n"},
        {{"frobnicate"}, "brevlon: unknown command \"frobnicate\"; see brevlon --help\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = brevlon(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CommandLine, HelpAndVersion) {
    const Outcome help = brevlon({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("compile PACKAGE... --game DIR")) << help.out.toStdString();
    // Each command's help names the command and the arguments it takes, each with its text
    for (const char* command : {"compile", "watch"}) {
        SCOPED_TRACE(command);
        const Outcome commandHelp = brevlon({command, "--help"});
        EXPECT_EQ(commandHelp.exitCode, 0);
        EXPECT_TRUE(commandHelp.out.startsWith(
            QStringLiteral("Usage: brevlon %1 [options] PACKAGE...\n").arg(command)))
            << commandHelp.out.toStdString();
        EXPECT_TRUE(commandHelp.out.contains("--no-edit-packages"));
        // Cuts off the usage and the options, whose lines are indented alike. If the heading is
        // missing, indexOf gives -1 and mid returns the whole help, which the anchored pattern
        // below then rejects.
        const QString arguments = commandHelp.out.mid(commandHelp.out.indexOf("\nArguments:\n"));
        EXPECT_TRUE(
            QRegularExpression("^\nArguments:\n  PACKAGE +A package file \\(MyPkg\\.u\\), or the folder")
                .match(arguments)
                .hasMatch())
            << commandHelp.out.toStdString();
        // A new entry starts after exactly two blanks, while the wrapped lines of a description
        // are indented further and don't match.
        EXPECT_EQ(arguments.count(QRegularExpression("\n  \\S")), 1) << "one argument, PACKAGE";
    }
    for (const char* command : {"make", "packages"}) {
        SCOPED_TRACE(command);
        const Outcome commandHelp = brevlon({command, "--help"});
        EXPECT_EQ(commandHelp.exitCode, 0);
        EXPECT_TRUE(commandHelp.out.startsWith(QStringLiteral("Usage: brevlon %1 [options]\n").arg(command)))
            << commandHelp.out.toStdString();
        // These commands take no arguments, so an empty section would mislead.
        EXPECT_FALSE(commandHelp.out.contains("Arguments:")) << commandHelp.out.toStdString();
    }
    const Outcome version = brevlon({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("brevlon %1\n").arg(BREVLON_VERSION));
}

#ifdef Q_OS_UNIX
// The stand-in compiler and the child it started (linger) have both ended.
void expectCompilerAndItsChildEnded(const GameFolder& game) {
    // Both ids are read from files in the System folder, where the compiler and its child write
    // them. A missing or empty file gives 0, which the ASSERTs catch before it is used as a
    // process id.
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    const qint64 grandchild = game.read("grandchild.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(processEnds(child));
    EXPECT_TRUE(processEnds(grandchild));
}

TEST_F(CommandLine, InterruptTerminateAndHangUpEndTheCompilerAndWhatItStarted) {
    // "linger" comes before "started", so the child has been launched by the time makeUntilStarted
    // returns. The long sleep keeps the compiler busy, so its end has to come from the signal.
    game.installCompiler("linger\nout started\\n\nsleep 30000\n" + SuccessScript);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Left over from the round before, this file would end the wait below at once and hand the
        // check an id that died long ago.
        QFile::remove(game.file("grandchild.pid"));
        QProcess process;
        ASSERT_TRUE(makeUntilStarted(process));
        // The child writes its id in its own time, possibly after the compiler has printed
        // "started". The signal has to wait for it, or the check would have no id to look for.
        const QDeadlineTimer grandchildUp(10000);
        while (game.read("grandchild.pid").isEmpty() && !grandchildUp.hasExpired())
            QThread::msleep(10);
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // The same 130 for all three signals, though a shell would show 143 for a death by SIGTERM
        // and 129 by SIGHUP. With NormalExit this says that the program handled the signal and
        // left by itself.
        EXPECT_EQ(process.exitCode(), 130);
        EXPECT_EQ(process.readAllStandardError(), "brevlon: stopped\n");
        expectCompilerAndItsChildEnded(game);
    }
}

TEST_F(CommandLine, AClosedOutputPipeEndsTheCompilerAndWhatItStarted) {
    // The compiler keeps printing after "started", because a closed pipe is noticed only when
    // something is written to it.
    QByteArray script = "linger\nout started\\n\n";
    for (int i = 0; i < 600; ++i)
        script += "sleep 50\nout still compiling\\n\n";
    game.installCompiler(script + SuccessScript);
    const QString status = game.rootPath() + "/status.txt";
    // A real shell builds the pipe, as a user would. The script's $0 is the program and "$@" its
    // arguments, so no path has to be quoted by hand.
    QProcess shell;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("STATUS", status);
    shell.setProcessEnvironment(environment);
    // As "brevlon make ... | head -1", keeping brevlon's exit status.
    const QString report = game.rootPath() + "/report.json";
    shell.start("/bin/sh", {"-c", "{ \"$0\" \"$@\"; echo $? >\"$STATUS\"; } | head -n 1", BREVLON_PATH,
                            "make", "--game", game.directory(), "--report", report});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.readAllStandardOutput(), "started\n");
    EXPECT_EQ(shell.readAllStandardError(), "") << "it ends quietly";
    // The status is written by the left side of the pipe, so the test polls for it up to ten
    // seconds and does not count on it being there when the shell has ended.
    const QDeadlineTimer written(10000);
    while (testfiles::readBytes(status).isEmpty() && !written.hasExpired())
        QThread::msleep(10);
    // 141 would be 128 + 13, a program killed by SIGPIPE. 130 shows that it survived the failed
    // write, and so had the chance to end the compiler and write the report.
    EXPECT_EQ(testfiles::readBytes(status).trimmed(), "130") << "141 is death by SIGPIPE";
    EXPECT_EQ(QJsonDocument::fromJson(testfiles::readBytes(report)).object()["status"].toString(), "stopped");
    expectCompilerAndItsChildEnded(game);
}

// A compile that ends on its own ends what its compiler left running, as a stop does.
TEST_F(CommandLine, WhatTheCompilerLeftRunningEndsWithTheRun) {
    // Here the compiler succeeds and exits while its child still runs, so nothing but the end of
    // the run can take the child down.
    game.installCompiler("linger\n" + SuccessScript);
    const Outcome run = brevlon(QStringList{"make"} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectCompilerAndItsChildEnded(game);
}
#endif

#ifdef Q_OS_LINUX
// A signal that comes while Brevlon still prepares (here while it writes a large brevlon.ini, which
// a pipe in its place holds) starts no compiler and deletes no package: the last run's log and
// package stay, and the command ends as an interrupted one.
TEST_F(CommandLine, ASignalBeforeTheCompilerStartsStartsNothing) {
    // A pipe on Linux holds 64 KiB by default. With 256 KiB the program blocks in the middle of
    // writing brevlon.ini until the test reads, which gives a fixed moment before the compiler's
    // start.
    QByteArray ini = GameIni;
    while (ini.size() < 256 * 1024)
        ini += "; the long comments of a game's configuration\r\n";
    game.write("UT2004.ini", ini);
    // With sources present the old MyPkg.u is one that a compile may delete, so finding it
    // unchanged below means that the signal came in time.
    game.writeSources("MyPkg");
    game.write("MyPkg.u", "the last run's package");
    game.installCompiler(SuccessScript);
    const QString report = game.rootPath() + "/report.json";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        game.write("UCC.log", "the last run's log\r\n");
        // Takes the place of brevlon.ini for one round. The read end has to be open before the
        // program starts, since opening a pipe for writing waits for a reader.
        HeldFifo config(game.file("brevlon.ini"));
        ASSERT_TRUE(config.made() && config.openForReading());
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(BREVLON_PATH, QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
        ASSERT_TRUE(config.waitForWriting(20000));
        ::kill(pid_t(process.processId()), signal);
        // The pipe must not be drained before the signal has been taken. Otherwise the write could
        // finish and the compiler start first, and the test would pass or fail by chance.
        ASSERT_TRUE(signalsTaken(process.processId()));
        // Reading to the end releases the blocked write. The entry for MyPkg shows that it was the
        // derived configuration that was being written.
        EXPECT_TRUE(config.readToEnd(20000).contains("EditPackages=MyPkg\r\n"));
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 130);
        EXPECT_EQ(process.readAllStandardError(), "brevlon: stopped\n");
        // No run, the old log and the old package: the three things that a compile changes are
        // checked one by one.
        EXPECT_TRUE(game.recordedRuns().isEmpty());
        EXPECT_EQ(game.read("UCC.log"), "the last run's log\r\n");
        EXPECT_EQ(game.read("MyPkg.u"), "the last run's package");
        const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
        EXPECT_EQ(json["status"].toString(), "stopped");
        EXPECT_EQ(json["exitStatus"].toInt(), 130);
    }
}

// How many bytes the process has read so far, as /proc tells.
qint64 bytesRead(qint64 pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// SIGTERM while the summary reads a long log (a sparse file of 64 GiB, read at the speed of memory)
// ends the run at once, as at any other moment, and the report says so.
TEST_F(CommandLine, TerminateDuringTheSummaryEndsTheRunAsStopped) {
    const QString go = game.rootPath() + "/go";
    // The script writes no log of its own. The test puts one in place while the compiler waits for
    // "go", so the program meets it as this run's log.
    game.installCompiler("out started\\n\nwaitfor " + QFile::encodeName(go) + "\n");
    const QString report = game.rootPath() + "/report.json";
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(BREVLON_PATH, QStringList{"compile", "MyPkg.u", "--report", report} + gameArgs());
    QByteArray out;
    while (!out.contains("started") && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
    ASSERT_TRUE(out.contains("started"));
    QFile log(game.file("UCC.log"));
    // resize sets the length without writing data, so the 64 GiB take up next to no space and read
    // as zeros. That keeps the summary reading long enough for a signal to land in it.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly) && log.resize(qint64(64) << 30));
    log.close();
    // Taken before the compiler is let go, so that what the program read while starting is not
    // counted.
    const qint64 before = bytesRead(process.processId());
    testfiles::writeBytes(go, "");
    const QDeadlineTimer reading(20000);
    // 256 MiB read since then can't come from the configuration or the compiler's few words, so
    // the program is inside the log. If it ended early, bytesRead gives -1, the difference stays
    // below the mark and the deadline fails the test.
    while (bytesRead(process.processId()) - before < (qint64(256) << 20) && !reading.hasExpired())
        QThread::msleep(10);
    ASSERT_FALSE(reading.hasExpired()) << "the summary reads the log";
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError(), "brevlon: stopped\n");
    const QJsonObject json = QJsonDocument::fromJson(testfiles::readBytes(report)).object();
    EXPECT_EQ(json["status"].toString(), "stopped");
    EXPECT_EQ(json["exitStatus"].toInt(), 130);
    EXPECT_EQ(json["reason"].toString(), "Compiling was stopped.");
    EXPECT_EQ(json["packages"].toArray(),
              (QJsonArray{QJsonObject{{"package", "MyPkg.u"}, {"status", "stopped"}}}));
}
#endif

#ifdef Q_OS_LINUX
// A write to standard output or error that fails (a device like /dev/full: the disk is full) fails
// the command; it is said on standard error when that still works.
TEST_F(CommandLine, AFailedWriteToStandardOutputOrErrorGivesStatusTwo) {
    QString why;
    // A write to this device fails with "No space left on device", which stands for a full disk
    // without the need to fill one.
    const QString full = ownDevice("full", 1, 7, &why);
    if (full.isEmpty())
        GTEST_SKIP() << why.toStdString();
    game.installCompiler(SuccessScript);
    const struct {
        const char* label;
        QStringList arguments;
        bool errorFull; // standard error goes to the full device, else standard output does
    } cases[] = {
        {"packages", QStringList{"packages"} + gameArgs(), false},
        {"make", QStringList{"make"} + gameArgs(), false},
        {"help", {"--help"}, false},
        {"make's result line", QStringList{"make"} + gameArgs(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        // Just one of the two streams goes to the device; the other remains a pipe, so the test
        // can still see what the program says.
        if (c.errorFull)
            process.setStandardErrorFile(full);
        else
            process.setStandardOutputFile(full);
        process.start(QStringLiteral(BREVLON_PATH), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2);
        // With standard error full, the message about the failure can't get out, so the exit
        // status is all that tells of it. The compiler's output on the other stream must have
        // arrived nonetheless.
        if (c.errorFull) {
            EXPECT_FALSE(process.readAllStandardOutput().isEmpty());
        } else {
            EXPECT_TRUE(process.readAllStandardError().endsWith(
                "brevlon: could not write to standard output: No space left on device\n"));
        }
    }
}

TEST_F(CommandLine, TheCompilerEndsWhenBrevlonIsKilled) {
    game.installCompiler("out started\\n\nsleep 30000\n" + SuccessScript);
    QProcess process;
    ASSERT_TRUE(makeUntilStarted(process));
    // Read while the program still runs, and checked to be a real id before anything is killed.
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // On Unix this is SIGKILL, which a program can't catch. No clean-up code of Brevlon's runs, so
    // the compiler's end has to be arranged before this moment.
    process.kill();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_TRUE(processEnds(child));
}
#endif

#ifdef Q_OS_UNIX
// Debian's wine without its 32-bit part: the wrapper script names a 32-bit loader that is missing.
TEST_F(CommandLine, ThirtyTwoBitCompilerThroughAWineThatCannotRunItStartsNothing) {
    const QString bin = game.rootPath() + "/bin";
    const QString ran = game.rootPath() + "/wine-ran.txt";
    // The script names a loader that does not exist, and it would leave wine-ran.txt behind if
    // anyone started it. So the program has to learn from the script's text that this wine can't
    // run the compiler.
    testfiles::writeBytes(bin + "/wine", "#!/bin/sh\nwine32=" + QFile::encodeName(bin + "/missing/wine") +
                                             "\necho ran > '" + QFile::encodeName(ran) + "'\n");
    QFile::setPermissions(bin + "/wine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A Windows program whose PE header says i386.
    QByteArray program(0x80, '\0');
    program.replace(0, 2, "MZ");
    // In a Windows program the four bytes at 0x3C give the offset of the PE header, here 0x40.
    program[0x3C] = 0x40;
    // The signature "PE\0\0" followed by the machine type 0x014C, i386, low byte first. The length
    // 6 is given because a plain string would end at the first zero byte.
    program.replace(0x40, 6, QByteArray("PE\0\0\x4c\x01", 6));
    game.write("ucc.exe", program);

    QProcess process;
    QProcessEnvironment environment = withoutDisplay();
    // The test's folder comes first so that its wine is found before an installed one; the rest of
    // PATH stays for the other programs.
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BREVLON_PATH), QStringList{"make"} + gameArgs());
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 2);
    // The remedy one command a line, each ready to paste.
    EXPECT_TRUE(
        err.startsWith("brevlon: ucc.exe is a 32-bit Windows program") &&
        err.endsWith(" with:\ndpkg --add-architecture i386\napt-get update\napt-get install wine32\n") &&
        err.count('\n') == 4)
        << err.toStdString();
    // The status and the message could also follow a failed attempt; the missing file shows that
    // there was none.
    EXPECT_FALSE(QFile::exists(ran));
}
#endif
