// Packages on the command line: sources kept outside the game, several packages in one run, and
// the up-to-date check; the built program against the stand-in compiler.
#include "../compile/GameFolder.h"
#include "BrevlonRun.h"
#include "support/UnderWine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

// Core is the one package listed here. SeveralPackagesInOneRunInTheOrderGiven expects the packages
// of a run to follow it in brevlon.ini, so a change here changes that expected text too.
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
const QByteArray Script = "class X extends Object;\r\n";
const QByteArray ScriptRead = "class X extends Object;\n"; // as the console passes it on
const QByteArray Success = "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";

// A script line of the stand-in compiler that writes the text and a line break.
QByteArray out(const QString& text) {
    // Backslashes are doubled first because the script reads a single one as the start of an
    // escape: a\b goes in as a\\b and is written as a\b. The line break is added afterwards, so
    // its own escapes stay single.
    return "out " + QString(text).replace("\\", "\\\\").toLocal8Bit() + "\\r\\n\n";
}

// Sources kept outside the game are compiled through a directory junction, which Wine does not make.
const char* const NoJunctions = "Wine makes no directory junctions";

// A game folder and, beside it, the user's own folder of MyPkg's sources.
class PackageSources : public ::testing::Test {
protected:
    // Nothing is put at <game>/MyPkg here: a link found there later was made by brevlon or by the
    // test itself.
    void SetUp() override {
        game.write("UT2004.ini", GameIni);
        testfiles::writeBytes(source("Classes/X.uc"), Script);
    }

    // Native separators, because tests compare this with paths that brevlon prints. Without an
    // argument it is the package folder itself, with no slash at the end.
    QString source(const QString& relative = QString()) const {
        return QDir::toNativeSeparators(game.rootPath() + "/src/MyPkg" +
                                        (relative.isEmpty() ? "" : "/" + relative));
    }
    QString link() const { return game.rootPath() + "/UT2004/MyPkg"; }
    // exists() follows a link and is false when the target is gone, so isSymLink() is asked as
    // well. A dangling link still counts as there.
    bool linkThere() const {
        const QFileInfo info(link());
        return info.exists() || info.isSymLink();
    }
    // The stand-in compiler first reads the script through <game>/MyPkg, as the compiler would.
    void installCompiler(const QByteArray& then) {
        // The path is relative to the folder the compiler runs in. What cat prints comes first in
        // the output, so output that starts with ScriptRead shows that the sources were reachable
        // through the game folder.
        game.installCompiler("cat ../MyPkg/Classes/X.uc\n" + then);
    }
    QStringList gameArgs() const { return {"--game", game.directory()}; }

    GameFolder game;
};

} // namespace

// All the ways run in one game folder, so a link left by one of them would also be in the way of
// the next.
TEST_F(PackageSources, TheGamesPackageFolderLeadsToTheSourcesForTheRunWhicheverWayItEnds) {
    if (runsUnderWine())
        GTEST_SKIP() << NoJunctions;
    // Without a signal the exit code follows the compile, 0 for success and 1 for a failure or a
    // crash. The three signals share 130, whichever of them was sent.
    const struct {
        const char* name;
        QByteArray then;
        int signal; // sent once the compiler has written "started"; 0: none
        int exitCode;
    } ways[] = {
        {"Compiled", "build MyPkg.u\n" + Success, 0, 0},
        {"Failed", "log Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n", 0, 1},
        {"CompilerCrashed", "crash\n", 0, 1},
#ifdef Q_OS_UNIX
        {"Interrupted", "out started\\n\nsleep 30000\n", SIGINT, 130},
        {"Terminated", "out started\\n\nsleep 30000\n", SIGTERM, 130},
        {"TerminalClosed", "out started\\n\nsleep 30000\n", SIGHUP, 130},
#endif
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        installCompiler(way.then);
        // The process is started by hand because a signal has to reach brevlon while its compiler
        // is still running.
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(QStringLiteral(BREVLON_PATH), QStringList{"compile", source()} + gameArgs());
        QByteArray output;
        if (way.signal != 0) {
            // A signal sent earlier could arrive before the link is made and would then prove
            // nothing about its removal. Output may come in pieces, so it is gathered until the
            // word is complete. The loop gives up after ten seconds without output or when the
            // process ends.
            while (!output.contains("started") && process.waitForReadyRead(10000))
                output += process.readAllStandardOutput();
            ASSERT_TRUE(output.contains("started"));
            // This makes the check after the run meaningful: the link was there and has been
            // removed since.
            EXPECT_TRUE(linkThere());
#ifdef Q_OS_UNIX
            ::kill(pid_t(process.processId()), way.signal);
#endif
        }
        ASSERT_TRUE(process.waitForFinished(20000));
        // The loop above may already have taken the beginning of the output, so the rest is
        // appended before the start is compared.
        output += process.readAllStandardOutput();
        EXPECT_EQ(process.exitCode(), way.exitCode) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(output.startsWith(ScriptRead)) << "the compiler read the sources through the link";
        EXPECT_FALSE(linkThere());
        // Removing the link must not reach through it and delete the user's files.
        EXPECT_EQ(testfiles::readBytes(source("Classes/X.uc")), Script);
    }
}

