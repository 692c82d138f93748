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
// Goes last in a compiler script: the log line from which a run is reported as compiled with 0
// errors and 0 warnings.
const QByteArray Success = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
// An upper limit: waits for something expected return as soon as it is seen, so the length costs
// time only when a case fails.
constexpr int Generous = 20000; // ms; file notices may come late on a loaded machine

// A watch of the user's own MyPkg sources, kept outside the game.
class Watch : public ::testing::Test {
protected:
    // The folder must hold a package before the watch starts, since its first compile comes
    // without any change.
    void SetUp() override {
        game.write("UT2004.ini", GameIni);
        testfiles::writeBytes(source("Classes/X.uc"), "class X extends Object;\r\n");
    }
    // A failed ASSERT leaves the case with the watch still running. It is ended here, before the
    // members and the game folder go.
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // An empty argument gives the package folder with a slash at its end, which the check of the
    // opening message cuts off again.
    QString source(const QString& relative) const { return game.rootPath() + "/src/MyPkg/" + relative; }
    bool linkThere() const {
        const QFileInfo info(game.rootPath() + "/UT2004/MyPkg");
        // exists() follows a link and is false when its target is gone; isSymLink() still finds
        // such a dangling link.
        return info.exists() || info.isSymLink();
    }

    // The watch, started through the wrapper's program when there is one.
    void start(const QStringList& options, const QStringList& wrapper = {}) {
        m_process.setProcessEnvironment(withoutDisplay());
        // Errors and normal output arrive as one stream, so m_output holds both and one pattern
        // can look for either.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList arguments = QStringList{"watch", game.rootPath() + "/src/MyPkg"} + options +
                                      QStringList{"--game", game.directory()};
        // A wrapper receives the program's path and then its arguments after its own, so it has to
        // start them itself.
        if (wrapper.isEmpty())
            m_process.start(QStringLiteral(BREVLON_PATH), arguments);
        else
            m_process.start(wrapper.first(), wrapper.mid(1) + QStringList{BREVLON_PATH} + arguments);
    }
    // Waits until the output holds the text that many times.
    bool waitFor(const QRegularExpression& text, int times, int milliseconds = Generous) {
        // The count covers all output since the start, not since the last call, so callers pass
        // running totals: 1, then 2, then 3. More matches than asked also pass; cases that care
        // about extra runs check the exact number separately. Reading in slices of 100 ms keeps
        // the deadline in view while the watch is silent.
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
        // Gathers what the watch writes while ending, so checks on its last lines come after this
        // call. The process is gone afterwards, so a case calls it once.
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
    // With the multiline option ^ and $ match at each line, so a whole result line has to fit,
    // from the time to the counts.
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
             // Many editors save this way. The rename puts another file under the old name, so a
             // watch tied to the old file itself would miss later changes.
             testfiles::writeBytes(classes + "/.X.uc.tmp", "class X extends Actor;\r\n");
             // Replaces an existing target, which QFile::rename refuses to do.
             std::filesystem::rename(QFile::encodeName(classes + "/.X.uc.tmp").toStdString(),
                                     QFile::encodeName(classes + "/X.uc").toStdString());
         }},
        {"NewFolder", [](const QString& classes) { QDir().mkpath(classes + "/Sub"); }},
        {"NewFileInTheNewFolder",
         [](const QString& classes) {
             // Seen only if the watch took in the folder made by the change before, so these two
             // entries keep their order.
             testfiles::writeBytes(classes + "/Sub/Y.uc", "class Y extends X;\r\n");
         }},
    };
    // Starts at 1 for the compile at the start; three changes bring it to 4.
    int runs = 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(source("Classes"));
        // Waiting for each result before the next change keeps two changes from being gathered
        // into one run.
        ASSERT_TRUE(waitFor(result, ++runs)) << m_output.toStdString();
    }
    EXPECT_EQ(interrupt(), 130);
    // waitFor also accepts more results than asked; this exact count, with the recorded runs
    // below, shows that no change caused two.
    EXPECT_EQ(m_output.count(result), runs) << m_output.toStdString();
    EXPECT_EQ(m_output.count("brevlon: watching " + QDir::toNativeSeparators(source("")).chopped(1) +
                             " for changes; Ctrl+C ends\n"),
              1);
    EXPECT_EQ(game.recordedRuns().size(), runs);
    // The sources lie outside the game, so a run needs a link to them in the game folder; it must
    // be gone after the end.
    EXPECT_FALSE(linkThere());
    const QString configFolder = QProcessEnvironment::systemEnvironment().value("XDG_CONFIG_HOME");
    // With an empty folder name the paths below would start at the file system's root and the
    // checks would pass without testing anything.
    ASSERT_FALSE(configFolder.isEmpty());
    for (const char* settings : {"/brevlon/ucc.ini", "/brevlon/brevlon.conf"})
        EXPECT_FALSE(QFileInfo::exists(configFolder + settings)) << "no settings file read or written";
    // A folder that does not exist counts as empty too.
    EXPECT_TRUE(QDir(configFolder + "/brevlon/links").isEmpty()) << "no record of a link left";
}

