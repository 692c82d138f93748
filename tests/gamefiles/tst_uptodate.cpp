/*
 * Checks which package of an ordered build list is the first that must be built again, judged by
 * file times. Packages lays out sources, a configuration and two built packages in a temporary
 * folder and sets their ages in minutes, so that nothing is outdated at first. Each table row then
 * changes one thing and names the expected index, 0 for A, 1 for B, or -1 when all are up to date.
 * Ages must be set after the files are written, because writing a file renews its time and adding
 * one renews its folder's.
 */
#include "gamefiles/UpToDate.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using modUCC::firstOutdatedPackage;

namespace {

// Two packages, A and then B, built in that order after their sources and the configuration.
class Packages {
public:
    Packages() {
        for (const char* file : {"src/A/Classes/A1.uc", "src/A/Classes/A2.uc", "src/B/Classes/B1.uc",
                                 "game/System/Game.ini", "game/System/A.u", "game/System/B.u"})
            testfiles::writeBytes(real(file), "x");
        // The Classes folders are aged along with their files, since creating the files has just
        // renewed them. The folders src/A and src/B keep their new times, so an expected -1 also
        // demands that the time of a source root itself does not count.
        for (const char* path : {"src/A/Classes/A1.uc", "src/A/Classes/A2.uc", "src/A/Classes",
                                 "src/B/Classes/B1.uc", "src/B/Classes"})
            age(path, 60);
        // From old to new: sources 60 minutes, configuration 50, A 40, B 30. An age between two of
        // these picks what becomes outdated: a configuration of 35 is newer than A but older than
        // B.
        age("game/System/Game.ini", 50);
        age("game/System/A.u", 40);
        age("game/System/B.u", 30);
    }

    QString real(const QString& relative) const { return m_dir.path() + "/" + relative; }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(real(relative)); }
    // Last written that many minutes ago.
    void age(const QString& relative, int minutes) const {
#ifdef Q_OS_WIN
        // The C++ library cannot set a folder's time on Windows: that takes a handle opened for backup.
        const qint64 msecs = QDateTime::currentMSecsSinceEpoch() - qint64(minutes) * 60000;
        // Time 0 of the Unix clock becomes 11644473600000 * 10000 = 116444736000000000 ticks,
        // which the next line splits into a low and a high half of 32 bits.
        const quint64 ticks = quint64(msecs + 11644473600000LL) * 10000; // since 1601, in 100 ns
        const FILETIME time = {DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32)};
        const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(native(relative).utf16()),
                                        FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        // Leaves age() alone, not the calling test, which goes on marked as failed. The macro also
        // needs age() to return void.
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative.toStdString();
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time)) << relative.toStdString();
        CloseHandle(file);
#else
        const auto now = std::filesystem::file_time_type::clock::now();
        // This overload throws when the path does not exist, so a misspelt name in a case cannot
        // pass unnoticed.
        std::filesystem::last_write_time(QFile::encodeName(real(relative)).toStdString(),
                                         now - std::chrono::minutes(minutes));
#endif
    }
    // The list is in build order, A before B, and the result is an index into it.
    qsizetype firstOutdated(const QString& configuration) const {
        return firstOutdatedPackage(
            {{native("game/System/A.u"), native("src/A")}, {native("game/System/B.u"), native("src/B")}},
            configuration);
    }

    bool valid() const {
        return m_dir.isValid();
    }

private:
    // Deletes the folder with the object, so each Packages starts from its own fresh files.
    QTemporaryDir m_dir;
};

} // namespace