TEST_F(PackageSources, ProblemsThroughTheLinkNameTheUsersOwnFiles) {
    if (runsUnderWine())
        GTEST_SKIP() << NoJunctions;
    testfiles::writeBytes(source("Classes/Y.uc"), "class Y extends X;\r\n");
    // The two problems name files in different ways: x.uc in lower case after forward slashes,
    // Y.uc after backslashes. Both have to come back as paths in the source folder, the first with
    // the spelling on disk, X.uc. The script writes the error first, but the output and the report
    // are expected to have the warning first.
    installCompiler(out(game.directory() + "/MyPkg/Classes/x.uc(3) : Error, Bad expression") +
                    "log Warning: " +
                    QString(game.directory() + "\\MyPkg\\Classes\\Y.uc(7) : Warning, Unused")
                        .replace("\\", "\\\\")
                        .toLocal8Bit() +
                    "\\r\\n\nlog Log: Failure - 1 error(s), 1 warning(s)\\r\\n\n");
    const QString report = game.rootPath() + "/report.json";
    const Outcome run = brevlon(QStringList{"compile", source(), "--report", report} + gameArgs());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith(source("Classes/Y.uc") + ":7: warning: Unused\n" + source("Classes/X.uc") +
                                 ":3: error: Bad expression\n"))
        << run.out.toStdString();
    const QJsonArray problems =
        QJsonDocument::fromJson(testfiles::readBytes(report)).object()["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[1].toObject()["file"].toString(), source("Classes/X.uc"));
}

#ifdef Q_OS_UNIX
// A mod author's own link <game>/MyPkg -> ~/src/MyPkg is compiled through as it is, and stays.
TEST_F(PackageSources, TheUsersOwnLinkToTheSourcesIsUsedAndStays) {
    ASSERT_TRUE(QFile::link(source(), link()));
    installCompiler("build MyPkg.u\n" + Success);
    // The second run shows that the first neither removed the link nor marked it as one of
    // brevlon's own to clean up later.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const Outcome compiled = brevlon(QStringList{"compile", source()} + gameArgs());
        EXPECT_EQ(compiled.exitCode, 0) << compiled.err.toStdString();
        EXPECT_TRUE(compiled.out.startsWith(QString::fromLatin1(ScriptRead)));
        EXPECT_EQ(QFileInfo(link()).symLinkTarget(), source());
    }
    // Both runs must have started the compiler; the second may not pass by doing nothing.
    EXPECT_EQ(game.recordedRuns().size(), 2);
}

