/*
 * Runs the window's two compile commands, the package compile and the plain default make, against
 * a scripted compiler in a temporary game folder. A typical test lays files in that folder, sets
 * the host's fields, queues a Yes for the confirmation box and calls the command. It then compares
 * the texts of the boxes shown, the files left behind and the argument lines the compiler
 * recorded. The box recorder is shared by the whole program, so it is reset before every scenario,
 * while table tests that need untouched files build a new GameFolder per case. Throughout, a
 * command that stops early must leave the old package in place and start no compiler.
 */
#include "FakeCompileHost.h"
#include "GameFolder.h"
#include "gamefiles/CompilerSearch.h"
#include "gamefiles/PackageList.h"
#include "platform/FileSystem.h"
#include "platform/TrustedFiles.h"
#include "support/EnvironmentGuard.h"
#include "support/FullDisk.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString Confirmation = "Are you sure you want to compile?";
const QString Success = "Compiling was successful! Warnings: 0, Errors: 0";
const QByteArray SuccessScript =
    "out compiling\\n\nbuild MyPkg.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n\r\n";
// The entry lands after GameIni's blank line but still belongs to [Editor.EditorEngine], as no
// other section header comes between. It must stay below GameIni, because constants of one source
// file are initialised in the order they are written.
const QByteArray GameIniListingMyPkg = GameIni + "EditPackages=MyPkg\r\n";

// Googletest builds a new fixture for every test, so the game folder and the host's fields never
// carry over from one test to the next. Inside a table test they do carry over from case to case,
// so a loop must set again every field that its cases change.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        host.directory = game.directory();
        host.package = "MyPkg.u";
        // Gives MyPkg a source file, since the command refuses to delete an old package that has
        // no sources. Tests that make their own GameFolder start without it and call writeSources
        // themselves where an old package could be deleted.
        game.writeSources("MyPkg");
    }

    // The search's words for the game folder without a compiler.
    QString noCompilerFound() const {
        // Built from the same candidate list the search uses for the running machine, so the
        // expected text holds on every platform the tests run on. The folder is made absolute
        // because the message shows it that way.
        return "No compiler found in " +
               QDir::toNativeSeparators(QFileInfo(game.directory()).absoluteFilePath()) + ": looked for " +
               platform::compilerCandidates(platform::runningMachine()).join(", ");
    }

    // Queues one answer, so it has to come before the command that asks. Without it the
    // confirmation does not count as a Yes, and the command ends there; PackageNameTest and
    // AnsweringNoChangesNothing rely on that.
    void answerYes() { ScriptedMessageBoxes::current().answerNext(MessageAnswer::Yes); }
    QStringList boxes() const { return ScriptedMessageBoxes::current().texts(); }
    // The index must exist, so callers first assert the number or the list of boxes with an
    // ASSERT, which leaves the test before a bad index is reached.
    const platform::MessageRequest& box(int i) const { return ScriptedMessageBoxes::current().shown().at(i); }

    GameFolder game;
    FakeCompileHost host;
};

// Checks a plain message with a single OK button, so it does not fit the Yes/No confirmation. It
// uses EXPECT rather than ASSERT, so one run reports every part that differs.
void expectBox(const platform::MessageRequest& box, const QString& text, MessageIcon icon,
               const QString& caption) {
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.caption, caption);
}

} // namespace

// A name passes when the confirmation is the box that appears. No answer is queued, so the command
// goes no further and one box is shown in either case. The ending is compared with its case, so
// "MyPkg.U" is refused, and "MyPkg.uc" is refused because it goes on after ".u". Very short names
// such as "", "u" and "ab" pass without the ending.
TEST_F(CommandTest, PackageNameTest) {
    struct Case {
        const char* package;
        bool passes;
    };
    const Case cases[] = {{"MyPkg.U", false}, {"MyPkg", false}, {"MyPkg.uc", false}, {"MyPkg.u", true},
                          {"", true},         {"u", true},      {".u", true},        {"ab", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        ScriptedMessageBoxes::current().reset();
        host.package = c.package;
        host.compilePackage();
        ASSERT_EQ(boxes().size(), 1);
        if (c.passes) {
            EXPECT_EQ(boxes().first(), Confirmation);
        } else {
            expectBox(box(0), "no *.u file given in first input box", MessageIcon::None, "Brevlon");
        }
    }
}

// A control character would cut the name where a file system or brevlon.ini reads it ("My" for
// "My<NUL>Pkg.u") or start a line of its own there: nothing is deleted, written or run.
TEST_F(CommandTest, APackageNameWithAControlCharacterTouchesNoFile) {
    // The package is a QString because a plain C string would end at the NUL. That row is joined
    // from "My", QChar(0) and "Pkg.u" for the same reason. In "\x7fPkg.u" the escape ends at the
    // P, which is no hexadecimal digit.
    const struct {
        const char* name;
        QString package;
        const char* code;
    } cases[] = {
        {"NUL", QString("My") + QChar(0) + "Pkg.u", "U+0000"},
        {"line end", "My\r\n[Engine.Engine]\r\nPkg.u", "U+000D"},
        {"delete", "My\x7fPkg.u", "U+007F"},
    };
    game.installCompiler(SuccessScript);
    game.write("UT2004.ini", GameIni);
    game.write("My", "what the cut name names");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes::current().reset();
        // Yes is queued although no confirmation is expected. If the name check let a name
        // through, the compile would run to its end and show up in the files and the recorded runs
        // below.
        answerYes();
        host.package = c.package;
        host.compilePackage();
        ASSERT_EQ(boxes().size(), 1);
        expectBox(box(0),
                  QString("The package name holds a control character (%1), which no package name may hold.")
                      .arg(c.code),
                  MessageIcon::None, "Brevlon");
        EXPECT_EQ(game.read("My"), "what the cut name names");
        EXPECT_FALSE(game.exists("brevlon.ini"));
        EXPECT_TRUE(game.recordedRuns().isEmpty());
    }
}