// The user's own link to the sources is compiled through on every run and stays when the watch ends.
TEST_F(Watch, TheUsersOwnLinkStays) {
    const QString link = game.rootPath() + "/UT2004/MyPkg";
    // Made before the watch starts, so it is the user's and not one the watch put there for a run.
    ASSERT_TRUE(QFile::link(game.rootPath() + "/src/MyPkg", link));
    game.installCompiler("build MyPkg.u\n" + Success);
    const QRegularExpression result("MyPkg\\.u compiled: ", QRegularExpression::MultilineOption);
    start({});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();
    // Checked between two runs as well as after the end, since a link could be lost at either
    // point.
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
    // Both files are written while the first run sleeps. Together they give one further run, so
    // the total is 2 and not 3.
    testfiles::writeBytes(source("Classes/Y.uc"), "class Y;\r\n");
    testfiles::writeBytes(source("Classes/Z.uc"), "class Z;\r\n");
    ASSERT_TRUE(waitFor(result, 2)) << m_output.toStdString();
    // This takes its full second when all is well; a third run would print its first word within
    // it.
    EXPECT_FALSE(waitFor(started, 3, 1000)) << "no third run: " << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    EXPECT_EQ(game.recordedRuns().size(), 2);
}

// A package with native classes: every run, the compiler writes its C++ header into the sources.
TEST_F(Watch, WhatTheCompilerWritesIntoTheSourcesStartsNoRunOfItsOwn) {
    // Present before the watch starts, so the compiler's write changes a known file rather than
    // adding one.
    testfiles::writeBytes(source("Inc/MyPkgClasses.h"), "// generated\n");
    game.installCompiler("out started\\n\nbuild ../MyPkg/Inc/MyPkgClasses.h\nsleep 500\nbuild MyPkg.u\n" +
                         Success);
    const QRegularExpression started("^started$", QRegularExpression::MultilineOption);
    const QRegularExpression result("MyPkg\\.u compiled: ", QRegularExpression::MultilineOption);
    start({});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();
    ASSERT_EQ(testfiles::readBytes(source("Inc/MyPkgClasses.h")), "package");
    // The sleep after the header is written gives its notice time to arrive during the run; the
    // wait then covers a run that might follow.
    EXPECT_FALSE(waitFor(started, 2, 2000)) << "no run of its own: " << m_output.toStdString();
    testfiles::writeBytes(source("Classes/Y.uc"), "class Y;\r\n");
    // Waits for the start, not the result, so that the next file is saved while the compiler is at
    // work. That run rewrites the header as well, so the two kinds of change have to be told
    // apart.
    ASSERT_TRUE(waitFor(started, 2)) << m_output.toStdString();
    // A script saved while the compiler runs gives the next run
    testfiles::writeBytes(source("Classes/Z.uc"), "class Z;\r\n");
    ASSERT_TRUE(waitFor(result, 3)) << m_output.toStdString();
    EXPECT_FALSE(waitFor(started, 4, 2000)) << "no run of its own: " << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    // One run at the start, one for Y and one for Z.
    EXPECT_EQ(game.recordedRuns().size(), 3);
}

