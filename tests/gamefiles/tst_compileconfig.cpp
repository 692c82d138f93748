/*
 * Runs PrepareCompileConfig on real files in temporary folders. The call reads a game's
 * configuration, looks for the EditPackages entries, and if a package is missing writes a copy
 * named brevlon.ini with the package added after the last entry it found; the result names the
 * configuration to use. If there is nothing to add, or no entry to add it after, nothing is
 * written and the source's name comes back. The tests compare whole files byte by byte, and also
 * check that failures keep an earlier copy and that links laid by other users are refused.
 */
#include "gamefiles/CompileConfig.h"
#include "gamefiles/SampleConfig.h"
#include "platform/TextCodec.h"
#include "support/FullDisk.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using modUCC::CompileConfigResult;
using modUCC::PrepareCompileConfig;
using testfiles::crlfLines;
using testfiles::readBytes;
using testfiles::writeBytes;

namespace {

// A game folder with its System folder; the writer is called as the compile command calls it,
// with the normalised game directory followed by "system\".
class CompileConfigTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, so the tests can count on the System
    // folder being there.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(systemReal()));
    }
    // Runs before m_dir is destroyed, which could not delete the contents of a folder still marked
    // read-only. The newest change comes first in the list, so a folder closed after a file inside
    // it is opened again before that file is touched.
    void TearDown() override {
        for (const QString& path : m_restore)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The folder on disk is "System", while the text handed to the writer says "system" with
    // backslashes. On a file system that tells case apart, the call succeeds only if it finds the
    // real folder from that text.
    QString systemReal() const { return m_dir.path() + "/System"; }
    QString systemText() const { return QDir::toNativeSeparators(m_dir.path()) + "\\system\\"; }
    QString outputReal() const { return systemReal() + "/brevlon.ini"; }
    bool outputExists() const { return QFileInfo::exists(outputReal()); }

    // Writes the source afresh on each call, but leaves any brevlon.ini from an earlier call in
    // place. The file is created as UT2004.ini and asked for as ut2004.ini, so a result of
    // "ut2004.ini" is the name as passed in, not the one on disk.
    CompileConfigResult prepare(const QByteArray& source, const QString& baseName) {
        writeBytes(systemReal() + "/UT2004.ini", source);
        return PrepareCompileConfig(systemText(), "ut2004.ini", baseName);
    }
    // keep is the full set of permissions the path is left with, not the set taken away. The path
    // is noted before the change, so it is restored even if the change fails.
    void removeWriteMark(const QString& path, QFile::Permissions keep) {
        m_restore.prepend(path);
        ASSERT_TRUE(QFile::setPermissions(path, keep));
    }
    // Hidden entries are included so that a temporary file left behind would show. Sorting by name
    // puts capitals first, hence UT2004.ini before brevlon.ini.
    QStringList systemEntries() const {
        return QDir(systemReal())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
    QStringList m_restore;
};

} // namespace

TEST_F(CompileConfigTest, InsertsTheEntryAfterTheLastOneAsInTheExample) {
    const QByteArray source = crlfLines({"[A]", "EditPackages=Core", "EditPackages=Engine", "[B]"});
    // 5 + 19 + 21 + 5 bytes, which also confirms that crlfLines ends the last line with CR LF.
    ASSERT_EQ(source.size(), 50);
    const CompileConfigResult result = prepare(source, "MyPkg");
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_EQ(result.configName, "brevlon.ini");
    const QByteArray expected = "[A]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n"
                                "EditPackages=MyPkg\r\n\r\n[B]\r\n\r\n";
    // The 50 bytes of the source, 22 for the entry with a CR LF before and after it, and 2 for the
    // CR LF added at the end of the file. The entry goes in ahead of the line end that Engine
    // already had, which is why a blank line follows MyPkg.
    EXPECT_EQ(expected.size(), 74);
    EXPECT_EQ(readBytes(outputReal()), expected);
    EXPECT_EQ(readBytes(systemReal() + "/UT2004.ini"), source);
    EXPECT_EQ(systemEntries(), (QStringList{"UT2004.ini", "brevlon.ini"}));
}