// The directory is checked before anything else, so the package compile does not even ask for
// confirmation. The output field must still hold "previous run", which means that it is not
// cleared until the directory has been found. The compiler sits in the real folder, so a run there
// by mistake would be recorded.
TEST_F(CommandTest, MissingDirectoryIsTheOnlyMessage) {
    const std::pair<const char*, CompileCommand> commands[] = {
        {"Compile File", CompileCommand::CompilePackage},
        {"Run default UCC Make", CompileCommand::DefaultMake}};
    game.installCompiler(SuccessScript);
    host.directory = game.directory() + "-missing";
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ScriptedMessageBoxes::current().reset();
        host.output = "previous run";
        host.run(command);
        ASSERT_EQ(boxes().size(), 1);
        expectBox(box(0), "Unable to find directory: \r\n" + host.directory, MessageIcon::None, "Brevlon");
        EXPECT_EQ(host.output, "previous run");
    }
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

TEST_F(CommandTest, AnsweringNoChangesNothing) {
    game.installCompiler(SuccessScript);
    game.write("ut2004.ini", GameIni);
    game.write("MyPkg.u", "old package");
    // A confirmed compile completes a name such as "my" to "my.ini" in this field. Finding
    // "custom" unchanged afterwards shows that even this small change waits for the Yes.
    host.ini = "custom";
    host.deleteBox = true;
    host.editPackages = true;
    host.compilePackage();
    ASSERT_EQ(boxes(), QStringList{Confirmation});
    EXPECT_EQ(box(0).buttons, MessageButtons::YesNo);
    EXPECT_EQ(box(0).icon, MessageIcon::None);
    EXPECT_EQ(box(0).caption, "Compiling");
    EXPECT_EQ(host.ini, "custom");
    EXPECT_TRUE(game.exists("MyPkg.u"));
    EXPECT_FALSE(game.exists("brevlon.ini"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

// Each case gives the files in System, the configuration field and the "add" box, and expects one
// argument line. An existing custom file wins over a detected one. A missing one is passed over,
// though its name stays in the field. brevlon.ini is generated and used when the box is on, a
// configuration was found and the package is not listed in it yet. With no configuration at all
// the compiler gets a bare make, even with the box on. The extension is compared with its case, so
// "x.INI" becomes "x.INI.ini".
TEST_F(CommandTest, ConfigurationChoice) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files;
        QString ini;
        bool editPackages;
        QString arguments;
        QString iniAfter;
        QByteArray generatedFrom; // the source of brevlon.ini; empty when none may be written
    };
    const QByteArray customIni = "[Custom]\r\nEditPackages=Core\r\n";
    const Case cases[] = {
        {"detected game, package added",
         {{"ut2004.ini", GameIni}},
         "",
         true,
         "[make] [ini=brevlon.ini]",
         "",
         GameIni},
        {"detected game, adding unchecked",
         {{"ut2004.ini", GameIni}},
         "",
         false,
         "[make] [ini=ut2004.ini]",
         "",
         {}},
        {"package already listed",
         {{"ut2004.ini", GameIniListingMyPkg}},
         "",
         true,
         "[make] [ini=ut2004.ini]",
         "",
         {}},
        {"existing custom file replaces the detected one",
         {{"ut2004.ini", GameIni}, {"my.ini", customIni}},
         "my",
         false,
         "[make] [ini=my.ini]",
         "my.ini",
         {}},
        {"custom file added to without a detected game",
         {{"my.ini", customIni}},
         "my.ini",
         true,
         "[make] [ini=brevlon.ini]",
         "my.ini",
         customIni},
        {"missing custom file passed over",
         {{"unreal.ini", GameIni}},
         "other.ini",
         false,
         "[make] [ini=unreal.ini]",
         "other.ini",
         {}},
        {"one-character custom name is never used",
         {{"ut2004.ini", GameIni}, {"a", customIni}},
         "a",
         false,
         "[make] [ini=ut2004.ini]",
         "a",
         {}},
        {"upper-case extension completed",
         {{"x.INI.ini", customIni}},
         "x.INI",
         false,
         "[make] [ini=x.INI.ini]",
         "x.INI.ini",
         {}},
        {"no configuration at all", {}, "", true, "[make]", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps one case's configuration files and brevlon.ini out of the
        // next one's search. It has no sources for MyPkg, which does not matter here, as there is
        // no old package to delete.
        GameFolder fresh;
        fresh.installCompiler(SuccessScript);
        for (const auto& [name, bytes] : c.files)
            fresh.write(name, bytes);
        ScriptedMessageBoxes::current().reset();
        answerYes();
        host.directory = fresh.directory();
        host.ini = c.ini;
        host.editPackages = c.editPackages;
        host.compilePackage();
        EXPECT_EQ(boxes(), (QStringList{Confirmation, Success}));
        EXPECT_EQ(fresh.recordedRuns(), QStringList{c.arguments});
        EXPECT_EQ(host.ini, c.iniAfter);
        if (c.generatedFrom.isEmpty()) {
            EXPECT_FALSE(fresh.exists("brevlon.ini"));
        } else {
            const QByteArray generated = fresh.read("brevlon.ini");
            // Ten bytes are enough to tell the sources apart: GameIni starts with "[Editor.Ed",
            // while customIni starts with "[Custom]" and its CR LF. The check on the next line
            // includes the line ends on both sides, so the entry must stand on a line of its own.
            EXPECT_TRUE(generated.startsWith(c.generatedFrom.left(10)));
            EXPECT_TRUE(generated.contains("\r\nEditPackages=MyPkg\r\n"));
        }
    }
}

// The compiler would skip a package that the configuration does not list: the old package is
// kept and nothing is started, whatever "Delete If Exists" says.
TEST_F(CommandTest, AConfigurationThatCannotListThePackageStartsNothingAndKeepsThePackage) {
    // The UTF-16 bytes carry their length, 2 for the mark and 4 times 2 for "Edit", 10 in all,
    // because the zeros among them would otherwise end the array early. The literal is split after
    // \xfe because the E that follows is a hexadecimal digit and would be read as part of the
    // escape.
    const struct {
        const char* name;
        QByteArray config;
        const char* cause;
    } cases[] = {
        {"CR-only line ends", "[Editor.EditorEngine]\rEditPackages=Core\r", "CR-only line ends?"},
        {"UTF-16",
         QByteArray("\xff\xfe"
                    "E\0d\0i\0t\0",
                    10),
         "UTF-16?"},
        {"empty file", "", "the file is empty"},
        {"lower-case key", "[Editor.EditorEngine]\r\neditpackages=Core\r\n",
         "\"EditPackages=\" in another letter case?"},
    };
    for (const auto& c : cases) {
        for (const bool deleteChecked : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (deleteChecked ? ", Delete If Exists" : ""));
            GameFolder fresh;
            fresh.installCompiler(SuccessScript);
            fresh.write("UT2004.ini", c.config);
            fresh.write("MyPkg.u", "old package");
            // With sources present, the refusal cannot come from the rule that keeps a package
            // without sources, so the message below must be about the configuration.
            fresh.writeSources("MyPkg");
            ScriptedMessageBoxes::current().reset();
            answerYes();
            host.directory = fresh.directory();
            host.editPackages = true;
            host.deleteBox = deleteChecked;
            const CommandResult result = host.compilePackage();
            const QString message =
                QString("No EditPackages entries found in UT2004.ini (%1): MyPkg could not be added.")
                    .arg(c.cause);
            ASSERT_EQ(boxes().size(), 2);
            EXPECT_EQ(boxes().first(), Confirmation);
            expectBox(box(1), message, MessageIcon::None, "Error");
            EXPECT_EQ(host.lastError, message);
            // NotCompiled is the result when no compiler was started. Failed, in other tests here,
            // is the result of a compiler that ran without giving the package or a success.
            EXPECT_EQ(result.status, CommandResult::Status::NotCompiled);
            EXPECT_EQ(fresh.read("MyPkg.u"), "old package");
            EXPECT_FALSE(fresh.exists("brevlon.ini"));
            EXPECT_TRUE(fresh.recordedRuns().isEmpty());
        }
    }
}

// Folders typed before the package name must not lead the deletion out of System; just the file
// name counts. Seen from System, "..\..\MyPkg.u" is exactly the file laid at the root of the
// temporary folder, so following the typed path would delete that one. The compiler reports
// success but builds nothing, hence a third box after the success box. Both files are written
// again in each round, because the previous one may have deleted the package.
TEST_F(CommandTest, StalePackageDeletedFromTheSystemFolderOnly) {
    struct Case {
        const char* package;
        bool deleteChecked;
        bool deleted;
    };
    const Case cases[] = {{"MyPkg.u", true, true},
                          {"MyPkg.u", false, false},
                          {"..\\..\\MyPkg.u", true, true},
                          {"../Classes/MyPkg.u", true, true}};
    // A compiler that builds nothing, so that what the command deleted stays visible.
    game.installCompiler("log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    const QString outside = game.rootPath() + "/MyPkg.u";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        ScriptedMessageBoxes::current().reset();
        game.write("MyPkg.u", "old package");
        testfiles::writeBytes(outside, "not ours");
        answerYes();
        host.package = c.package;
        host.deleteBox = c.deleteChecked;
        host.compilePackage();
        ASSERT_EQ(boxes().size(), 3);
        EXPECT_EQ(boxes().mid(0, 2), (QStringList{Confirmation, Success}));
        EXPECT_TRUE(boxes().at(2).startsWith("MyPkg.u was not built: the compiler skipped it.\n"));
        EXPECT_EQ(game.exists("MyPkg.u"), !c.deleted);
        EXPECT_TRUE(QFile::exists(outside));
    }
    EXPECT_EQ(game.recordedRuns().size(), int(std::size(cases)));
}

// Without sources nothing could build a deleted Engine.u again, so the command stops instead of
// deleting it. Sources here means .uc files directly in Classes: a header under Inc, a text file
// in Classes or a .uc one folder deeper, as in Classes/Old, does not count.
TEST_F(CommandTest, PackageWithoutSourcesIsKept) {
    const struct {
        const char* name;
        std::vector<const char*> files; // under the game folder
    } cases[] = {
        {"no package folder", {}},
        {"no Classes folder", {"Engine/Inc/Engine.h"}},
        {"no .uc in Classes", {"Engine/Classes/Readme.txt", "Engine/Classes/Old/Actor.uc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder fresh;
        fresh.installCompiler(SuccessScript);
        fresh.write("ut2004.ini", GameIni);
        fresh.write("Engine.u", "the game's own");
        for (const char* file : c.files)
            testfiles::writeBytes(fresh.rootPath() + "/UT2004/" + file, "x");
        ScriptedMessageBoxes::current().reset();
        answerYes();
        host.directory = fresh.directory();
        host.package = "Engine.u";
        host.deleteBox = true;
        const CommandResult result = host.compilePackage();
        const QString message = "No sources for Engine in " +
                                platform::nativePath(fresh.directory() + "\\Engine\\Classes") +
                                ": Engine.u was kept.";
        ASSERT_EQ(boxes().size(), 2);
        expectBox(box(1), message, MessageIcon::None, "Error");
        EXPECT_EQ(result.status, CommandResult::Status::NotCompiled);
        EXPECT_EQ(host.lastError, message);
        EXPECT_EQ(fresh.read("Engine.u"), "the game's own");
        EXPECT_FALSE(fresh.exists("brevlon.ini"));
        EXPECT_TRUE(fresh.recordedRuns().isEmpty());
    }
}

// A 64-bit compiler in System64 (the 469 and 3374 patches; ucc-bin of the native ports, UCC.exe on
// Windows) writes the package beside itself: "Delete If Exists" deletes it there as in System, and
// a package kept there is the one the compiler skips.
TEST_F(CommandTest, ThePackageIsLookedForWhereTheCompilerInItsOwnFolderWritesIt) {
    const QString system64 = game.rootPath() + "/UT2004/System64";
#ifdef Q_OS_WIN
    const QString program = "UCC.exe";
#else
    const QString program = "ucc-bin";
#endif
    // MyPkg is already listed, so in the second case the old package is the one reason left for
    // the compiler to skip it. The reason in the last box has to name that and not the
    // configuration.
    game.write("UT2004.ini", GameIniListingMyPkg);
    // The order of the cases matters. The first lays an old package in System as well as System64
    // and has both deleted, after which the compiler writes a new one beside itself. The second
    // lays one in System64 alone, so the closing check that System holds no package rests on the
    // first case having removed it.
    const struct {
        const char* label;
        QByteArray script;
        bool deleteChecked;
        int boxes;
        QString last;
    } cases[] = {
        {"deleted and built again", SuccessScript, true, 2, Success},
        {"kept, so skipped", "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n", false, 3,
         "MyPkg.u was not built: the compiler skipped it.\nThe old MyPkg.u was kept (\"Delete If Exists\" is "
         "off), so there was nothing to build."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessageBoxes::current().reset();
        GameFolder::installCompilerIn(system64, c.script, program);
        testfiles::writeBytes(system64 + "/MyPkg.u", "old package");
        if (c.deleteChecked)
            game.write("MyPkg.u", "old package");
        host.deleteBox = c.deleteChecked;
        answerYes();
        const CommandResult result = host.compilePackage();
        ASSERT_EQ(boxes().size(), c.boxes);
        EXPECT_EQ(boxes().last(), c.last);
        EXPECT_EQ(result.status,
                  c.deleteChecked ? CommandResult::Status::Compiled : CommandResult::Status::Failed);
        EXPECT_EQ(testfiles::readBytes(system64 + "/MyPkg.u"), c.deleteChecked ? "package" : "old package");
        EXPECT_FALSE(game.exists("MyPkg.u"));
    }
}

// The reason for a skipped package names the window's box that was off.
TEST_F(CommandTest, APackageTheConfigurationDoesNotListIsSkippedAndTheBoxThatWasOffIsNamed) {
    // No old MyPkg.u is laid, so the missing list entry is the one cause that can be named. The
    // success box still appears because it repeats what the log says, while the status is Failed
    // because no package came out of the run.
    game.write("UT2004.ini", GameIni);
    game.installCompiler("log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    host.editPackages = false;
    answerYes();
    EXPECT_EQ(host.compilePackage().status, CommandResult::Status::Failed);
    EXPECT_EQ(boxes(), (QStringList{Confirmation, Success,
                                    "MyPkg.u was not built: the compiler skipped it.\nMyPkg is not listed in "
                                    "EditPackages of UT2004.ini and \"Add to EditPackages\" is off."}));
}

TEST_F(CommandTest, PackageThatCannotBeDeletedStopsTheCompileAndSaysWhy) {
    game.installCompiler(SuccessScript);
    game.write("MyPkg.u", "old package");
    // On Unix, removing a file needs write permission on its folder and not on the file, so the
    // system itself would let this one go. The command still has to treat the missing write bit as
    // a refusal and say so.
    QFile::setPermissions(game.file("MyPkg.u"), QFile::ReadOwner | QFile::ReadUser);
    answerYes();
    host.deleteBox = true;
    host.compilePackage();
    const QString message = "Unable to delete " + platform::nativePath(host.directory + "\\System\\MyPkg.u") +
                            ": The file is read-only.";
    ASSERT_EQ(boxes().size(), 2);
    expectBox(box(1), message, MessageIcon::None, "Error");
    // The expected text above goes through nativePath too, so a mistake there would be on both
    // sides of the comparison. This check spells out the end of the path, with all separators of
    // one kind: forward or back, but not mixed.
    EXPECT_TRUE(message.contains("/UT2004/System/MyPkg.u: ") ||
                message.contains("\\UT2004\\System\\MyPkg.u: "));
    EXPECT_EQ(host.lastError, message);
    EXPECT_TRUE(game.exists("MyPkg.u"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

// The old package is deleted last, once the configuration is written: a configuration that cannot
// be prepared keeps it, and nothing is started.
TEST_F(CommandTest, ConfigurationThatCannotBePreparedStopsTheCompileAndKeepsThePackage) {
    // Three ways to fail before the deletion: a configuration that cannot be read, and a
    // brevlon.ini that cannot be replaced, owned by the current user or by someone else. Without
    // an outputOwner no brevlon.ini is laid, and the message must name ut2004.ini; with one it
    // must name brevlon.ini.
    struct Case {
        const char* name;
        QString directory;               // relative to the game folder's directory
        std::optional<uint> outputOwner; // of a read-only brevlon.ini laid before
        QString messageStart;
    };
    const uint me = uint(platform::currentUserId());
    const Case cases[] = {
        {"System folder typed as the game directory", "\\System", std::nullopt, "Unable to read "},
        {"generated configuration read-only", "", me, "Unable to write "},
        {"another user's read-only generated configuration", "", 65534, "Unable to write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder fresh;
        fresh.installCompiler(SuccessScript);
        fresh.write("ut2004.ini", GameIni);
        fresh.write("MyPkg.u", "old package");
        fresh.writeSources("MyPkg");
        if (c.outputOwner) {
            fresh.write("brevlon.ini", "old");
            QFile::setPermissions(fresh.file("brevlon.ini"),
                                  QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
#ifdef Q_OS_UNIX
            // Giving a file to another user needs root, so in an ordinary run the third case is
            // passed over here, before any command is called. Outside Unix this block is not
            // compiled, and that case then repeats the one before it.
            if (*c.outputOwner != me) {
                if (::geteuid() != 0)
                    continue; // another user's file needs root to lay
                ASSERT_EQ(::chown(QFile::encodeName(fresh.file("brevlon.ini")).constData(), *c.outputOwner,
                                  *c.outputOwner),
                          0);
            }
#endif
        }
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        answerYes();
        host.directory = fresh.directory() + c.directory;
        host.editPackages = true;
        host.deleteBox = true;
        host.compilePackage();
        ASSERT_EQ(boxes().size(), 2);
        const QString message = boxes().at(1);
        EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.outputOwner ? "brevlon.ini: " : "ut2004.ini: "))
            << message.toStdString();
        EXPECT_EQ(box(1).caption, "Error");
        EXPECT_EQ(host.lastError, message);
        EXPECT_EQ(fresh.read("MyPkg.u"), "old package");
        EXPECT_TRUE(fresh.recordedRuns().isEmpty());
    }
}

#ifdef Q_OS_LINUX
// The order of the steps matters. The System folder goes first, because a link cannot take a name
// that exists. The configuration and the old package are written before the disk is filled, as
// they would not fit afterwards. The compiler stays in System64 on the ordinary disk, where it
// could start and write args.txt, so a missing args.txt there really means that it was not run.
// Adding the package is switched on so that brevlon.ini has to be written to the full disk.
TEST_F(CommandTest, AFullDiskWhileWritingTheConfigurationKeepsThePackage) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // The System folder on the full disk, the compiler beside it in System64
    ASSERT_TRUE(QDir(game.systemPath()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(disk.path() + "/System"));
    ASSERT_TRUE(QFile::link(disk.path() + "/System", game.systemPath()));
    GameFolder::installCompilerIn(game.rootPath() + "/UT2004/System64", SuccessScript, "ucc-bin");
    game.write("UT2004.ini", GameIni);
    game.write("MyPkg.u", "old package");
    testfiles::writeBytes(game.rootPath() + "/UT2004/System64/MyPkg.u", "old package");
    ASSERT_TRUE(disk.fill());
    answerYes();
    host.deleteBox = true;
    host.editPackages = true;
    const CommandResult result = host.compilePackage();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().at(1).startsWith("Unable to write ")) << boxes().at(1).toStdString();
    EXPECT_TRUE(boxes().at(1).endsWith("brevlon.ini: No space left on device"))
        << boxes().at(1).toStdString();
    EXPECT_EQ(result.status, CommandResult::Status::NotCompiled);
    EXPECT_EQ(game.read("MyPkg.u"), "old package");
    EXPECT_EQ(testfiles::readBytes(game.rootPath() + "/UT2004/System64/MyPkg.u"), "old package");
    EXPECT_FALSE(QFile::exists(game.rootPath() + "/UT2004/System64/args.txt")) << "no compiler started";
}
#endif

// A compile whose compiler cannot start keeps the old package, and says why it did not start.
TEST_F(CommandTest, CompilerThatCannotStartKeepsThePackage) {
    // No compiler is installed, so the search itself fails first. The output field keeps the
    // previous run's text, since it is not cleared for a run that never began.
    game.write("MyPkg.u", "old package");
    game.write("ut2004.ini", GameIni);
    host.output = "previous run";
    host.deleteBox = true;
    answerYes();
    host.compilePackage();
    ASSERT_EQ(boxes().size(), 2);
    const QString failed = "Failed to execute ucc make!\n" + noCompilerFound();
    expectBox(box(1), failed, MessageIcon::None, "Error");
    EXPECT_EQ(host.lastError, failed);
    EXPECT_EQ(game.read("MyPkg.u"), "old package");
    EXPECT_EQ(host.output, "previous run");

#ifdef Q_OS_UNIX
    // There, but not to be started
    const EnvironmentGuard noWine("PATH", QFile::encodeName(game.rootPath() + "/empty"));
    const struct {
        const char* label;
        QByteArray bytes;
        QString start;
    } cases[] = {
        {"a Windows program without wine", QByteArray("MZ\x90\0", 4), "ucc.exe is a Windows program"},
        {"a native program without its run bit", testfiles::readBytes(FAKEUCC_PATH),
         QFileInfo(game.file("ucc.exe")).absoluteFilePath() + " may not be run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessageBoxes::current().reset();
        game.write("ucc.exe", c.bytes);
        QFile::setPermissions(game.file("ucc.exe"), QFile::ReadOwner | QFile::WriteOwner);
        answerYes();
        EXPECT_EQ(host.compilePackage().status, CommandResult::Status::NotCompiled);
        ASSERT_EQ(boxes().size(), 2);
        EXPECT_TRUE(boxes().at(1).startsWith(c.start)) << boxes().at(1).toStdString();
        EXPECT_EQ(game.read("MyPkg.u"), "old package");
    }
#endif
}

#ifdef Q_OS_UNIX
// A compiler that is there but cannot start says why, in a box of its own, and starts nothing.
TEST_F(CommandTest, EachStartFailureNamesItsCause) {
    // The default make asks nothing first, so the cause is the first and sole box, with the
    // critical icon. The path is absolute because the message quotes it twice, the second time in
    // a chmod command the user can copy.
    const QString program = QFileInfo(game.file("ucc.exe")).absoluteFilePath();
    const struct {
        const char* label;
        QByteArray bytes;
        QFile::Permissions permissions;
        QString text;
    } cases[] = {
        {"a Windows program without wine", QByteArray("MZ\x90\0", 4), QFile::ReadOwner | QFile::WriteOwner,
         "ucc.exe is a Windows program, and Wine, which runs it here, was not found."},
        {"a native program without its run bit", testfiles::readBytes(FAKEUCC_PATH),
         QFile::ReadOwner | QFile::WriteOwner,
         program + " may not be run: its run permission is not set.\n\nSet it with:\nchmod +x " + program},
    };
    const EnvironmentGuard noWine("PATH", QFile::encodeName(game.rootPath() + "/empty"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessageBoxes::current().reset();
        game.write("ucc.exe", c.bytes);
        QFile::setPermissions(game.file("ucc.exe"), c.permissions);
        EXPECT_EQ(host.defaultMake().status, CommandResult::Status::NotCompiled);
        ASSERT_EQ(boxes().size(), 1);
        expectBox(box(0), c.text, MessageIcon::Critical, "Error");
        EXPECT_EQ(host.lastError, c.text);
    }
}
#endif

TEST_F(CommandTest, FieldsEditedWhileTheCompilerRunsChangeNothingOfTheRun) {
    // The script's sleep has to outlast the 100 ms timer below, so that the fields change while
    // the compiler is still running.
    game.installCompiler("sleep 300\n" + SuccessScript);
    game.write("ut2004.ini", GameIni);
    host.editPackages = true;
    bool editedDuringRun = false;
    // The timer can fire because the command keeps handling events while it waits for the
    // compiler. The command must work from the values it took at the start: reading the package
    // field again afterwards would look for Other.u and add a box about a package that was not
    // built. The lambda holds references to local variables, which live on because compilePackage
    // returns after the run.
    QTimer::singleShot(100, [&] {
        editedDuringRun = host.job && host.job->isRunning();
        host.directory = game.directory() + "-elsewhere";
        host.package = "Other.u";
        host.deleteBox = true;
    });
    answerYes();
    host.compilePackage();
    EXPECT_TRUE(editedDuringRun);
    EXPECT_EQ(boxes(), (QStringList{Confirmation, Success}));
    EXPECT_EQ(host.output, "compiling\n");
    EXPECT_TRUE(host.lastError.isEmpty());
}

TEST_F(CommandTest, DefaultMakeRunsPlainMakeWithOrWithoutFinalBackslash) {
    game.installCompiler(SuccessScript);
    game.write("ut2004.ini", GameIni);
    // Both settings would change a package compile. The default make ignores them: it passes no
    // ini argument, writes no brevlon.ini and leaves "ut2004" without its extension.
    host.ini = "ut2004";
    host.editPackages = true;
    for (const QString& directory : {game.directory(), game.directory() + "\\"}) {
        SCOPED_TRACE(directory.toStdString());
        ScriptedMessageBoxes::current().reset();
        host.directory = directory;
        host.defaultMake();
        EXPECT_EQ(boxes(), QStringList{Success});
    }
    EXPECT_EQ(game.recordedRuns(), (QStringList{"[make]", "[make]"}));
    EXPECT_EQ(host.ini, "ut2004");
    EXPECT_FALSE(game.exists("brevlon.ini"));
}

TEST_F(CommandTest, AtMostTenFailureBoxes) {
    for (const int lines : {10, 11, 25}) {
        SCOPED_TRACE(lines);
        QByteArray script = "log ";
        for (int i = 1; i <= lines; ++i)
            script += "Log: Failure - line " + QByteArray::number(i) + "\\r\\n";
        game.installCompiler(script + "Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
        ScriptedMessageBoxes::current().reset();
        host.defaultMake();
        QStringList expected;
        for (int i = 1; i <= std::min(lines, 10); ++i)
            expected.append(QString(" Failure - line %1").arg(i));
        if (lines > 10)
            expected.append(QString("…and %1 more failure lines; see UCC.log").arg(lines - 10));
        expected.append(Success);
        EXPECT_EQ(boxes(), expected);
        EXPECT_EQ(host.lastError, QString(" Failure - line %1").arg(lines));
    }
}

// The default make words a missing compiler differently from the package compile, with its own
// first line, caption and critical icon, but the search's explanation below it is the same.
TEST_F(CommandTest, DefaultMakeWithoutCompiler) {
    host.output = "previous run";
    host.defaultMake();
    ASSERT_EQ(boxes().size(), 1);
    const QString failed = "Could not find ucc.exe in the given directory!\n" + noCompilerFound();
    expectBox(box(0), failed, MessageIcon::Critical, "No UCC.exe");
    EXPECT_EQ(host.lastError, failed);
    EXPECT_EQ(host.output, "previous run");
}

TEST_F(CommandTest, LogOfAnEarlierRunIsNotTheResult) {
    game.installCompiler("out compiling\\n\n");
    game.write("UCC.log", "Log: Success - 0 error(s), 0 warning(s)\r\n");
    // The log is set back an hour because a file written a moment ago could pass for this run's
    // own. Opening it for reading and writing keeps its text, so the success line is still there
    // to mislead a command that does not check the time.
    QFile old(game.file("UCC.log"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    const CommandResult result = host.defaultMake();
    EXPECT_EQ(boxes(), QStringList{"The compiler wrote no log this time: " +
                                   QDir::toNativeSeparators(QFileInfo(old).absoluteFilePath()) +
                                   " is from an earlier run."});
    EXPECT_EQ(result.status, CommandResult::Status::Failed);
    EXPECT_TRUE(result.log.path.isEmpty());
}

TEST_F(CommandTest, NativePortsLogInThePreferenceFolderItNames) {
    const QString preferences = QDir::homePath() + "/.utpg/System/";
    game.installCompiler("prefdir " + preferences.toUtf8() + "\nbuild MyPkg.u\n" +
                         "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    // The System folder's log is an earlier run's failure.
    game.write("UCC.log", "Log: Failure - 1 error(s), 0 warning(s)\r\n");
    QFile old(game.file("UCC.log"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    answerYes();
    const CommandResult result = host.compilePackage();
    EXPECT_EQ(boxes(), (QStringList{Confirmation, Success}));
    EXPECT_EQ(result.status, CommandResult::Status::Compiled);
    EXPECT_EQ(result.log.path,
              QDir::toNativeSeparators(QFileInfo(preferences + "UCC.log").absoluteFilePath()));
}

// The System folder of a native port holds no game configuration; the port keeps the user's in its
// game's preference folder. A home with both UT2004's and Unreal Tournament's gives each its own.
TEST_F(CommandTest, NativePortsConfigurationAndLogInItsOwnGamesPreferenceFolder) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the native ports and their preference folders are Linux's";
#endif
    // The home folder holds both games' configurations in every round, so the game's own package
    // in System, XGame.u or Botpack.u, is what tells the command which preference folder belongs
    // to it.
    const struct {
        const char* label;
        const char* ownPackage;
        const char* folder;
        const char* configName;
    } cases[] = {
        {"UT2004 3369 port", "XGame.u", "/.ut2004/System/", "UT2004.ini"},
        {"UT 436/469 port", "Botpack.u", "/.utpg/System/", "UnrealTournament.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessageBoxes::current().reset();
        const HomeFolderOverride home;
        const QByteArray utIni = "[Editor.EditorEngine]\r\nEditPackages=Botpack\r\n\r\n";
        testfiles::writeBytes(home.path() + "/.ut2004/System/UT2004.ini", GameIni);
        testfiles::writeBytes(home.path() + "/.utpg/System/UnrealTournament.ini", utIni);
        // The other game's last log, written this very second.
        for (const char* other : {"/.ut2004/System/UCC.log", "/.utpg/System/UCC.log"})
            testfiles::writeBytes(home.path() + other, "Log: Success - 0 error(s), 0 warning(s)\r\n");
        const QString preferences = home.path() + c.folder;
        GameFolder port;
        port.write(c.ownPackage, "package");
        port.installCompiler("logto " + QFile::encodeName(preferences) +
                             "\nlog Log: Failure - 1 error(s)\\r\\n\n");
        host.directory = port.directory();
        host.editPackages = true;
        answerYes();
        const CommandResult result = host.compilePackage();
        const QByteArray source = testfiles::readBytes(preferences + c.configName);
        // Both sources end in two CR LF pairs. Cutting those 4 bytes leaves the text ending in its
        // last EditPackages entry, so the expected file has the new entry directly below that one,
        // ahead of the blank lines and not after them.
        EXPECT_EQ(port.read("brevlon.ini"),
                  source.left(source.size() - 4) + "\r\nEditPackages=MyPkg\r\n\r\n\r\n\r\n");
        EXPECT_EQ(port.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
        EXPECT_EQ(result.log.path, QFileInfo(preferences + "UCC.log").absoluteFilePath());
        EXPECT_EQ(boxes(), (QStringList{Confirmation, " Failure - 1 error(s)"}));
        EXPECT_EQ(
            modUCC::listEditPackages(modUCC::Installation::find(host.directory), QString()).names.first(),
            c.folder == QLatin1String("/.utpg/System/") ? "Botpack" : "Core");
    }
}

// Two runs begun within one second: the second writes no log, and the first one's is not its result.
TEST_F(CommandTest, BackToBackRunsInOneSecondKeepTheirOwnLogs) {
    // Cutting SuccessScript at "log " leaves out its output and build lines. The default make is
    // judged by its log, so the first run counts as compiled without building a package.
    game.installCompiler("out compiling\\n\n" + SuccessScript.mid(SuccessScript.indexOf("log ")));
    // Start early in a second, so that both runs fall within it.
    while (QDateTime::currentDateTime().time().msec() > 200)
        QThread::msleep(10);
    // Starting within the first 200 ms leaves about 800 ms for both runs. The second is noted here
    // and compared afterwards, because runs that fell into different seconds would pass without
    // testing anything.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(host.defaultMake().status, CommandResult::Status::Compiled);
    game.installCompiler("out compiling\\n\n");
    const CommandResult second_run = host.defaultMake();
    ASSERT_EQ(QDateTime::currentSecsSinceEpoch(), second) << "the runs took longer than a second";
    EXPECT_EQ(second_run.status, CommandResult::Status::Failed);
    EXPECT_EQ(boxes(), (QStringList{Success, "The compiler wrote no log this time: " +
                                                 QDir::toNativeSeparators(
                                                     QFileInfo(game.file("UCC.log")).absoluteFilePath()) +
                                                 " is from an earlier run."}));
}

// The compiler's own stops end a run without a closing line: each is a failure with its own words.
TEST_F(CommandTest, CompilersOwnStopIsAFailureWithItsLine) {
    const struct {
        const char* label;
        QByteArray script;
        QString text;
    } cases[] = {
        {"misspelt package", "critical Can't find files matching ..\\\\MyPkg\\\\Classes\\\\*.uc\n",
         "The compiler stopped: Can't find files matching ..\\MyPkg\\Classes\\*.uc\nIs " +
             QDir::toNativeSeparators(game.rootPath() + "/UT2004/MyPkg/Classes") + " there?"},
        {"crash", "gpf\n", "The compiler stopped: General protection fault!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessageBoxes::current().reset();
        game.installCompiler(c.script);
        const CommandResult result = host.defaultMake();
        EXPECT_EQ(result.status, CommandResult::Status::Failed);
        ASSERT_EQ(boxes().size(), 1);
        expectBox(box(0), c.text, MessageIcon::Critical, "Error");
        EXPECT_EQ(host.lastError, c.text);
    }
}

// The name would have to be written into brevlon.ini, and the game's code page has no Cyrillic
// letters. The refusal comes after the confirmation but before that file is created, so no
// half-written configuration is left.
TEST_F(CommandTest, PackageNameOutsideTheGamesCodePageIsRefused) {
    game.write("UT2004.ini", GameIni);
    game.installCompiler(SuccessScript);
    host.package = QString::fromUtf8("Пакет.u");
    host.editPackages = true;
    answerYes();
    EXPECT_EQ(host.compilePackage().status, CommandResult::Status::NotCompiled);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().at(1).startsWith(QString::fromUtf8("The package name \"Пакет\" cannot be written")))
        << boxes().at(1).toStdString();
    EXPECT_FALSE(game.exists("brevlon.ini"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}