TEST(UpToDate, TheFirstPackageToBuildAgainAndAllAfterIt) {
    const struct {
        const char* name;
        // Runs after the constructor has set all ages, so the times it leaves are the ones
        // compared.
        std::function<void(Packages&)> change;
        qsizetype expected;
    } cases[] = {
        {"NothingChanged", [](Packages&) {}, -1},
        {"SourceOfTheFirstEdited", [](Packages& t) { t.age("src/A/Classes/A2.uc", 10); }, 0},
        {"SourceOfTheSecondEdited", [](Packages& t) { t.age("src/B/Classes/B1.uc", 10); }, 1},
        {"SourceAsOldAsThePackage", [](Packages& t) { t.age("src/B/Classes/B1.uc", 30); }, 1},
        {"FileAdded", [](Packages& t) { testfiles::writeBytes(t.real("src/A/Classes/A3.uc"), "x"); }, 0},
        {"FileDeleted", [](Packages& t) { QFile::remove(t.real("src/B/Classes/B1.uc")); }, 1},
        {"ConfigurationChanged", [](Packages& t) { t.age("game/System/Game.ini", 35); }, 0},
        {"FirstBuiltAloneSince", [](Packages& t) { t.age("game/System/A.u", 20); }, 1},
        {"PackageMissing", [](Packages& t) { QFile::remove(t.real("game/System/B.u")); }, 1},
        {"SourcesMissing", [](Packages& t) { QDir(t.real("src/B")).removeRecursively(); }, 1},
        {"ConfigurationMissing", [](Packages& t) { QFile::remove(t.real("game/System/Game.ini")); }, 0},
        {"VersionControlAndEditorFilesIgnored",
         [](Packages& t) {
             for (const char* file : {"src/A/.git/index", "src/A/Classes/.A1.uc.swp", "src/A/Classes/A1.uc~",
                                      "src/A/Classes/#A1.uc#", "src/A/Classes/.hidden/New.uc"})
                 testfiles::writeBytes(t.real(file), "x");
             // Writing the ignored files renewed the time of Classes, which would count as a
             // change by itself.
             t.age("src/A/Classes", 60);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Packages packages;
        // Ends the whole test, not just this case: without a temporary folder no later case could
        // work either.
        ASSERT_TRUE(packages.valid());
        c.change(packages);
        EXPECT_EQ(packages.firstOutdated(packages.native("game/System/Game.ini")), c.expected);
    }
}

#ifndef Q_OS_WIN
// A link counts by what it names; a linked folder is not entered (its own time counts).
TEST(UpToDate, LinksCountByWhatTheyNameAndLinkedFoldersAreNotEntered) {
    const struct {
        const char* name;
        std::function<void(Packages&)> change;
        qsizetype expected;
    } cases[] = {
        {"LinkToANewerFile",
         [](Packages& t) {
             // Outside both source folders, so it can count only through the link.
             testfiles::writeBytes(t.real("elsewhere/New.uc"), "x");
             QFile::link(t.real("elsewhere/New.uc"), t.real("src/B/Classes/New.uc"));
         },
         1},
        {"LinkToAnOlderFile",
         [](Packages& t) {
             testfiles::writeBytes(t.real("elsewhere/Old.uc"), "x");
             t.age("elsewhere/Old.uc", 60);
             QFile::link(t.real("elsewhere/Old.uc"), t.real("src/B/Classes/Old.uc"));
         },
         -1},
        {"LinkedFolderWithNewerFiles",
         [](Packages& t) {
             testfiles::writeBytes(t.real("elsewhere/Lib/New.uc"), "x");
             // The folder looks old while New.uc in it is new, so -1 comes out only if the folder
             // is not entered.
             t.age("elsewhere/Lib", 60);
             QFile::link(t.real("elsewhere/Lib"), t.real("src/B/Classes/Lib"));
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Packages packages;
        c.change(packages);
        // Making the link renewed the folder's time, which would give 1 in all three cases and
        // hide what the link itself does.
        packages.age("src/B/Classes", 60);
        EXPECT_EQ(packages.firstOutdated(packages.native("game/System/Game.ini")), c.expected);
    }
}
#endif

TEST(UpToDate, WithoutAConfigurationOnlyTheSourcesCount) {
    Packages packages;
    // Now newer than both packages: with the configuration named the answer is 0, without it the
    // same files give -1.
    packages.age("game/System/Game.ini", 0);
    EXPECT_EQ(packages.firstOutdated(QString()), -1);
    EXPECT_EQ(packages.firstOutdated(packages.native("game/System/Game.ini")), 0);
    EXPECT_EQ(firstOutdatedPackage({}, QString()), -1);
}
