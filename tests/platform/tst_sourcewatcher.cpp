/*
 * Changes real files below a watched temporary folder and counts the changed signals that
 * SourceWatcher sends for them. WatchedPackage writes a first script, starts the watch and holds
 * the spies; a test then alters files and waits for a total count. The counts run from the start
 * of the watch, so every step in a test builds on the one before. Notices arrive through the event
 * loop, which runs only inside the waits, so edits made without a wait between them reach the
 * watcher as a burst.
 */
#include "platform/FolderNotices.h"
#include "platform/SourceWatcher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An upper bound only: the waits return as soon as the count is reached, so a passing test does
// not spend it.
constexpr int Generous = 10000; // ms; file notices may come late on a loaded machine

// std::filesystem::rename() replaces a file that is already there, as editors rely on, where
// QFile::rename() would refuse. It throws when it fails, which fails the test.
void renameOver(const QString& from, const QString& to) {
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString());
}

// Makes the file if it is missing, but not its folder. The file is closed on return, so the bytes
// are written before the caller waits.
void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}

// A package's sources, MyPkg/Classes/X.uc (or those in another folder of the temporary one),
// watched from the start.
struct WatchedPackage {
    // The script and whatever "before" writes are there before watch() is called, so they belong
    // to the starting state and count as no change.
    explicit WatchedPackage(const QString& folder = "MyPkg", qsizetype mostFolderWatches = -1,
                            const std::function<void(const WatchedPackage&)>& before = {})
        : sources(folder), watcher(nullptr, 300, mostFolderWatches) {
        testfiles::writeBytes(real("Classes/X.uc"), "class X extends Object;\r\n");
        if (before)
            before(*this);
        watcher.watch({QDir::toNativeSeparators(real(""))});
    }

    QString real(const QString& relative) const { return dir.path() + "/" + sources + "/" + relative; }
    // Waits until there are at least that many changes in all, then demands exactly that many:
    // with 3 signals changedTimes(2) fails. It returns at once when the count fits, so a signal
    // sent later shows only in the next check.
    bool changedTimes(int count) {
        return QTest::qWaitFor([&] { return spy.count() >= count; }, Generous) && spy.count() == count;
    }
    // No further change within a while.
    bool stillChangedTimes(int count) {
        // qWait() keeps the event loop running, so late notices are delivered and can be counted.
        // A plain sleep would hide them.
        QTest::qWait(1500);
        return spy.count() == count;
    }

    QTemporaryDir dir;
    QString sources;
    platform::SourceWatcher watcher;
    // The spies come after the watcher because they connect to it, and they are connected before
    // the constructor's body calls watch(). A limit reached while the watch is being set up is
    // therefore caught.
    QSignalSpy spy{&watcher, &platform::SourceWatcher::changed};
    QSignalSpy limitSaid{&watcher, &platform::SourceWatcher::watchLimitReached};
};

} // namespace

