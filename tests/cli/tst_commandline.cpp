// The command line end to end: the built program, without a display, against the stand-in compiler
// in a temporary game folder.
#include "../compile/GameFolder.h"
#include "../platform/EnvironmentGuards.h"
#include "BrevlonVersion.h"
#include "cli/CommandLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
const QByteArray SuccessScript = "out Compiling MyPkg\\r\\n\n"
                                 "build MyPkg.u\n"
                                 "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n";

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with its environment stripped of any display.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// A stream's text with its lines ending in LF: Windows ends them with CR LF.
QString lines(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
    text.replace("\r\n", "\n");
#endif
    return text;
}

Outcome brevlon(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(QStringLiteral(BREVLON_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), lines(process.readAllStandardOutput()),
            lines(process.readAllStandardError())};
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { game.write("UT2004.ini", GameIni); }
    QStringList gameArgs() const { return {"--game", game.directory()}; }
    // Starts "brevlon make" and waits until the compiler has written "started".
    bool makeUntilStarted(QProcess& process) const {
        process.setProcessEnvironment(withoutDisplay());
        process.start(QStringLiteral(BREVLON_PATH), QStringList{"make"} + gameArgs());
        QByteArray out;
        while (!out.contains("started") && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        return out.contains("started");
    }

    GameFolder game;
};

} // namespace

TEST_F(CommandLine, ExitStatusesAndStreams) {
    struct Case {
        const char* name;
        QByteArray script; // empty: no compiler installed
        QStringList arguments;
        int exitCode;
        QString err;
        const char* out;
    };
    const QString missing = game.directory() + "-missing";
    const Case cases[] = {
        {"compiled",
         SuccessScript,
         {"compile", "MyPkg.u"},
         0,
         "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n",
         "Compiling MyPkg\n"},
        {"failure line",
         "out Error, Unexpected 'x'\\r\\n\nlog Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n",
         {"compile", "MyPkg.u"},
         1,
         "brevlon: Failure - 1 error(s), 0 warning(s)\n",
         "Error, Unexpected 'x'\n"},
        {"no success line", "out working\\n\nlog Log: nothing\\r\\n\n", {"make"}, 1, "", "working\n"},
        {"package skipped",
         "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n",
         {"compile", "MyPkg.u", "--no-edit-packages"},
         1,
         "brevlon: Compiling was successful! Warnings: 0, Errors: 0\n"
         "brevlon: MyPkg.u was not built: the compiler skipped it. MyPkg is not listed in EditPackages of "
         "ut2004.ini and \"Add to EditPackages\" is off.\n",
         ""},
        {"no compiler", "", {"compile", "MyPkg.u"}, 2, "brevlon: Failed to execute ucc make!\n", ""},
        {"no compiler for make",
         "",
         {"make"},
         2,
         "brevlon: Could not find ucc.exe in the given directory!\n",
         ""},
        {"no *.u",
         SuccessScript,
         {"compile", "MyPkg"},
         2,
         "brevlon: no *.u file given in first input box\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder fresh;
        fresh.write("UT2004.ini", GameIni);
        if (!c.script.isEmpty())
            fresh.installCompiler(c.script);
        const Outcome run = brevlon(c.arguments + QStringList{"--game", fresh.directory()});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, QString::fromLatin1(c.out));
    }

    const Outcome noDirectory = brevlon({"compile", "MyPkg.u", "--game", missing});
    EXPECT_EQ(noDirectory.exitCode, 2);
    EXPECT_EQ(noDirectory.err, "brevlon: Unable to find directory: " + missing + "\n");
}

TEST_F(CommandLine, BadArgumentsGiveStatusTwoAndSayWhy) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"compile", "--game", "x"}, "compile needs one package"},
        {{"compile", "MyPkg.u"}, "compile needs --game DIR"},
        {{"make", "--game", "x", "extra"}, "make takes no arguments"},
        {{"make", "--nonsense"}, "nonsense"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = brevlon(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("brevlon: ") && run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CommandLine, CompileWritesTheSameConfigurationAndCommandLineAsTheWindow) {
    game.installCompiler(SuccessScript);
    ASSERT_EQ(brevlon(QStringList{"compile", "MyPkg.u"} + gameArgs()).exitCode, 0);
    EXPECT_EQ(game.read("brevlon.ini"),
              QByteArray("[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=MyPkg\r\n\r\n\r\n\r\n"));
    ASSERT_EQ(
        brevlon(QStringList{"compile", "MyPkg.u", "--no-edit-packages", "--keep"} + gameArgs()).exitCode, 0);
    EXPECT_EQ(game.recordedRuns(), (QStringList{"[make] [ini=brevlon.ini]", "[make] [ini=ut2004.ini]"}));
}

TEST_F(CommandLine, ACustomConfigurationWithBlanksReachesTheCompilerAsOneArgument) {
    game.installCompiler(SuccessScript);
    game.write("My Mod.ini", GameIni);
    const Outcome run =
        brevlon(QStringList{"compile", "MyPkg.u", "--ini", "My Mod.ini", "--no-edit-packages"} + gameArgs());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=My Mod.ini]"});
}