// Brevlon killed while its compiler runs leaves its link; the next run in that game folder takes
// it over for the same package, or removes it before compiling another.
TEST_F(PackageSources, ALinkThatACrashLeftIsTakenOverOrRemovedByTheNextRun) {
    // Base has its sources inside the game folder, so compiling it needs no link and leaves no use
    // for the one left behind.
    testfiles::writeBytes(game.rootPath() + "/UT2004/Base/Classes/B.uc", Script);
    const struct {
        const char* name;
        QStringList packages;
    } nextRuns[] = {
        {"SamePackage", {source()}},
        {"AnotherPackage", {"Base.u"}},
    };
    for (const auto& next : nextRuns) {
        SCOPED_TRACE(next.name);
        installCompiler("out started\\n\nsleep 30000\n");
        QProcess crashed;
        crashed.setProcessEnvironment(withoutDisplay());
        crashed.start(QStringLiteral(BREVLON_PATH), QStringList{"compile", source()} + gameArgs());
        QByteArray output;
        while (!output.contains("started") && crashed.waitForReadyRead(10000))
            output += crashed.readAllStandardOutput();
        ASSERT_TRUE(output.contains("started"));
        // On Unix this is SIGKILL, which a process cannot catch, so brevlon gets no chance to
        // remove its link as it does for the signals in the test above.
        crashed.kill();
        ASSERT_TRUE(crashed.waitForFinished(10000));
        // The compiler has to be gone too before the next run starts in the same folder.
        ASSERT_TRUE(processEnds(game.read("child.pid").trimmed().toLongLong()));
        ASSERT_TRUE(QFileInfo(link()).isSymLink()) << "left by the crash";

        // The fixture's own installCompiler is passed over here: its cat line reads <game>/MyPkg,
        // which is gone by the time Base is compiled. Building both packages lets one script serve
        // both rounds.
        game.installCompiler("build MyPkg.u\nbuild Base.u\n" + Success);
        const Outcome compiled = brevlon(QStringList{"compile"} + next.packages + gameArgs());
        EXPECT_EQ(compiled.exitCode, 0) << compiled.err.toStdString();
        // In the SamePackage round the link was used again and still has to go at the end, unlike
        // a link that the user made.
        EXPECT_FALSE(linkThere());
        EXPECT_EQ(testfiles::readBytes(source("Classes/X.uc")), Script);
        // Otherwise the next round could read this round's process id and take an ended process
        // for its own compiler.
        QFile::remove(game.file("child.pid"));
    }
}
#endif

TEST_F(PackageSources, SomethingElseInTheWayIsRefusedAndNothingElseHappens) {
    // This folder has a Classes folder like a real package, so only its being a different folder
    // speaks against it.
    testfiles::writeBytes(game.rootPath() + "/elsewhere/Classes/Old.uc", "old");
    const struct {
        const char* name;
        bool link; // the user's own link to elsewhere; else a real folder
    } inTheWay[] = {
        {"ARealFolder", false},
#ifdef Q_OS_UNIX
        {"TheUsersLinkElsewhere", true},
#endif
    };
    installCompiler("build MyPkg.u\n" + Success);
    for (const auto& c : inTheWay) {
        SCOPED_TRACE(c.name);
        if (c.link)
            ASSERT_TRUE(QFile::link(game.rootPath() + "/elsewhere", link()));
        else
            testfiles::writeBytes(link() + "/Classes/Old.uc", "old");
        // An older package shows whether the refusal comes soon enough: it must still hold "stale"
        // afterwards, with no compiler started and no brevlon.ini written.
        game.write("MyPkg.u", "stale");
        const Outcome run = brevlon(QStringList{"compile", source()} + gameArgs());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "brevlon: " + QDir::toNativeSeparators(link()) + " exists and is not " + source() +
                               ": move it away or compile there\n");
        EXPECT_TRUE(game.recordedRuns().isEmpty());
        EXPECT_EQ(game.read("MyPkg.u"), "stale");
        EXPECT_FALSE(game.exists("brevlon.ini"));
        EXPECT_EQ(testfiles::readBytes(link() + "/Classes/Old.uc"), "old");
        EXPECT_EQ(QFileInfo(link()).isSymLink(), c.link);
        // QFile::remove deletes the link alone. removeRecursively on it would list the target's
        // contents and delete the files in elsewhere.
        if (c.link)
            QFile::remove(link());
        else
            QDir(link()).removeRecursively();
    }

    // A folder without Classes is refused with the same status 2, before the question of a link
    // arises.
    QDir().mkpath(game.rootPath() + "/src/Notes");
    const Outcome noClasses = brevlon(QStringList{"compile", game.rootPath() + "/src/Notes"} + gameArgs());
    EXPECT_EQ(noClasses.exitCode, 2);
    EXPECT_EQ(noClasses.err, "brevlon: " + QDir::toNativeSeparators(game.rootPath() + "/src/Notes") +
                                 " holds no Classes folder: name a package's folder or its .u file\n");
}

