#include "platform/ChildProcess.h"
#include "support/EnvironmentGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::ChildProcess;
using platform::StartFailure;

// A run of a child: everything it wrote, and how it ended.
struct ChildRun {
    // Filled in pieces, by each outputReady and by one last read after the end.
    QByteArray output;
    platform::ChildEnd end;
};

// Starts the child and waits for its end, as the compile job does.
ChildRun runToEnd(ChildProcess& child, const QString& program, const QStringList& arguments,
                  const QString& workingFolder = QString()) {
    // The connections below take the loop as their context object, so they go when it does. The
    // lambdas hold references to run, done and loop, while the child belongs to the caller and
    // lives on after this function returns.
    ChildRun run;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&child, &ChildProcess::outputReady, &loop, [&] { run.output += child.readAll(); });
    QObject::connect(&child, &ChildProcess::done, &loop, [&](const platform::ChildEnd& end) {
        // The end is copied because the reference is only sure to hold during the signal.
        run.end = end;
        done = true;
        loop.quit();
    });
    child.start(program, arguments, workingFolder);
    // done can already have come from within start(), for example when the start is refused. A
    // quit() before exec() has no effect, so entering the loop then would wait for a signal that
    // has passed.
    if (!done)
        loop.exec();
    // Picks up whatever is still unread once the child has ended, so that the output is whole.
    run.output += child.readAll();
    return run;
}

} // namespace

#ifdef Q_OS_UNIX
#include "../compile/GameFolder.h"

namespace {

// setPermissions replaces the whole set, so read and write are named along with execute; without
// write, a later case could not rewrite the file.
void makeExecutable(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A Windows executable whose PE header names the machine (0x14C i386, 0x8664 x86-64).
QByteArray windowsExecutable(quint16 machine) {
    // Just enough of a PE file to read the machine from. The four bytes at 0x3C hold the offset of
    // the PE header, here 0x40; its signature takes 0x40 to 0x43, and the machine follows at 0x44.
    QByteArray bytes(0x80, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    // The length is given because the signature has zero bytes in it, at which a plain C string
    // would end.
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    // Low byte first: 0x8664 is stored as 0x64 at 0x44 and 0x86 at 0x45, and 0x14C as 0x4C and
    // 0x01.
    bytes[0x44] = char(machine & 0xFF);
    bytes[0x45] = char(machine >> 8);
    return bytes;
}

// Each test gets a fresh root of its own, with the game under UT2004 and whatever wine it needs in
// a folder it puts on PATH.
class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString path(const QString& relative) const { return m_root.path() + "/" + relative; }
    // The path text of the game's compiler, as the commands build it.
    QString uccExeText() const { return QDir::toNativeSeparators(path("UT2004")) + "\\System\\ucc.exe"; }

    void installStandIn(const QString& relative, const QByteArray& script) {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(path(relative));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), path(relative)));
        testfiles::writeBytes(QFileInfo(path(relative)).absolutePath() + "/fakeucc-script.txt", script);
    }

    // A stand-in wine in bin/ on PATH: a shell script with the given lines first, recording that it
    // ran and the WINEDEBUG it got.
    void installWine(const QByteArray& firstLines) {
        // The given lines come right after the interpreter line. The brackets make an empty
        // WINEDEBUG show as "[]", and the single > starts the record afresh on each run.
        testfiles::writeBytes(path("bin/wine"), "#!/bin/sh\n" + firstLines + "\necho \"[$WINEDEBUG]\" > '" +
                                                    QFile::encodeName(path("wine-ran.txt")) + "'\n");
        makeExecutable(path("bin/wine"));
    }

    QTemporaryDir m_root;
};

} // namespace