TEST_F(CommandLine, ProblemsAgainInTheGnuFormAndTheReport) {
    WineDrive wine;
    ASSERT_TRUE(wine.ok());
    const QString source = wine.driveC() + "/UT2004/MyPkg/Classes/MyActor.uc";
    testfiles::writeBytes(source, "class MyActor extends Actor;\r\n");
    // The script's text of the path text on the test's drive.
    const QByteArray sources =
        wine.onDrive("C:\\UT2004\\MyPkg\\Classes\\").replace("\\", "\\\\").toLocal8Bit();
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
    const QString expectedProblems =
        errorSource + ":12: error: Bad expression\n" + warningSource + ":3: warning: Unused\n";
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
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].toObject(),
              (QJsonObject{
                  {"file", errorSource}, {"line", 12}, {"severity", "error"}, {"text", "Bad expression"}}));
}

TEST_F(CommandLine, PackagesListsTheEntriesOneALine) {
    game.write("UT2004.ini", "EditPackages=Core\r\n;EditPackages=Old\r\nEditPackages=Engine\r\n");
    const Outcome run = brevlon(QStringList{"packages"} + gameArgs());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Core\nEngine\n");
    GameFolder empty;
    const Outcome none = brevlon({"packages", "--game", empty.directory()});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err,
              "brevlon: Unable to find a matching .ini file! Check if the UT directory is correct\n");
}

TEST_F(CommandLine, FoldersAndGameFilesHandedOverOpenTheWindow) {
    game.write("MyPkg.u", "package");
    testfiles::writeBytes(game.rootPath() + "/UT2004/MyPkg/Classes/MyActor.uc", "class MyActor;\r\n");
    testfiles::writeBytes(game.rootPath() + "/notes.txt", "x");
    const QString root = QDir::toNativeSeparators(game.rootPath());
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
        std::vector<QByteArray> bytes = {"brevlon"};
        for (const QString& argument : c.arguments)
            bytes.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        EXPECT_EQ(cli::wantsCommandLine(int(argv.size()), argv.data()), c.commandLine);
    }
}

TEST_F(CommandLine, HelpAndVersion) {
    const Outcome help = brevlon({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("compile MyPkg.u --game DIR")) << help.out.toStdString();
    const Outcome compileHelp = brevlon({"compile", "--help"});
    EXPECT_EQ(compileHelp.exitCode, 0);
    EXPECT_TRUE(compileHelp.out.contains("--no-edit-packages"));
    const Outcome version = brevlon({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("brevlon %1\n").arg(BREVLON_VERSION));
}

#ifdef Q_OS_UNIX
TEST_F(CommandLine, InterruptEndsTheCompilerAndWhatItStarted) {
    game.installCompiler("linger\nout started\\n\nsleep 30000\n" + SuccessScript);
    QProcess process;
    ASSERT_TRUE(makeUntilStarted(process));
    const QDeadlineTimer grandchildUp(10000);
    while (game.read("grandchild.pid").isEmpty() && !grandchildUp.hasExpired())
        QThread::msleep(10);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError(), "brevlon: stopped\n");
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    const qint64 grandchild = game.read("grandchild.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(processEnds(child));
    EXPECT_TRUE(processEnds(grandchild));
}
#endif

#ifdef Q_OS_LINUX
TEST_F(CommandLine, TheCompilerEndsWhenBrevlonIsKilled) {
    game.installCompiler("out started\\n\nsleep 30000\n" + SuccessScript);
    QProcess process;
    ASSERT_TRUE(makeUntilStarted(process));
    const qint64 child = game.read("child.pid").trimmed().toLongLong();
    ASSERT_GT(child, 0);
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
    testfiles::writeBytes(bin + "/wine", "#!/bin/sh\nwine32=" + QFile::encodeName(bin + "/missing/wine") +
                                             "\necho ran > '" + QFile::encodeName(ran) + "'\n");
    QFile::setPermissions(bin + "/wine", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A Windows program whose PE header says i386.
    QByteArray program(0x80, '\0');
    program.replace(0, 2, "MZ");
    program[0x3C] = 0x40;
    program.replace(0x40, 6, QByteArray("PE\0\0\x4c\x01", 6));
    game.write("ucc.exe", program);

    QProcess process;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BREVLON_PATH), QStringList{"make"} + gameArgs());
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(err.startsWith("brevlon: ucc.exe is a 32-bit Windows program") &&
                err.contains("apt-get install wine32") && err.count('\n') == 1)
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(ran));
}
#endif