TEST_F(PackageSources, SeveralPackagesInOneRunInTheOrderGiven) {
    if (runsUnderWine())
        GTEST_SKIP() << NoJunctions;
    testfiles::writeBytes(game.rootPath() + "/UT2004/Base/Classes/B.uc", Script);
    // In SecondSkipped the compiler reports success with 0 errors yet builds no Base.u, and the
    // run still ends with 1. The Base.u built in the first round must not be counted as a result
    // of the second.
    const struct {
        const char* name;
        QByteArray builds;
        int exitCode;
        const char* resultLine;
        QStringList statuses;
    } cases[] = {
        {"BothBuilt",
         "build MyPkg.u\nbuild Base.u\n",
         0,
         "MyPkg.u compiled, Base.u compiled",
         {"compiled", "compiled"}},
        {"SecondSkipped", "build MyPkg.u\n", 1, "MyPkg.u compiled, Base.u skipped", {"compiled", "skipped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the single run expected below is this round's alone.
        game.write("args.txt", "");
        game.installCompiler(c.builds + Success);
        const QString report = game.rootPath() + "/report.json";
        const Outcome run =
            brevlon(QStringList{"compile", source(), "Base.u", "--report", report} + gameArgs());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("brevlon: %1: 0 errors, 0 warnings\n").arg(c.resultLine)))
            << run.err.toStdString();
        // Two packages, but one start of the compiler: the list in brevlon.ini tells it what to
        // build.
        EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
        // The order is that of the command line, MyPkg before Base, after the Core that the game's
        // own list already had.
        EXPECT_EQ(game.read("brevlon.ini"),
                  "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=MyPkg\r\n"
                  "EditPackages=Base\r\n\r\n\r\n\r\n");
        const QJsonArray packages =
            QJsonDocument::fromJson(testfiles::readBytes(report)).object()["packages"].toArray();
        ASSERT_EQ(packages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(packages[i].toObject()["package"].toString(), i == 0 ? "MyPkg.u" : "Base.u");
            EXPECT_EQ(packages[i].toObject()["status"].toString(), c.statuses.at(i));
        }
    }
}