// The compiler works in the folder it is given, its own unless told otherwise, and reads its paths
// from there.
TEST_F(ChildProcessTest, RunsInTheFolderItIsGiven) {
    installStandIn("UT2004/System64/ucc-bin", "cwd\nout native\\n\n");
    const struct {
        const char* label;
        QString given;
        QString expected;
    } cases[] = {
        {"its own folder", QString(), path("UT2004/System64")},
        {"another folder", QDir::toNativeSeparators(path("UT2004/System")), path("UT2004/System")},
    };
    QDir().mkpath(path("UT2004/System"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Otherwise the second case could read the record of the first.
        QFile::remove(path("UT2004/System64/cwd.txt"));
        ChildProcess child;
        const ChildRun run = runToEnd(child, path("UT2004/System64/ucc-bin"), {"make"}, c.given);
        ASSERT_TRUE(run.end.started);
        EXPECT_EQ(child.workingFolder(), QDir::toNativeSeparators(c.expected));
        EXPECT_EQ(run.output, "native\n");
        // cwd.txt is looked for beside the program in both cases, so its text, not its place,
        // tells where the child worked.
        EXPECT_EQ(testfiles::readBytes(path("UT2004/System64/cwd.txt")),
                  QFile::encodeName(c.expected) + "\n");
    }
}

// How the child ended, for the summary to tell a silent failure from a success.
TEST_F(ChildProcessTest, TellsItsExitCodeAndACrash) {
    // A crashed child has no exit code worth comparing, so the code of the crash case is a filler
    // that is not checked.
    const struct {
        const char* label;
        QByteArray script;
        bool crashed;
        int code;
    } cases[] = {
        {"success", "out done\\n\n", false, 0},
        {"exit status", "exit 3\n", false, 3},
        {"crash", "crash\n", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        installStandIn("UT2004/System/ucc-bin", c.script);
        ChildProcess child;
        const ChildRun run = runToEnd(child, path("UT2004/System/ucc-bin"), {"make"});
        // A crash or a non-zero exit still counts as started; only the other fields tell them
        // apart.
        ASSERT_TRUE(run.end.started);
        EXPECT_EQ(run.end.crashed, c.crashed);
        if (!c.crashed) {
            EXPECT_EQ(run.end.exitCode, c.code);
        }
    }
}

// What the child left running (a background child of its own) ends with the child's run, also one
// that ended by itself, as killAll() ends it.
TEST_F(ChildProcessTest, WhatTheChildLeftRunningEndsWithItsRun) {
    installStandIn("UT2004/System/ucc-bin", "linger\nexit 0\n");
    ChildProcess child;
    ASSERT_TRUE(runToEnd(child, path("UT2004/System/ucc-bin"), {"make"}).end.started);
    // Missing or unreadable text becomes 0, which the next check refuses, so the test cannot pass
    // without a grandchild having run.
    const qint64 grandchild =
        testfiles::readBytes(path("UT2004/System/grandchild.pid")).trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(processEnds(grandchild));
}

TEST_F(ChildProcessTest, StandInNamesItsPreferenceFolderAndWritesItsLogThere) {
    installStandIn("UT2004/System/ucc-bin", "prefdir " + QFile::encodeName(path("home/.utpg/System/")) +
                                                "\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    ChildProcess child;
    EXPECT_EQ(runToEnd(child, path("UT2004/System/ucc-bin"), {"make"}).output,
              "WARNING: using preference directory: " + QFile::encodeName(path("home/.utpg/System/")) + "\n");
    EXPECT_EQ(testfiles::readBytes(path("home/.utpg/System/UCC.log")),
              "Log: Success - 0 error(s), 0 warning(s)\r\n");
    EXPECT_FALSE(QFileInfo::exists(path("UT2004/System/UCC.log")));
}

// Refusal depends on both the program's machine and what the wine script says about its 32-bit
// loader. A wine32= line naming an absent file stops an i386 program but not an x86-64 one; a
// script without that line is given the benefit of the doubt.
TEST_F(ChildProcessTest, RefusesA32BitProgramForAWineWithout32BitSupport) {
    struct Case {
        const char* label;
        QByteArray wineLines; // the stand-in wine's first lines; empty: no wine on PATH
        quint16 machine;
        StartFailure failure;
    };
    // Nothing creates lib/wine/wine, so this loader is missing.
    const QByteArray missingLoader = "wine32=" + QFile::encodeName(path("lib/wine/wine")) + "\n";
    // Names the fake wine itself, simply because that file is sure to exist once installWine has
    // run.
    const QByteArray loader = "wine32=" + QFile::encodeName(path("bin/wine")) + "\n";
    const Case cases[] = {
        {"Debian's wine without wine32", missingLoader, 0x14C, StartFailure::Wine32Missing},
        {"Debian's wine with wine32", loader, 0x14C, StartFailure::None},
        {"a 64-bit program needs no wine32", missingLoader, 0x8664, StartFailure::None},
        {"a wine of unknown make is let through", "# wine\n", 0x14C, StartFailure::None},
        {"no wine at all", {}, 0x14C, StartFailure::NoWine},
    };
    // PATH holds this one folder, so a wine installed on the machine cannot be found. The fake one
    // still runs, since /bin/sh is named in full and echo is built into the shell.
    const EnvironmentGuard pathVariable("PATH", QFile::encodeName(path("bin")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(path("wine-ran.txt"));
        // The wine of the case before has to go, or the last case would still find one.
        QDir(path("bin")).removeRecursively();
        QDir().mkpath(path("bin"));
        if (!c.wineLines.isEmpty())
            installWine(c.wineLines);
        testfiles::writeBytes(path("UT2004/System/ucc.exe"), windowsExecutable(c.machine));
        ChildProcess child;
        const ChildRun run = runToEnd(child, uccExeText(), {"make"});
        EXPECT_EQ(run.end.started, c.failure == StartFailure::None);
        EXPECT_EQ(run.end.startCheck.failure, c.failure);
        // No record means that the refusal came before wine was launched, not from wine failing.
        EXPECT_EQ(QFileInfo::exists(path("wine-ran.txt")), c.failure == StartFailure::None);
    }
}

// Here wine is a binary, not a script, so there is no wine32= line to read. A 64-bit ELF file is
// taken to lack 32-bit support until lib/wine/i386-windows exists next to its bin folder.
TEST_F(ChildProcessTest, SixtyFourBitWineRuns32BitProgramsOnlyAsAWow64Build) {
    const EnvironmentGuard pathVariable("PATH", QFile::encodeName(path("opt/bin")));
    // The literal is split because E is a hex digit and would be read as part of \x7f. After the
    // four magic bytes, 2 means 64-bit, 1 little-endian and 1 the ELF version.
    QByteArray elf64("\x7f"
                     "ELF\x02\x01\x01",
                     7);
    elf64.append(QByteArray(64, '\0'));
    testfiles::writeBytes(path("opt/bin/wine"), elf64);
    makeExecutable(path("opt/bin/wine"));
    testfiles::writeBytes(path("UT2004/System/ucc.exe"), windowsExecutable(0x14C));
    {
        ChildProcess child;
        const ChildRun run = runToEnd(child, uccExeText(), {"make"});
        EXPECT_FALSE(run.end.started);
        EXPECT_EQ(run.end.startCheck.failure, StartFailure::Wine32Missing);
    }
    // With wine at opt/bin/wine, this is the folder of 32-bit Windows libraries that a WoW64 build
    // has.
    QDir().mkpath(path("opt/lib/wine/i386-windows"));
    ChildProcess child;
    // The stand-in loader itself cannot run
    EXPECT_NE(runToEnd(child, uccExeText(), {"make"}).end.startCheck.failure, StartFailure::Wine32Missing);
}

TEST_F(ChildProcessTest, WineRunsWithoutItsDiagnosticsUnlessTheUserAskedForThem) {
    const EnvironmentGuard pathVariable("PATH", QFile::encodeName(path("bin")));
    installWine({});
    testfiles::writeBytes(path("UT2004/System/ucc.exe"), windowsExecutable(0x14C));
    // The null value leaves WINEDEBUG unset and "-all" is expected; "warn+all" has to reach wine
    // unchanged, giving "[warn+all]".
    for (const QByteArray& set : {QByteArray(), QByteArray("warn+all")}) {
        SCOPED_TRACE(set.constData());
        const EnvironmentGuard wineDebug("WINEDEBUG", set);
        ChildProcess child;
        ASSERT_TRUE(runToEnd(child, uccExeText(), {"make"}).end.started);
        EXPECT_EQ(testfiles::readBytes(path("wine-ran.txt")), "[" + (set.isNull() ? "-all" : set) + "]\n");
    }
}
#endif

#ifdef Q_OS_WIN
#include "../compile/GameFolder.h"

namespace {

// The stand-in compiler as ucc.exe of a game folder whose path has blanks.
class WindowsChildProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        GameFolder::installCompilerIn(system(), {}, "ucc.exe");
    }
    QString system() const { return m_root.path() + "/UT 2004/System"; }
    QString uccExeText() const { return QDir::toNativeSeparators(system() + "/ucc.exe"); }
    void script(const QByteArray& lines) const {
        testfiles::writeBytes(system() + "/fakeucc-script.txt", lines);
    }
    // Gives 0 while the file is missing or empty, which no real child has as its number.
    qint64 pid(const char* file) const {
        return testfiles::readBytes(system() + "/" + file).trimmed().toLongLong();
    }
    // Waits up to ten seconds for the grandchild to record its number, and gives false if it never
    // does.
    bool grandchildUp() const {
        const QDeadlineTimer deadline(10000);
        while (pid("grandchild.pid") == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        return pid("grandchild.pid") > 0;
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(WindowsChildProcess, CreateProcessGetsTheProgramAndEachArgumentWhole) {
    script("out ran\\r\\n\nexit 3\n");
    ChildProcess child;
    const ChildRun run = runToEnd(child, uccExeText(), {"make", "ini=my brevlon.ini", "a\"b"});
    ASSERT_TRUE(run.end.started);
    EXPECT_EQ(run.output, "ran\r\n");
    EXPECT_EQ(testfiles::readBytes(system() + "/args.txt"), "[make] [ini=my brevlon.ini] [a\"b]\n");
}

TEST_F(WindowsChildProcess, AMissingProgramFailsToStart) {
    ChildProcess missing;
    const ChildRun run = runToEnd(missing, uccExeText() + "-missing.exe", {"make"});
    EXPECT_FALSE(run.end.started);
    EXPECT_EQ(run.end.startCheck.failure, StartFailure::NoProgram);
}

// The child sleeps for 30 seconds, longer than the 10 waited for done, so an end within that time
// comes from killAll() and not from the script running out.
TEST_F(WindowsChildProcess, KillAllEndsTheChildAndWhatItStarted) {
    script("linger\nsleep 30000\n");
    ChildProcess child;
    bool done = false;
    QObject::connect(&child, &ChildProcess::done, [&done] { done = true; });
    child.start(uccExeText(), {"make"});
    // Killing sooner could end the child before it had started anything, and the test would prove
    // nothing about the grandchild.
    ASSERT_TRUE(grandchildUp());
    child.killAll();
    // qWaitFor keeps handling events, without which done could not be delivered.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    EXPECT_TRUE(processEnds(pid("child.pid")));
    EXPECT_TRUE(processEnds(pid("grandchild.pid")));
}

TEST_F(WindowsChildProcess, WhatTheChildLeftRunningEndsWithItsRun) {
    // The grandchild starts at once: the child was in the job before it ran.
    script("linger\nexit 0\n");
    ChildProcess child;
    ASSERT_TRUE(runToEnd(child, uccExeText(), {"make"}).end.started);
    ASSERT_TRUE(grandchildUp());
    EXPECT_TRUE(processEnds(pid("grandchild.pid"))) << "the job's processes end with the run";
}
#endif
