#include "FakeCompileHost.h"
#include "GameFolder.h"
#include "gamefiles/PackageList.h"
#include "platform/FileSystem.h"
#include "support/ScriptedMessageBoxes.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString Confirmation = "Are you sure you want to compile?";
const QString Success = "Compiling was successful! Warnings: 0, Errors: 0";
const QByteArray SuccessScript =
    "out compiling\\n\nbuild MyPkg.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=Engine\r\n\r\n";
const QByteArray GameIniListingMyPkg = GameIni + "EditPackages=MyPkg\r\n";

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        host.directory = game.directory();
        host.package = "MyPkg.u";
    }

    void answerYes() { ScriptedMessageBoxes::current().answerNext(MessageAnswer::Yes); }
    QStringList boxes() const { return ScriptedMessageBoxes::current().texts(); }
    const platform::MessageRequest& box(int i) const { return ScriptedMessageBoxes::current().shown().at(i); }

    GameFolder game;
    FakeCompileHost host;
};

void expectBox(const platform::MessageRequest& box, const QString& text, MessageIcon icon,
               const QString& caption) {
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.caption, caption);
}

} // namespace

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
            EXPECT_TRUE(generated.startsWith(c.generatedFrom.left(10)));
            EXPECT_TRUE(generated.contains("\r\nEditPackages=MyPkg\r\n"));
        }
    }
}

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

TEST_F(CommandTest, PackageThatCannotBeDeletedStopsTheCompile) {
    game.installCompiler(SuccessScript);
    game.write("MyPkg.u", "old package");
    QFile::setPermissions(game.file("MyPkg.u"), QFile::ReadOwner | QFile::ReadUser);
    answerYes();
    host.deleteBox = true;
    host.compilePackage();
    const QString message = "Unable to delete " + platform::nativePath(host.directory + "\\System\\MyPkg.u");
    ASSERT_EQ(boxes().size(), 2);
    expectBox(box(1), message, MessageIcon::None, "Error");
    EXPECT_TRUE(message.endsWith("/UT2004/System/MyPkg.u") || message.endsWith("\\UT2004\\System\\MyPkg.u"));
    EXPECT_EQ(host.lastError, message);
    EXPECT_TRUE(game.exists("MyPkg.u"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

TEST_F(CommandTest, ConfigurationThatCannotBePreparedStopsTheCompile) {
    struct Case {
        const char* name;
        QString directory; // relative to the game folder's directory
        bool readOnlyOutput;
        QString messageStart;
    };
    const Case cases[] = {
        {"System folder typed as the game directory", "\\System", false, "Unable to read "},
        {"generated configuration read-only", "", true, "Unable to write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder fresh;
        fresh.installCompiler(SuccessScript);
        fresh.write("ut2004.ini", GameIni);
        if (c.readOnlyOutput) {
            fresh.write("brevlon.ini", "old");
            QFile::setPermissions(fresh.file("brevlon.ini"), QFile::ReadOwner | QFile::ReadUser);
        }
        ScriptedMessageBoxes::current().reset();
        host.lastError.clear();
        answerYes();
        host.directory = fresh.directory() + c.directory;
        host.editPackages = true;
        host.compilePackage();
        ASSERT_EQ(boxes().size(), 2);
        const QString message = boxes().at(1);
        EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.readOnlyOutput ? "brevlon.ini: " : "ut2004.ini: "))
            << message.toStdString();
        EXPECT_EQ(box(1).caption, "Error");
        EXPECT_EQ(host.lastError, message);
        EXPECT_TRUE(fresh.recordedRuns().isEmpty());
    }
}

TEST_F(CommandTest, CompilerThatCannotStart) {
    game.write("MyPkg.u", "old package");
    game.write("ut2004.ini", GameIni);
    host.output = "previous run";
    host.deleteBox = true;
    answerYes();
    host.compilePackage();
    ASSERT_EQ(boxes().size(), 2);
    expectBox(box(1), "Failed to execute ucc make!", MessageIcon::None, "Error");
    EXPECT_EQ(host.lastError, "Failed to execute ucc make!");
    EXPECT_FALSE(game.exists("MyPkg.u"));
    EXPECT_EQ(host.output, "previous run");
}

TEST_F(CommandTest, FieldsEditedWhileTheCompilerRunsChangeNothingOfTheRun) {
    game.installCompiler("sleep 300\n" + SuccessScript);
    game.write("ut2004.ini", GameIni);
    host.editPackages = true;
    bool editedDuringRun = false;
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

TEST_F(CommandTest, DefaultMakeWithoutCompiler) {
    host.output = "previous run";
    host.defaultMake();
    ASSERT_EQ(boxes().size(), 1);
    expectBox(box(0), "Could not find ucc.exe in the given directory!", MessageIcon::Critical, "No UCC.exe");
    EXPECT_EQ(host.lastError, "Could not find ucc.exe in the given directory!");
    EXPECT_EQ(host.output, "previous run");
}

TEST_F(CommandTest, LogOfAnEarlierRunIsNotTheResult) {
    game.installCompiler("out compiling\\n\n");
    game.write("UCC.log", "Log: Success - 0 error(s), 0 warning(s)\r\n");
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

TEST_F(CommandTest, NativePortsConfigurationInThePreferenceFolder) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the native ports and their preference folders are Linux's";
#endif
    // The System folder holds no game configuration; the port keeps the user's in ~/.ut2004/System.
    const QString preferences = QDir::homePath() + "/.ut2004/System/";
    testfiles::writeBytes(preferences + "UT2004.ini", GameIni);
    game.installCompiler(SuccessScript);
    host.editPackages = true;
    answerYes();
    host.compilePackage();
    EXPECT_EQ(game.read("brevlon.ini"),
              GameIni.left(GameIni.size() - 4) + "\r\nEditPackages=MyPkg\r\n\r\n\r\n\r\n");
    EXPECT_EQ(testfiles::readBytes(preferences + "UT2004.ini"), GameIni);
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
    EXPECT_EQ(modUCC::ListEditPackages(host.directory, QString()).names, (QStringList{"Core", "Engine"}));
    QDir(QDir::homePath() + "/.ut2004").removeRecursively();
}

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