// Each row gives one source and one name, and either the exact copy expected or no copy at all.
TEST_F(CompileConfigTest, WritesOrNotAsTheEntriesSay) {
    struct Case {
        const char* label;
        QByteArray source;
        QString baseName;
        QByteArray output; // empty: nothing is written and the source name comes back
    };
    // An entry counts only if a LF follows it somewhere, so one at the very end of the file
    // without a line end neither matches nor places the insertion. Commented entries do not match
    // a name but still move the insertion point. The line end of the last counted entry decides
    // both the inserted line ends and the final one: after "Engine\r\n" they are CR LF even if the
    // other lines end with LF.
    const Case cases[] = {
        {"already listed", crlfLines({"[A]", "EditPackages=Core", "EditPackages=MyPkg", "[B]"}), "MyPkg", {}},
        {"listed before other entries: the scan stops at the match",
         crlfLines({"EditPackages=MyPkg", "EditPackages=Core"}),
         "MyPkg",
         {}},
        {"commented and other case do not count",
         crlfLines({"EditPackages=Core", ";EditPackages=MyPkg", "EditPackages=mypkg", "[B]"}), "MyPkg",
         crlfLines({"EditPackages=Core", ";EditPackages=MyPkg", "EditPackages=mypkg", "EditPackages=MyPkg",
                    "", "[B]", ""})},
        {"a trailing blank is no match", crlfLines({"EditPackages=MyPkg "}), "MyPkg",
         crlfLines({"EditPackages=MyPkg ", "EditPackages=MyPkg", "", ""})},
        {"a commented last entry still places the insertion",
         crlfLines({"EditPackages=Core", "//EditPackages=Old", "[B]"}), "MyPkg",
         crlfLines({"EditPackages=Core", "//EditPackages=Old", "EditPackages=MyPkg", "", "[B]", ""})},
        {"last entry without a line end is skipped", "EditPackages=Core\r\n[B]\r\nEditPackages=MyPkg",
         "MyPkg", "EditPackages=Core\r\nEditPackages=MyPkg\r\n\r\n[B]\r\nEditPackages=MyPkg\r\n"},
        {"single entry without a line end", "[A]\r\nEditPackages=Core", "MyPkg", {}},
        {"no entries", crlfLines({"[A]", "Key=Value"}), "MyPkg", {}},
        {"LF line ends: the inserted line and the final one end with LF too",
         "[A]\nEditPackages=Core\nEditPackages=Engine\n[B]\n", "MyPkg",
         "[A]\nEditPackages=Core\nEditPackages=Engine\nEditPackages=MyPkg\n\n[B]\n\n"},
        {"LF line ends, already listed", "[A]\nEditPackages=MyPkg\nEditPackages=Core\n", "MyPkg", {}},
        {"LF line ends, last entry without one", "EditPackages=Core\nEditPackages=Engine", "MyPkg",
         "EditPackages=Core\nEditPackages=MyPkg\n\nEditPackages=Engine\n"},
        {"a CR LF entry after LF ones", "EditPackages=Core\nEditPackages=Engine\r\n[B]\n", "MyPkg",
         "EditPackages=Core\nEditPackages=Engine\r\nEditPackages=MyPkg\r\n\r\n[B]\n\r\n"},
        {"an LF entry after CR LF ones", "EditPackages=Core\r\nEditPackages=Engine\n[B]\r\n", "MyPkg",
         "EditPackages=Core\r\nEditPackages=Engine\nEditPackages=MyPkg\n\n[B]\r\n\n"},
        {"a lone CR ends no line", "EditPackages=Core\rEditPackages=Engine\r\n", "MyPkg",
         "EditPackages=Core\rEditPackages=Engine\r\nEditPackages=MyPkg\r\n\r\n\r\n"},
        {"empty file", "", "MyPkg", {}},
        {"two sections: after the second section's last entry",
         crlfLines({"[Editor.EditorEngine]", "EditPackages=Core", "EditPackages=Engine", "",
                    "[UnrealEd.UnrealEdEngine]", "EditPackages=Core", "EditPackages=UnrealEd", "",
                    "[Engine.GameInfo]"}),
         "MyPkg",
         crlfLines({"[Editor.EditorEngine]", "EditPackages=Core", "EditPackages=Engine", "",
                    "[UnrealEd.UnrealEdEngine]", "EditPackages=Core", "EditPackages=UnrealEd",
                    "EditPackages=MyPkg", "", "", "[Engine.GameInfo]", ""})},
        {"source without a final line break", "EditPackages=Core\r\n[B]", "MyPkg",
         "EditPackages=Core\r\nEditPackages=MyPkg\r\n\r\n[B]\r\n"},
        {"empty name matches an empty entry", crlfLines({"EditPackages=Core", "EditPackages="}), "", {}},
        {"empty name inserted", crlfLines({"EditPackages=Core"}), "",
         crlfLines({"EditPackages=Core", "EditPackages=", "", ""})},
        {"the entry of a line with two keys", crlfLines({"EditPackages=AEditPackages=MyPkg"}), "MyPkg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the copy from the row before would make outputExists() true in a row that
        // must write nothing.
        QFile::remove(outputReal());
        const CompileConfigResult result = prepare(c.source, c.baseName);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        // An empty output cannot be mistaken for an expected empty file, because a written copy
        // has at least the new entry in it.
        if (c.output.isEmpty()) {
            EXPECT_EQ(result.configName, "ut2004.ini");
            EXPECT_FALSE(outputExists());
        } else {
            EXPECT_EQ(result.configName, "brevlon.ini");
            EXPECT_EQ(readBytes(outputReal()), c.output);
        }
        // The source must stay as it was, whether or not a copy was made.
        EXPECT_EQ(readBytes(systemReal() + "/UT2004.ini"), c.source);
    }
}

// The list form of the call adds all the missing names in one block: Z and A follow B directly,
// with a single blank line after them and one more line end at the end of the file.
TEST_F(CompileConfigTest, SeveralPackagesEachMissingOneAfterTheLastEntryInTheirOrder) {
    const QByteArray source = crlfLines({"[A]", "EditPackages=Core", "EditPackages=B", "[C]"});
    const struct {
        const char* label;
        QStringList baseNames;
        QByteArray output; // empty: nothing is written
    } cases[] = {
        {"both missing, in the given order",
         {"Z", "A"},
         crlfLines({"[A]", "EditPackages=Core", "EditPackages=B", "EditPackages=Z", "EditPackages=A", "",
                    "[C]", ""})},
        {"one listed already",
         {"A", "B", "C"},
         crlfLines({"[A]", "EditPackages=Core", "EditPackages=B", "EditPackages=A", "EditPackages=C", "",
                    "[C]", ""})},
        {"all listed", {"B", "Core"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(outputReal());
        writeBytes(systemReal() + "/UT2004.ini", source);
        const CompileConfigResult result = PrepareCompileConfig(systemText(), "ut2004.ini", c.baseNames);
        ASSERT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_EQ(result.configName, c.output.isEmpty() ? "ut2004.ini" : "brevlon.ini");
        // Stands in an empty array for a missing file, so one comparison covers both the rows with
        // a copy and the row without.
        EXPECT_EQ(outputExists() ? readBytes(outputReal()) : QByteArray(), c.output);
    }
}

TEST_F(CompileConfigTest, LooksAtTheFirst999KeysOnly) {
    QByteArray source = "[Editor.EditorEngine]\r\n";
    for (int i = 1; i <= 1000; ++i)
        source += "EditPackages=P" + QByteArray::number(i) + "\r\n";
    source += "[B]\r\n";

    // P999 is the last key looked at, so it is still found and no copy is made.
    EXPECT_EQ(prepare(source, "P999").configName, "ut2004.ini");
    EXPECT_FALSE(outputExists());

    // P1000 is in the source, but beyond the limit. It is therefore taken as missing and added a
    // second time, after P999, the last entry the scan saw, rather than after the last in the
    // file.
    const CompileConfigResult result = prepare(source, "P1000");
    EXPECT_EQ(result.configName, "brevlon.ini");
    QByteArray expected = source;
    // "EditPackages=P999" is 13 + 4 = 17 characters, so this is the position of the CR LF that
    // ends its line.
    const qsizetype afterP999 = source.indexOf("EditPackages=P999\r\n") + 17;
    expected.insert(afterP999, "\r\nEditPackages=P1000\r\n");
    expected += "\r\n";
    EXPECT_EQ(readBytes(outputReal()), expected);
}

TEST_F(CompileConfigTest, KeepsEveryByteOfTheSource) {
    static const char awkwardBytes[] = "caf\xe9 \x80\xff\0nul\rlone CR\nlone LF\n";
    // The length is given because the bytes hold a NUL, at which a plain C string would end; the 1
    // taken off is the literal's own terminator.
    const QByteArray awkward(awkwardBytes, sizeof awkwardBytes - 1);
    // Puts the bytes in a comment, on a line of their own, in an entry's name and at the end of
    // the file, so that each stretch of the copy has to carry them over.
    const QByteArray source = "; " + awkward + "\r\n[Editor.EditorEngine]\r\nEditPackages=Core\r\n" +
                              awkward + "\r\nEditPackages=" + awkward + "\r\n" + awkward;
    ASSERT_TRUE(prepare(source, "MyPkg").ok());
    // The last entry's line ends at the lone LF inside its name.
    const qsizetype lineEnd = source.indexOf('\n', source.lastIndexOf("EditPackages="));
    // Confirms that the last entry's line ends with a bare LF. The insertion and the final line
    // end expected below are therefore LF, although the file's other entry ends with CR LF.
    ASSERT_NE(source.at(lineEnd - 1), '\r');
    QByteArray expected = source;
    expected.insert(lineEnd, "\nEditPackages=MyPkg\n");
    expected += "\n";
    EXPECT_EQ(readBytes(outputReal()), expected);
}

TEST_F(CompileConfigTest, EncodesThePackageNameInTheGameCodePage) {
    const QString name = QString::fromUtf8("Caf\xc3\xa9Pkg");
    bool ok = false;
    // The expected bytes come from the same conversion the game text uses, so the test also holds
    // on a system with another code page, provided it has the character.
    const QByteArray encoded = platform::toGameText(name, &ok);
    ASSERT_TRUE(ok);
#ifndef Q_OS_WIN
    EXPECT_EQ(encoded, "Caf\xe9Pkg");
#endif
    ASSERT_TRUE(prepare(crlfLines({"EditPackages=Core"}), name).ok());
    EXPECT_EQ(readBytes(outputReal()), "EditPackages=Core\r\nEditPackages=" + encoded + "\r\n\r\n\r\n");

    QFile::remove(outputReal());
    // The comparison must work on encoded names too: the entry already there in the code page's
    // bytes counts as listed. The copy was removed first so that the next check speaks for this
    // call alone.
    EXPECT_EQ(prepare("EditPackages=" + encoded + "\r\n", name).configName, "ut2004.ini");
    EXPECT_FALSE(outputExists());
}

TEST_F(CompileConfigTest, RefusesANameTheCodePageCannotHold) {
    const QString name = QString::fromUtf8("Pkg\xe6\x97\xa5\xd0\x96");
    // Each character the code page lacks turns into a question mark. If the code page holds either
    // of the two, the result differs and there is nothing to refuse.
    if (platform::toGameText(name) != "Pkg??")
        GTEST_SKIP() << "this system's code page holds the name";
    const QByteArray earlier = "from an earlier compile\r\n";
    // An earlier copy is laid down to show that the refusal comes before anything is written over
    // it.
    writeBytes(outputReal(), earlier);
    const CompileConfigResult result = prepare(crlfLines({"EditPackages=Core"}), name);
    EXPECT_EQ(result.failure, CompileConfigResult::Failure::PackageName);
    EXPECT_TRUE(result.configName.isEmpty());
    EXPECT_EQ(result.reason, "The package name \"" + name + "\" cannot be written in the game's code page (" +
                                 platform::gameCodePageName() + ").");
    EXPECT_EQ(readBytes(outputReal()), earlier);
}

TEST_F(CompileConfigTest, HandlesARealisticConfiguration) {
    const QByteArray source = sampleconfig::ut2004Config();
    ASSERT_EQ(prepare(source, "LumpysRPG").configName, "ut2004.ini");
    // The sample lists this name on a line ended by CR CR LF, so the entry reads "JumpAnywhere\r"
    // and does not match; the package is added as missing.
    ASSERT_EQ(prepare(source, "JumpAnywhere").configName, "brevlon.ini");
    QByteArray expected = source;
    // The commented UWeb entry is the last in the file, so it places the insertion. ";
    // EditPackages=UWeb" is 2 + 13 + 4 = 19 characters, which leads to the end of its text.
    expected.insert(source.indexOf("; EditPackages=UWeb") + 19, "\r\nEditPackages=JumpAnywhere\r\n");
    expected += "\r\n";
    EXPECT_EQ(readBytes(outputReal()), expected);
}

// Positions are not limited to 16 bits: a large file is scanned and copied whole.
TEST_F(CompileConfigTest, CopiesLargeConfigurationsWhole) {
    QByteArray source = "[Engine.Engine]\r\n";
    while (source.size() < 60000)
        source += "SomeSetting=A value that pads the configuration out\r\n";
    source += "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n";
    // The position just before the CR LF that ends the Engine entry, where the new line goes in.
    const qsizetype insertion = source.size() - 2;
    while (source.size() < 120000)
        source += "OtherSetting=More of the configuration after the list\r\n";
    // 32767 is the largest signed 16-bit value. The loops put the insertion near 60000 and the end
    // of the file past 120000, so the file size also exceeds an unsigned 16-bit value.
    ASSERT_GT(insertion, 32767);

    ASSERT_EQ(prepare(source, "MyPkg").configName, "brevlon.ini");
    QByteArray expected = source;
    expected.insert(insertion, "\r\nEditPackages=MyPkg\r\n");
    expected += "\r\n";
    EXPECT_EQ(readBytes(outputReal()), expected);
    // The match itself also lies beyond that limit here, as Engine is the last entry.
    EXPECT_EQ(prepare(source, "Engine").configName, "ut2004.ini");
}

TEST_F(CompileConfigTest, SameCallTwiceGivesTheSameFile) {
    const QByteArray source = sampleconfig::ut2004Config();
    ASSERT_EQ(prepare(source, "MyPkg").configName, "brevlon.ini");
    const QByteArray first = readBytes(outputReal());
    // The second call finds the first one's brevlon.ini in place and must replace it, not add to
    // it.
    ASSERT_EQ(prepare(source, "MyPkg").configName, "brevlon.ini");
    EXPECT_EQ(readBytes(outputReal()), first);
    EXPECT_EQ(systemEntries(), (QStringList{"UT2004.ini", "brevlon.ini"}));
}

TEST_F(CompileConfigTest, NothingToWriteLeavesAnEarlierCopyAlone) {
    writeBytes(outputReal(), "from an earlier compile\r\n");
    EXPECT_EQ(prepare(crlfLines({"EditPackages=MyPkg"}), "MyPkg").configName, "ut2004.ini");
    // No entries at all is not a failure: the compile goes on with the source configuration.
    EXPECT_EQ(prepare(crlfLines({"[A]"}), "MyPkg").configName, "ut2004.ini");
    EXPECT_EQ(readBytes(outputReal()), "from an earlier compile\r\n");
}

TEST_F(CompileConfigTest, FailsNamingTheFileAndTheReason) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder and has no permission bits that make a "
                    "file unreadable";
#endif
    const QByteArray source = crlfLines({"EditPackages=Core"});
    const QByteArray earlier = "from an earlier compile\r\n";
    struct Case {
        const char* label;
        // Runs after System has been rebuilt with a good UT2004.ini, so it sets up only the one
        // thing that is to go wrong.
        std::function<void()> arrange;
        QString sourceName;
        CompileConfigResult::Failure failure;
        QString failedFile; // the real file the failure names
    };
    // The names asked for are in lower case, but the failure must give the file as it is spelt on
    // disk: folder.ini is reported as Folder.ini.
    const Case cases[] = {
        {"missing source", [] {}, "missing.ini", CompileConfigResult::Failure::ReadSource,
         systemReal() + "/missing.ini"},
        {"source is a folder", [&] { QDir().mkpath(systemReal() + "/Folder.ini"); }, "folder.ini",
         CompileConfigResult::Failure::ReadSource, systemReal() + "/Folder.ini"},
        {"source may not be read", [&] { removeWriteMark(systemReal() + "/UT2004.ini", QFile::WriteOwner); },
         "ut2004.ini", CompileConfigResult::Failure::ReadSource, systemReal() + "/UT2004.ini"},
        {"read-only brevlon.ini",
         [&] {
             // The earlier copy has to be written before its write permission is taken away.
             writeBytes(outputReal(), earlier);
             removeWriteMark(outputReal(), QFile::ReadOwner | QFile::ReadOther);
         },
         "ut2004.ini", CompileConfigResult::Failure::WriteOutput, outputReal()},
        {"read-only System folder",
         [&] {
             writeBytes(outputReal(), earlier);
             // brevlon.ini keeps its own write permission here. A folder that lets no entry be
             // created or renamed is enough for the call to fail.
             removeWriteMark(systemReal(), QFile::ReadOwner | QFile::ExeOwner);
         },
         "ut2004.ini", CompileConfigResult::Failure::WriteOutput, outputReal()},
        {"brevlon.ini is a folder", [&] { QDir().mkpath(outputReal()); }, "ut2004.ini",
         CompileConfigResult::Failure::WriteOutput, outputReal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the row before left, such as a folder named brevlon.ini, which would
        // otherwise decide this row too.
        QDir(systemReal()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(systemReal()));
        writeBytes(systemReal() + "/UT2004.ini", source);
        c.arrange();
        // False when brevlon.ini is a folder or absent, as there are no earlier contents to
        // compare then.
        const bool earlierThere = QFileInfo(outputReal()).isFile();
        // Listed after arrange, so that the comparison below shows only what the call itself added
        // or removed.
        const QStringList before = systemEntries();

        const CompileConfigResult result = PrepareCompileConfig(systemText(), c.sourceName, "MyPkg");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.path, QDir::toNativeSeparators(QFileInfo(c.failedFile).absoluteFilePath()));
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(systemEntries(), before);
        EXPECT_EQ(readBytes(systemReal() + "/UT2004.ini"), source);
        if (earlierThere) {
            EXPECT_EQ(readBytes(outputReal()), earlier);
        }

        // Must happen before the next row, whose removeRecursively could not empty a read-only
        // System folder. If a fatal failure leaves the loop early, the list is still filled and
        // TearDown does this instead.
        for (const QString& path : m_restore)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_restore.clear();
    }
}

TEST(CompileConfigOnAFullDisk, FailsAndKeepsTheEarlierCopy) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    const QByteArray earlier = crlfLines({"EditPackages=Core", "EditPackages=Earlier"});
    // Both files have to be written before fill(), which uses up the space they need.
    writeBytes(disk.path() + "/System/UT2004.ini", crlfLines({"[Editor.EditorEngine]", "EditPackages=Core"}));
    writeBytes(disk.path() + "/System/brevlon.ini", earlier);
    ASSERT_TRUE(disk.fill());
    const CompileConfigResult result = PrepareCompileConfig(disk.path() + "/System/", "UT2004.ini", "MyPkg");
    EXPECT_EQ(result.failure, CompileConfigResult::Failure::WriteOutput);
    EXPECT_EQ(result.path, disk.path() + "/System/brevlon.ini");
    EXPECT_EQ(result.reason, "No space left on device");
    // Running out of space part of the way must not cost the user the earlier copy, so it is
    // compared whole.
    EXPECT_EQ(readBytes(disk.path() + "/System/brevlon.ini"), earlier);
}

#ifndef Q_OS_WIN
TEST(CompileConfigThroughALink, ABrevlonIniThatIsALinkIsFollowedOnlyWhenNoOtherUserCouldHaveLaidIt) {
    QString whyNot;
    // Empty if no second user can be had; whyNot then holds the reason shown when the test is
    // skipped.
    const std::optional<OtherUser> other = OtherUser::get(&whyNot);
    enum class Folder { Own, WritableByAll, GameOfTheGroup };
    // LaidByThem has the second user create the link, which needs a folder they can write to.
    // GivenToThem makes the link as the current user and then changes its owner, which works for
    // any folder.
    enum class Link { Own, LaidByThem, GivenToThem };
    struct Case {
        const char* label;
        Folder systemFolder;
        Link link;
        bool anotherUsersFile; // the link leads into a file of the second user's
        bool refused;
    };
    // A link is refused if it leads to another user's file, or if it belongs to another user and
    // lies in a folder others can write to. Someone else's link in a folder only the user may
    // write is followed, since no one else could have put it there.
    const Case cases[] = {
        {"own link", Folder::Own, Link::Own, false, false},
        {"own link in a folder all may write", Folder::WritableByAll, Link::Own, false, false},
        {"own link in a game of the group", Folder::GameOfTheGroup, Link::Own, false, false},
        {"their link in a folder only the user may write", Folder::Own, Link::GivenToThem, false, false},
        {"link to another user's file", Folder::Own, Link::Own, true, true},
        {"their link in a folder all may write", Folder::WritableByAll, Link::GivenToThem, false, true},
        {"their link in a game of the group", Folder::GameOfTheGroup, Link::LaidByThem, false, true},
    };
    const QByteArray source = crlfLines({"[Editor.EditorEngine]", "EditPackages=Core"});
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without a second user only the first two rows can run: the user's own link to their own
        // file, in a folder of their own or one all may write.
        if ((c.link != Link::Own || c.anotherUsersFile || c.systemFolder == Folder::GameOfTheGroup) &&
            !other) {
            skipped = true;
            continue;
        }
        // Each case on a game of its own, so that none is refused for what an earlier one left.
        QTemporaryDir dir;
        const QString system = dir.path() + "/System";
        const QString output = system + "/brevlon.ini";
        const QString elsewhere = dir.path() + "/elsewhere.ini";
        ASSERT_TRUE(QDir().mkpath(system));
        writeBytes(system + "/UT2004.ini", source);
        writeBytes(elsewhere, "elsewhere\r\n");
        const QByteArray native = QFile::encodeName(system);
        if (c.systemFolder == Folder::GameOfTheGroup) {
            // Comes before the link is made, because the second user can lay it only once the
            // group may write to the folder.
            ASSERT_TRUE(other->shareWithGroup(system));
        } else {
            ASSERT_EQ(::chmod(native.constData(), c.systemFolder == Folder::WritableByAll ? 0777 : 0755), 0);
        }
        if (c.link == Link::LaidByThem) {
            ASSERT_TRUE(other->run("ln", {"-s", elsewhere, "brevlon.ini"}, system));
        } else {
            ASSERT_TRUE(QFile::link(elsewhere, output));
        }
        if (c.link == Link::GivenToThem) {
            // lchown changes the link itself. chown would follow it and give away elsewhere.ini,
            // which is a different row of the table.
            ASSERT_EQ(::lchown(QFile::encodeName(output).constData(), other->uid(), other->gid()), 0);
        }
        if (c.anotherUsersFile) {
            ASSERT_EQ(::chown(QFile::encodeName(elsewhere).constData(), other->uid(), other->gid()), 0);
        }
        const CompileConfigResult result =
            PrepareCompileConfig(QDir::toNativeSeparators(dir.path()) + "\\system\\", "ut2004.ini", "MyPkg");
        EXPECT_EQ(result.ok(), !c.refused) << result.reason.toStdString();
        // When the link is followed, the new configuration arrives in the file it leads to.
        EXPECT_EQ(readBytes(elsewhere).contains("EditPackages=MyPkg"), !c.refused);
        // The link must survive in both outcomes; replacing it with a regular file would cut the
        // user's own arrangement.
        EXPECT_TRUE(QFileInfo(output).isSymLink());
        if (c.refused) {
            // The failure names the link, not the file behind it.
            EXPECT_EQ(result.path, output);
            EXPECT_EQ(readBytes(elsewhere), "elsewhere\r\n");
        }
    }
    // Skipping returns from the test, so it waits until the rows that can run have been checked.
    if (skipped)
        GTEST_SKIP() << "the cases of a second user: " << whyNot.toStdString();
}
#endif

TEST(noEntriesMessage, NamesTheLikelyCause) {
    // The cause starts with a blank because it follows the file name directly; an empty one adds
    // nothing. The UTF-16 row gives its length of 10, as the text would otherwise end at its first
    // NUL. A file of blanks and line ends alone counts as empty.
    const struct {
        QByteArray text;
        const char* cause;
    } cases[] = {
        {"[Editor.EditorEngine]\rEditPackages=Core\rEditPackages=Engine\r", " (CR-only line ends?)"},
        {QByteArray("\xff\xfe[\0E\0\r\0\n\0", 10), " (UTF-16?)"},
        {"", " (the file is empty)"},
        {"\r\n \r\n", " (the file is empty)"},
        {"[Editor.EditorEngine]\r\neditpackages=Core\r\n", " (\"EditPackages=\" in another letter case?)"},
        {"[Editor.EditorEngine]\r\nEditPackages=Core", " (no line end after the last entry?)"},
        {"[Editor.EditorEngine]\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(
            modUCC::noEntriesMessage(c.text, "UT2004.ini", "MyPkg"),
            QString("No EditPackages entries found in UT2004.ini%1: MyPkg could not be added.").arg(c.cause));
    }
}