// Quiet leaves out the compiler's output and the watch's own chatter, never why a run failed, and
// keeps the line that opens each run.
TEST_F(Watch, QuietKeepsTheReasonOfAFailure) {
    // Four backslashes here are two in the script and one in the compiler's message, as the
    // expected text below shows.
    game.installCompiler("critical Can't find files matching ..\\\\MyPkg\\\\Classes\\\\*.uc\n");
    // A critical stop reports no errors of its own, so the run is named failed although both
    // counts are 0.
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
    // The reason appears in brevlon's own words; the compiler's raw line stays out.
    EXPECT_FALSE(m_output.contains("Critical:")) << "no output of the compiler's";
    EXPECT_FALSE(m_output.contains("watching")) << m_output.toStdString();
}

TEST_F(Watch, CtrlCDuringARunStopsTheCompiler) {
    game.installCompiler("out started\\n\nsleep 30000\n" + Success);
    start({});
    // The link and the child's process id exist once the compiler is running, so the checks below
    // must not come earlier.
    ASSERT_TRUE(waitFor(QRegularExpression("started"), 1)) << m_output.toStdString();
    EXPECT_TRUE(linkThere());
    EXPECT_EQ(interrupt(), 130);
    // Without the multiline option $ stands for the end of the whole text, so this has to be the
    // last line.
    EXPECT_TRUE(QRegularExpression("\nbrevlon: \\d\\d:\\d\\d:\\d\\d stopped\n$").match(m_output).hasMatch())
        << m_output.toStdString();
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processEnds(child));
    // The link made for the run must go even though the compile never finished.
    EXPECT_FALSE(linkThere());
}
#endif

#ifdef Q_OS_LINUX
// The system's limit on watches, lowered to one for the watch alone (in a user namespace of its
// own): said once, with the command that raises it, and the folders beyond it still seen.
TEST_F(Watch, BeyondTheSystemsLimitOnWatchesChangesAreStillSeen) {
    const QString lower = QStringLiteral("echo 1 > /proc/sys/user/max_inotify_watches");
    // Tries the same command beforehand: a system without unshare, or one that forbids such
    // namespaces, skips the case instead of failing it.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"-U", "-r", "sh", "-c", lower});
    if (!probe.waitForFinished(Generous) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "no user namespace of its own whose limit on watches can be lowered (unshare -U -r)";
    game.installCompiler("build MyPkg.u\n" + Success);
    const QRegularExpression result("MyPkg\\.u compiled: ", QRegularExpression::MultilineOption);
    // exec puts the watch in the shell's place under the same process id, so the SIGINT of
    // interrupt() reaches it. The && keeps it from starting with the limit not lowered.
    start({}, {"unshare", "-U", "-r", "sh", "-c", lower + " && exec \"$0\" \"$@\""});
    ASSERT_TRUE(waitFor(result, 1)) << m_output.toStdString();
    {
        // Appends in place, with no new name in the folder. The block closes the file, which
        // writes out the buffered text before the wait begins.
        QFile script(source("Classes/X.uc"));
        ASSERT_TRUE(script.open(QIODevice::Append));
        script.write("// more\r\n");
    }
    ASSERT_TRUE(waitFor(result, 2)) << m_output.toStdString();
    // The folder Sub is new as well, and one watch cannot cover it along with the others.
    testfiles::writeBytes(source("Classes/Sub/Y.uc"), "class Y extends X;\r\n");
    ASSERT_TRUE(waitFor(result, 3)) << m_output.toStdString();
    EXPECT_EQ(interrupt(), 130);
    // Once over all three runs, not once for each folder beyond the limit.
    EXPECT_EQ(
        m_output.count("brevlon: the system's limit on watched folders (fs.inotify.max_user_watches) is "
                       "reached: "),
        1)
        << m_output.toStdString();
    EXPECT_EQ(m_output.count("\nsudo sysctl fs.inotify.max_user_watches=524288\n"), 1)
        << m_output.toStdString();
}
#endif

TEST_F(Watch, AWatchThatCannotCompileAtAllEnds) {
    // A real folder, not a link, already holds the package's place in the game, so the sources
    // outside cannot be linked there.
    testfiles::writeBytes(game.rootPath() + "/UT2004/MyPkg/Classes/Old.uc", "old");
    game.installCompiler("build MyPkg.u\n" + Success);
    start({});
    // Nothing interrupts the watch here; it has to end by itself.
    ASSERT_TRUE(m_process.waitForFinished(Generous));
    EXPECT_EQ(m_process.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(m_process.readAll()).contains("exists and is not"));
    // The compiler must not have been started, since it would have compiled the other sources.
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}