TEST_F(PackageSources, IfChangedBuildsFromTheFirstPackageWhoseSourcesChanged) {
    if (runsUnderWine())
        GTEST_SKIP() << NoJunctions;
    const QString base = game.rootPath() + "/UT2004/Base/Classes/B.uc";
    testfiles::writeBytes(base, Script);
    // The compiler skips a package whose file is there, as the real one does.
    game.installCompiler("buildmissing Base.u\nbuildmissing MyPkg.u\n" + Success);
    const QStringList command = QStringList{"compile", "Base.u", source(), "--if-changed"} + gameArgs();
    // Files and folders made that many seconds ago
    auto age = [](const QString& path, int seconds) {
        // This form of the call throws when the time cannot be set, so the test fails there and
        // does not go on with wrong times.
        std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::seconds(seconds));
    };
    auto builtAt = [&](const char* package) { return QFileInfo(game.file(package)).lastModified(); };

    // The first run finds no packages and builds both, which gives the test files whose times it
    // can set.
    ASSERT_EQ(brevlon(command).exitCode, 0);
    EXPECT_EQ(game.recordedRuns().size(), 1);
    // Everything written well before the packages were built
    for (const QString& path : {base, QFileInfo(base).path(), QFileInfo(QFileInfo(base).path()).path(),
                                source("Classes/X.uc"), source("Classes"), source(), game.file("UT2004.ini")})
        age(path, 100);
    // The sources are now 100 seconds old, Base.u 60 and MyPkg.u 50, so both packages are newer
    // than everything they are made from.
    age(game.file("Base.u"), 60);
    age(game.file("MyPkg.u"), 50);
    const QDateTime baseBuilt = builtAt("Base.u");
    const QDateTime myPkgBuilt = builtAt("MyPkg.u");

    const Outcome upToDate = brevlon(command);
    EXPECT_EQ(upToDate.exitCode, 0);
    EXPECT_EQ(upToDate.err, "brevlon: Base.u is up to date.\nbrevlon: MyPkg.u is up to date.\n");
    EXPECT_EQ(game.recordedRuns().size(), 1) << "no compiler started";

    // X.uc at 10 seconds is newer than MyPkg.u at 50, while B.uc at 100 is still older than Base.u
    // at 60. Only the second package is due.
    age(source("Classes/X.uc"), 10);
    const Outcome later = brevlon(command);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_TRUE(later.err.endsWith("brevlon: Base.u up to date, MyPkg.u compiled: 0 errors, 0 warnings\n"))
        << later.err.toStdString();
    EXPECT_EQ(builtAt("Base.u"), baseBuilt) << "kept, not deleted";
    EXPECT_GT(builtAt("MyPkg.u"), myPkgBuilt);

    age(base, 5);
    const Outcome earlier = brevlon(command);
    EXPECT_TRUE(earlier.err.endsWith("brevlon: Base.u compiled, MyPkg.u compiled: 0 errors, 0 warnings\n"))
        << earlier.err.toStdString();
    EXPECT_GT(builtAt("Base.u"), baseBuilt);
    // The first build and the two after a change; the run that found everything up to date adds
    // none.
    EXPECT_EQ(game.recordedRuns().size(), 3);
}

// The game's 64-bit compiler builds its packages beside itself, in System64: that file tells whether
// the package is up to date, and an empty one (a build that a full disk cut short) is none.
TEST_F(PackageSources, IfChangedLooksAtThePackageBesideTheCompiler) {
#ifdef Q_OS_WIN
    const QString compiler = QStringLiteral("UCC.exe");
#else
    const QString compiler = QStringLiteral("ucc-bin");
#endif
    const QString system64 = game.rootPath() + "/UT2004/System64";
    GameFolder::installCompilerIn(system64, "build MyPkg.u\n" + Success, compiler);
    // The sources lie inside the game folder, so no junction is needed and this test also runs
    // under Wine.
    const QString sources = game.rootPath() + "/UT2004/MyPkg";
    testfiles::writeBytes(sources + "/Classes/X.uc", Script);
    // Wine refuses a folder's time; the folders were made before the package in any case.
    std::error_code refused;
    for (const QString& path :
         {sources + "/Classes/X.uc", sources + "/Classes", sources, game.file("UT2004.ini")})
        std::filesystem::last_write_time(
            QFile::encodeName(path).toStdString(),
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(100), refused);
    const QStringList command = QStringList{"compile", "MyPkg.u", "--if-changed"} + gameArgs();
    auto runs = [&] { return testfiles::readBytes(system64 + "/args.txt").count('\n'); };

    ASSERT_EQ(brevlon(command).exitCode, 0);
    ASSERT_EQ(testfiles::readBytes(system64 + "/MyPkg.u"), "package");
    const Outcome upToDate = brevlon(command);
    EXPECT_EQ(upToDate.exitCode, 0);
    EXPECT_EQ(upToDate.err, "brevlon: MyPkg.u is up to date.\n");
    EXPECT_EQ(runs(), 1) << "no compiler started";

    // Cutting the file to nothing leaves it newer than its sources, so by time alone it would pass
    // as up to date. Its size is what gives it away.
    QFile package(system64 + "/MyPkg.u");
    ASSERT_TRUE(package.open(QIODevice::ReadWrite) && package.resize(0));
    package.close();
    const Outcome empty = brevlon(command);
    EXPECT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(runs(), 2) << "an empty package is built again";
    EXPECT_EQ(testfiles::readBytes(system64 + "/MyPkg.u"), "package");
}