// Each way of saving may cause several notices, such as a file made and then renamed, but has to
// end in one change.
TEST(SourceWatcher, SeesEveryWayAnEditorSavesOrAUserArranges) {
    const struct {
        const char* name;
        void (*change)(const WatchedPackage& package);
    } cases[] = {
        {"WrittenInPlace", [](const WatchedPackage& p) { append(p.real("Classes/X.uc"), "// more\r\n"); }},
        {"NewFileRenamedOverIt",
         [](const WatchedPackage& p) {
             // The temporary file and the rename happen without a wait between them, so together
             // they count as one change.
             testfiles::writeBytes(p.real("Classes/.X.uc.tmp"), "class X extends Actor;\r\n");
             renameOver(p.real("Classes/.X.uc.tmp"), p.real("Classes/X.uc"));
         }},
        {"OldFileRenamedAwayNewOneWritten",
         [](const WatchedPackage& p) {
             // The watched file moves away under a backup's name and a different file takes its
             // place, so the name has to be followed and not the file.
             renameOver(p.real("Classes/X.uc"), p.real("Classes/X.uc~"));
             testfiles::writeBytes(p.real("Classes/X.uc"), "class X extends Actor;\r\n");
         }},
        {"NewFile", [](const WatchedPackage& p) { testfiles::writeBytes(p.real("Classes/Y.uc"), "y"); }},
        {"Deleted", [](const WatchedPackage& p) { QFile::remove(p.real("Classes/X.uc")); }},
        {"FolderMade", [](const WatchedPackage& p) { QDir().mkpath(p.real("Textures")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedPackage package;
        c.change(package);
        EXPECT_TRUE(package.changedTimes(1)) << package.spy.count();
    }
}

// Each step waits for its own change before the next one, so the totals rise from 1 to 5 and a
// missed or doubled signal shows at the step that caused it.
TEST(SourceWatcher, FilesOfAFolderMadeAfterTheStartAreWatchedToo) {
    WatchedPackage package;
    QDir().mkpath(package.real("Classes/Sub"));
    ASSERT_TRUE(package.changedTimes(1));
    testfiles::writeBytes(package.real("Classes/Sub/Z.uc"), "z");
    ASSERT_TRUE(package.changedTimes(2));
    append(package.real("Classes/Sub/Z.uc"), "// more\r\n");
    ASSERT_TRUE(package.changedTimes(3));
    // A file replaced through a rename is watched under its name again
    testfiles::writeBytes(package.real("Classes/Sub/.Z.uc.tmp"), "zz");
    renameOver(package.real("Classes/Sub/.Z.uc.tmp"), package.real("Classes/Sub/Z.uc"));
    ASSERT_TRUE(package.changedTimes(4));
    // Writes to the file that took the name over. A watch still tied to the replaced one would
    // miss this.
    append(package.real("Classes/Sub/Z.uc"), "// more\r\n");
    EXPECT_TRUE(package.changedTimes(5));
}

TEST(SourceWatcher, ABurstOfEditsIsOneChangeAndSwapFilesAndBackupsNone) {
    WatchedPackage package;
    for (const char* name : {"Classes/.X.uc.swp", "Classes/X.uc~", ".git/index"})
        testfiles::writeBytes(package.real(name), "x");
    // Absence can only be shown by waiting. Without this pause the count would be 0 simply because
    // no notice had been delivered yet.
    QTest::qWait(1500);
    EXPECT_EQ(package.spy.count(), 0);
    // No event loop runs between the five writes, so they reach the watcher together.
    for (int i = 0; i < 5; ++i)
        append(package.real("Classes/X.uc"), "// more\r\n");
    EXPECT_TRUE(package.changedTimes(1));
    // changedTimes() returns at the first signal; the further wait shows that the burst brings no
    // second one.
    QTest::qWait(1500);
    EXPECT_EQ(package.spy.count(), 1);
}

// Four totals in each case: 1 for the removal, 2 for the return, 3 for an edit and 4 for a new
// subfolder. The last two show that the returned folder is really watched, its files and its new
// folders alike.
TEST(SourceWatcher, SourcesRemovedAndMadeAgainAreWatchedAgain) {
    const struct {
        const char* name;
        const char* sources;
        void (*remove)(const WatchedPackage& package);
        void (*makeAgain)(const WatchedPackage& package);
    } cases[] = {
        {"RemovedAndMadeAgain", "MyPkg",
         [](const WatchedPackage& p) { QDir(p.real("")).removeRecursively(); },
         [](const WatchedPackage& p) { testfiles::writeBytes(p.real("Classes/X.uc"), "class X;\r\n"); }},
        {"RenamedAwayAndAnotherRenamedInto", "MyPkg",
         [](const WatchedPackage& p) { renameOver(p.real(""), p.dir.path() + "/MyPkg.old"); },
         [](const WatchedPackage& p) {
             testfiles::writeBytes(p.dir.path() + "/MyPkg.new/Classes/X.uc", "class X;\r\n");
             // The folder arrives with its script already inside, so there may be no separate
             // notice for Classes or X.uc.
             renameOver(p.dir.path() + "/MyPkg.new", p.real(""));
         }},
        {"TheFolderAboveRemovedToo", "src/MyPkg",
         [](const WatchedPackage& p) { QDir(p.dir.path() + "/src").removeRecursively(); },
         [](const WatchedPackage& p) {
             // The watched folder's parent is gone too, so the watcher has to notice first src and
             // then MyPkg in it.
             QDir().mkpath(p.dir.path() + "/src");
             QTest::qWait(500); // one folder at a time, each noticed alone
             testfiles::writeBytes(p.real("Classes/X.uc"), "class X;\r\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedPackage package(c.sources);
        c.remove(package);
        ASSERT_TRUE(package.changedTimes(1)) << package.spy.count();
        c.makeAgain(package);
        ASSERT_TRUE(package.changedTimes(2)) << package.spy.count();
        append(package.real("Classes/X.uc"), "// more\r\n");
        ASSERT_TRUE(package.changedTimes(3)) << package.spy.count();
        testfiles::writeBytes(package.real("Classes/Sub/Y.uc"), "class Y;\r\n");
        ASSERT_TRUE(package.changedTimes(4)) << package.spy.count();
        // What was renamed away is no longer watched
        if (QFileInfo::exists(package.dir.path() + "/MyPkg.old/Classes/X.uc")) {
            // Only the renaming case leaves this file. The old folder still exists under its new
            // name, and a watch that moved along with it would report this edit.
            append(package.dir.path() + "/MyPkg.old/Classes/X.uc", "// more\r\n");
            EXPECT_TRUE(package.stillChangedTimes(4)) << package.spy.count();
        }
    }
}

TEST(SourceWatcher, FoldersBeyondTheLimitOnWatchesAreReadInsteadAndTheLimitIsSaidOnce) {
    // Where one watch covers a tree, the sources' own folder lies beyond a limit of none; elsewhere
    // Classes lies beyond a limit of one, the sources' folder watched
    const qsizetype most = platform::FolderNotices::treesAtOnce() ? 0 : 1;
    WatchedPackage package("MyPkg", most);
    // Counted straight after the constructor, so the limit has to be reported while the watch is
    // being set up.
    ASSERT_EQ(package.limitSaid.count(), 1);
    EXPECT_TRUE(package.limitSaid.at(0).at(0).toString().contains(platform::FolderNotices::limitSetting()));
    EXPECT_EQ(package.limitSaid.at(0).at(1).toString(), platform::FolderNotices::raiseLimitCommand());
    QDir().mkpath(package.real("Classes/Sub"));
    ASSERT_TRUE(package.changedTimes(1)) << package.spy.count();
    // The first Y.uc is made by the append and the second is an edit of it. X.uc was there from
    // the start, and Z.uc is new in the sources' own folder.
    for (const char* file : {"Classes/Sub/Y.uc", "Classes/Sub/Y.uc", "Classes/X.uc", "Z.uc"}) {
        SCOPED_TRACE(file);
        const int before = package.spy.count();
        append(package.real(file), "// more\r\n");
        ASSERT_TRUE(package.changedTimes(before + 1)) << package.spy.count();
    }
    // Classes/Sub was made beyond the limit as well, and still the message is not repeated.
    EXPECT_EQ(package.limitSaid.count(), 1);
}

// The table sets a compiler's run against an edit by hand: the same header counts outside a run
// and not within one, while a script counts even during a run.
TEST(SourceWatcher, WhatTheCompilerWritesIntoIncDuringARunIsNoChange) {
    const auto withHeader = [](const WatchedPackage& p) {
        testfiles::writeBytes(p.real("Inc/MyPkgClasses.h"), "// generated\n");
    };
    const struct {
        const char* name;
        // A std::function, so that it can be left empty for the case where Inc does not exist yet.
        std::function<void(const WatchedPackage&)> before;
        void (*change)(const WatchedPackage& package);
        bool inARun;
        int changes;
    } cases[] = {
        {"HeaderRewrittenNoticedDuringTheRun", withHeader,
         [](const WatchedPackage& p) {
             testfiles::writeBytes(p.real("Inc/MyPkgClasses.h"), "// generated again\n");
             // Lets the notices arrive before runEnded(). The next case returns without a wait, so
             // its notices are delivered only after the run has ended and must still be put down
             // to it.
             QTest::qWait(1000);
         },
         true, 0},
        {"HeaderRewrittenNoticedOnceTheRunEnded", withHeader,
         [](const WatchedPackage& p) { testfiles::writeBytes(p.real("Inc/MyPkgClasses.h"), "// again\n"); },
         true, 0},
        {"FolderAndHeaderMade",
         {},
         [](const WatchedPackage& p) { testfiles::writeBytes(p.real("Inc/MyPkgClasses.h"), "// new\n"); },
         true,
         0},
        {"ScriptEditedDuringTheRun", withHeader,
         [](const WatchedPackage& p) {
             // Header and script change in the same run. The script's edit has to get through, and
             // the header's adds no second change.
             testfiles::writeBytes(p.real("Inc/MyPkgClasses.h"), "// generated again\n");
             append(p.real("Classes/X.uc"), "// more\r\n");
         },
         true, 1},
        {"HeaderEditedOutsideARun", withHeader,
         [](const WatchedPackage& p) { append(p.real("Inc/MyPkgClasses.h"), "// by hand\n"); }, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedPackage package("MyPkg", -1, c.before);
        if (c.inARun)
            package.watcher.runStarted();
        c.change(package);
        if (c.inARun)
            package.watcher.runEnded();
        // For 0 the full pause is needed, since changedTimes(0) would be true at once and prove
        // nothing.
        EXPECT_TRUE(c.changes == 0 ? package.stillChangedTimes(0) : package.changedTimes(c.changes))
            << package.spy.count();
    }
}

// More notices than the system keeps (inotify's queue, ReadDirectoryChangesW's buffer): the
// sources are read again, and a folder whose making was among the lost notices is watched too.
TEST(SourceWatcher, NoticesLostInABurstAreMadeUpFor) {
    WatchedPackage package;
    // The writes follow each other without the event loop running, so notices pile up faster than
    // they are taken.
    for (int i = 0; i < 10000; ++i)
        testfiles::writeBytes(package.real(QStringLiteral("Classes/M%1.uc").arg(i)), "x");
    // Made last, when earlier notices may already have filled the queue, so the making of Sub can
    // be among those lost.
    testfiles::writeBytes(package.real("Classes/Sub/Y.uc"), "class Y;\r\n");
    ASSERT_TRUE(package.changedTimes(1)) << package.spy.count();
    // Shows that the new reading also set up a watch for Sub: had it only reported a change, this
    // edit would go unseen.
    append(package.real("Classes/Sub/Y.uc"), "// more\r\n");
    EXPECT_TRUE(package.changedTimes(2)) << package.spy.count();
}
