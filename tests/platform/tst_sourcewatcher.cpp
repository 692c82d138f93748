/*
 * Checks that a SourceWatcher sends one changed signal for each edit of a package, however the
 * edit reaches the disk, and none for swap files, backups and .git. Each test builds a
 * WatchedPackage, which writes one script and starts the watch, then edits files and compares the
 * spy's count. That count runs on for the package's whole life, so a test with several steps waits
 * for each signal before the next edit; otherwise two edits could melt into one signal.
 */
#include "platform/SourceWatcher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int Generous = 10000; // ms; file notices may come late on a loaded machine

// Replaces an existing target in one step, which QFile::rename() refuses to do.
void renameOver(const QString& from, const QString& to) {
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString());
}

// Writes into the existing file, so the folder's entries stay as they were and only the file
// itself changes.
void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(bytes);
}

// A package's sources, MyPkg/Classes/X.uc, watched from the start.
struct WatchedPackage {
    // The script is written before watch() is called, so that making it is not counted as a
    // change.
    WatchedPackage() {
        testfiles::writeBytes(real("Classes/X.uc"), "class X extends Object;\r\n");
        watcher.watch({QDir::toNativeSeparators(real(""))});
    }

    QString real(const QString& relative) const { return dir.path() + "/MyPkg/" + relative; }
    // Waits for at least this many signals since the start, then demands exactly that number, so
    // both a missing and a surplus signal give false. It returns as soon as the number is reached
    // and does not see one that comes later.
    bool changedTimes(int count) {
        return QTest::qWaitFor([&] { return spy.count() >= count; }, Generous) && spy.count() == count;
    }

    // Members are destroyed in reverse order: the spy and the watcher go before the folder, so its
    // deletion is not watched.
    QTemporaryDir dir;
    platform::SourceWatcher watcher;
    QSignalSpy spy{&watcher, &platform::SourceWatcher::changed};
};

} // namespace

TEST(SourceWatcher, SeesEveryWayAnEditorSavesOrAUserArranges) {
    const struct {
        const char* name;
        void (*change)(const WatchedPackage& package);
    } cases[] = {
        {"WrittenInPlace", [](const WatchedPackage& p) { append(p.real("Classes/X.uc"), "// more\r\n"); }},
        {"NewFileRenamedOverIt",
         [](const WatchedPackage& p) {
             testfiles::writeBytes(p.real("Classes/.X.uc.tmp"), "class X extends Actor;\r\n");
             renameOver(p.real("Classes/.X.uc.tmp"), p.real("Classes/X.uc"));
         }},
        {"OldFileRenamedAwayNewOneWritten",
         [](const WatchedPackage& p) {
             // X.uc is missing for a moment between these two steps, yet together they must give a
             // single signal.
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
    append(package.real("Classes/Sub/Z.uc"), "// more\r\n");
    EXPECT_TRUE(package.changedTimes(5));
}

TEST(SourceWatcher, ABurstOfEditsIsOneChangeAndSwapFilesAndBackupsNone) {
    WatchedPackage package;
    for (const char* name : {"Classes/.X.uc.swp", "Classes/X.uc~", ".git/index"})
        testfiles::writeBytes(package.real(name), "x");
    // That no signal comes can only be shown by waiting a while.
    QTest::qWait(1500);
    EXPECT_EQ(package.spy.count(), 0);
    for (int i = 0; i < 5; ++i)
        append(package.real("Classes/X.uc"), "// more\r\n");
    EXPECT_TRUE(package.changedTimes(1));
    // changedTimes() returned at the first signal; this wait would catch a second one from the
    // same burst.
    QTest::qWait(1500);
    EXPECT_EQ(package.spy.count(), 1);
}
