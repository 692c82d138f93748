#include "gamefiles/CompilerSearch.h"
#include "gamefiles/Installation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using modUCC::CompilerLocation;
using platform::Machine;

namespace {

// The compiler of the installation in the folder, as the program finds it.
modUCC::CompilerSearch findCompiler(const QString& directory, const QString& named = {},
                                    Machine machine = platform::runningMachine()) {
    // The machine is passed in, so layouts of ARM64 or Windows can be checked on any host. The
    // result is returned by value because the Installation is a temporary that ends with this
    // statement.
    return modUCC::Installation::find(directory, named, machine).compiler();
}

} // namespace

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The length is given because the bytes include zeros; without it QByteArray would stop at the
// first zero and keep 3 bytes of the 8.
const QByteArray WindowsExecutable("MZ\x90\0\x03\0\0\0", 8);
const QByteArray CompileConfig = "[Editor.EditorEngine]\r\nEditPackages=Core\r\nEditPackages=MyPkg\r\n";

// GoogleTest builds a new fixture object for each test, so no test sees the files of another, and
// the folder is deleted with the object.
class CompilerSearchTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so nothing is laid under an
    // invalid root.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // A folder below the temporary root, so a test can remove the whole game between its cases
    // while the root stays.
    QString game() const { return m_root.path() + "/UT2004"; }
    QString real(const QString& relative) const { return game() + "/" + relative; }
    // A path as the search gives it: in native form.
    QString native(const QString& relative) const { return QDir::toNativeSeparators(real(relative)); }
    // The ending alone decides the content, in any letter case: System/UCC.EXE gets the Windows
    // bytes, while everything else, brevlon.ini included, gets the word "native".
    void lay(const QStringList& files) const {
        for (const QString& file : files)
            testfiles::writeBytes(real(file),
                                  file.endsWith(".exe", Qt::CaseInsensitive) ? WindowsExecutable : "native");
    }
    // Installs the stand-in compiler at the place, to open the configuration it is given.
    void installStandIn(const QString& relative) const {
        // QFile::copy makes no folders, so the target's folder must exist first.
        QDir().mkpath(QFileInfo(real(relative)).absolutePath());
        // QFile::copy does not overwrite, so the place must be free, which is why the layouts are
        // cleared before this is called again. A failure here leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), real(relative)));
        testfiles::writeBytes(QFileInfo(real(relative)).absolutePath() + "/fakeucc-script.txt", "ini\n");
    }

    QTemporaryDir m_root;
};

#ifdef Q_OS_UNIX
// Runs the compiler as the job does: in its folder, with make and the argument.
std::unique_ptr<QProcess> runIn(const CompilerLocation& compiler, const QString& argument) {
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(compiler.folder);
    // Messages are then readable with readAll, whichever output stream the compiler wrote them to.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(compiler.program, {"make", argument});
    // False when the program could not be started or ran longer than 30 seconds. It is an EXPECT
    // because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(process->waitForFinished(30000));
    return process;
}
#endif

} // namespace

// Which real layouts: the 469 patch for Unreal Tournament and the 3374 one for UT2004 (System64 and
// SystemARM64), the older Linux ports (ucc-bin beside the game's files), the plain Windows games.
TEST_F(CompilerSearchTest, TheFirstCompilerOfTheMachinesOrderWins) {
    // One layout and the compiler that must win in it. A row whose expected path is spelled alike
    // on all platforms leaves out windowsFound.
    struct Case {
        const char* label;
        Machine machine;
        QStringList files;
        QString found; // as on disk, relative to the game folder; empty when none
        CompilerLocation::Kind kind;
        QString windowsFound = {}; // where Windows spells it otherwise: as the search names it
    };
    // Candidates of several machines lie side by side, so each machine must pass over the others'
    // programs: the same files give System64/ucc-bin on x86-64, SystemARM64/ucc-bin on ARM64 and
    // System/ucc-bin-x86 on 32-bit x86.
    const QStringList everything = {
        "System64/ucc-bin",   "System64/ucc-bin-amd64", "System/ucc-bin-amd64", "System/ucc-bin-linux-amd64",
        "System/ucc-bin",     "System/ucc.exe",         "SystemARM64/ucc-bin",  "System/ucc-bin-arm64",
        "System/ucc-bin-x86", "System64/UCC.exe",       "System/UCC64.exe"};
    using Kind = CompilerLocation::Kind;
    // ARM64 has no fallback to x86 programs or to ucc.exe, so its row with only those finds
    // nothing. In the last row the file x makes System64/ucc-bin a folder, and the search must go
    // on to System/ucc-bin.
    const Case cases[] = {
        {"x86-64: System64 first", Machine::LinuxX86_64, everything, "System64/ucc-bin", Kind::Native},
        {"x86-64: the 64-bit names in System",
         Machine::LinuxX86_64,
         {"System/ucc-bin-linux-amd64", "System/ucc-bin", "System/ucc.exe"},
         "System/ucc-bin-linux-amd64",
         Kind::Native},
        {"x86-64: letter case",
         Machine::LinuxX86_64,
         {"system64/UCC-BIN-AMD64", "System/ucc-bin"},
         "system64/UCC-BIN-AMD64",
         Kind::Native,
         "System64/ucc-bin-amd64"},
        {"x86-64: ucc.exe through Wine last",
         Machine::LinuxX86_64,
         {"System/UCC.EXE", "System/ucc-bin-arm64"},
         "System/UCC.EXE",
         Kind::WindowsThroughWine,
         "System/ucc.exe"},
        {"ARM64: SystemARM64 first", Machine::LinuxArm64, everything, "SystemARM64/ucc-bin", Kind::Native},
        {"ARM64: the installers' name in SystemARM64",
         Machine::LinuxArm64,
         {"SystemARM64/ucc-bin-arm64", "System/ucc-bin-arm64"},
         "SystemARM64/ucc-bin-arm64",
         Kind::Native},
        {"ARM64: no x86 program",
         Machine::LinuxArm64,
         {"System64/ucc-bin", "System/ucc-bin", "System/ucc.exe"},
         "",
         Kind::Native},
        {"32-bit x86", Machine::LinuxX86, everything, "System/ucc-bin-x86", Kind::Native},
        {"32-bit x86: ucc.exe",
         Machine::LinuxX86,
         {"System64/ucc-bin", "System/ucc.exe"},
         "System/ucc.exe",
         Kind::WindowsThroughWine},
        {"Windows: ucc.exe first", Machine::Windows64, everything, "System/ucc.exe",
         Kind::WindowsThroughWine},
        {"64-bit Windows: System64",
         Machine::Windows64,
         {"System64/UCC.exe", "System/UCC64.exe"},
         "System64/UCC.exe",
         Kind::WindowsThroughWine},
        {"64-bit Windows: UCC64.exe",
         Machine::Windows64,
         {"System/UCC64.exe"},
         "System/UCC64.exe",
         Kind::WindowsThroughWine},
        {"32-bit Windows: ucc.exe only",
         Machine::Windows32,
         {"System64/UCC.exe", "System/UCC64.exe"},
         "",
         Kind::Native},
        {"a folder is no compiler",
         Machine::LinuxX86_64,
         {"System64/ucc-bin/x", "System/ucc-bin"},
         "System/ucc-bin",
         Kind::Native},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The files of the row before would still be candidates: after the first row,
        // System64/ucc-bin would win the next x86-64 rows too.
        QDir(game()).removeRecursively();
        lay(c.files);
        const modUCC::CompilerSearch search = findCompiler(game(), {}, c.machine);
        // Holds the machine's whole candidate list even when the first place already had the
        // compiler.
        EXPECT_EQ(search.lookedFor, platform::compilerCandidates(c.machine));
        // The kind given in such a row is only a filler, as the loop moves on before comparing it.
        if (c.found.isEmpty()) {
            EXPECT_FALSE(search.found());
            continue;
        }
        ASSERT_TRUE(search.found()) << search.failure.toStdString();
#ifdef Q_OS_WIN
        // Letter case makes no difference to the Windows file system, so the candidate's own
        // spelling comes back: System64/ucc-bin-amd64 for the laid system64/UCC-BIN-AMD64.
        const QString found = c.windowsFound.isEmpty() ? c.found : c.windowsFound;
#else
        // Elsewhere the path must be spelled as on disk, because another letter case may name no
        // file at all.
        const QString found = c.found;
        EXPECT_EQ(search.compiler.kind, c.kind);
#endif
        EXPECT_EQ(search.compiler.program, native(found));
        EXPECT_EQ(search.compiler.folder, QDir::toNativeSeparators(QFileInfo(real(found)).absolutePath()));
    }
}

// The message names the places in the order they are tried, so a change to the candidates or their
// order changes these texts.
TEST_F(CompilerSearchTest, NothingFoundListsThePlacesLookedAt) {
    // The game folder and its System exist, so only the compiler is missing.
    QDir().mkpath(real("System"));
    EXPECT_EQ(findCompiler(game(), {}, Machine::LinuxX86_64).failure,
              "No compiler found in " + QDir::toNativeSeparators(game()) +
                  ": looked for System64/ucc-bin, System64/ucc-bin-amd64, System/ucc-bin-amd64, "
                  "System/ucc-bin-linux-amd64, System/ucc-bin, System/ucc.exe");
    // The slash at the end of the given folder must not show up in the message.
    EXPECT_EQ(findCompiler(game() + "/", {}, Machine::LinuxArm64).failure,
              "No compiler found in " + QDir::toNativeSeparators(game()) +
                  ": looked for SystemARM64/ucc-bin, SystemARM64/ucc-bin-arm64, System/ucc-bin-arm64");
    // The Windows candidates are spelled with backslashes on every host. The search has to cope
    // with that: the Windows rows of the layout table expect System/ucc.exe to be found on Linux
    // as well.
    EXPECT_EQ(platform::compilerCandidates(Machine::Windows64),
              (QStringList{"System\\ucc.exe", "System64\\UCC.exe", "System\\UCC64.exe"}));
}

TEST_F(CompilerSearchTest, ANamedCompilerWinsAndIsNeverReplaced) {
    // System64/ucc-bin would win an ordinary search, so both halves of the test prove that it is
    // not used in place of the named compiler.
    lay({"System64/ucc-bin", "Tools/my-ucc"});
    const modUCC::CompilerSearch named = findCompiler(game(), real("Tools/my-ucc"), Machine::LinuxX86_64);
    ASSERT_TRUE(named.found());
    EXPECT_EQ(named.compiler.program, native("Tools/my-ucc"));
    EXPECT_EQ(named.compiler.folder, native("Tools"));
    // Naming a compiler skips the candidates, so there is no list of places to report.
    EXPECT_TRUE(named.lookedFor.isEmpty());

    const modUCC::CompilerSearch missing = findCompiler(game(), real("Tools/gone"), Machine::LinuxX86_64);
    EXPECT_FALSE(missing.found());
    EXPECT_EQ(missing.failure, "The compiler " + native("Tools/gone") + " does not exist.");
}

#ifndef Q_OS_WIN
// A named compiler that is there but no file says what it is instead.
TEST_F(CompilerSearchTest, ANamedCompilerThatIsNoFileIsSaidToBeNoProgram) {
    // The path is handed over as encoded bytes because mkfifo and mknod take a plain C string.
    const struct {
        const char* label;
        std::function<bool(const QByteArray& path)> lay; // false: cannot be laid here
        const char* what;
    } cases[] = {
        {"folder", [](const QByteArray& path) { return QDir().mkpath(QFile::decodeName(path)); }, "a folder"},
        {"pipe", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0700) == 0; },
         "a named pipe (FIFO)"},
        {"device",
         // The test's own device, as the machine's /dev/null is; only root may make one.
         [](const QByteArray& path) {
             // The check for root comes first, so mknod is not even tried by other users. If the
             // system refuses it to root as well, the result is false too and the row is passed
             // over.
             return ::geteuid() == 0 && ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "a device"},
    };
    // Neither mkfifo nor mknod makes missing parent folders.
    QDir().mkpath(real("Tools"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString named = real(QStringLiteral("Tools/") + c.label);
        if (!c.lay(QFile::encodeName(named)))
            continue; // a device needs root
        const modUCC::CompilerSearch search = findCompiler(game(), named, Machine::LinuxX86_64);
        EXPECT_FALSE(search.found());
        EXPECT_EQ(search.failure, "The compiler " + QDir::toNativeSeparators(named) +
                                      " is not a program: it is " + c.what + ".");
    }
}
#endif

// The compiler runs in its own folder, so the configuration is given relative to that:
// ../System/brevlon.ini from System64, but the bare name from System.
TEST_F(CompilerSearchTest, ConfigurationAndPackageAreWhereTheCompilerLooksFromItsFolder) {
    lay({"System64/ucc-bin", "System/ucc-bin", "Bin/ucc.exe", "System/brevlon.ini"});
    struct Case {
        const char* program;
        QString argument;
        QString windowsArgument; // Windows keeps the folders as the path names them ("system")
        QStringList packages;
    };
    const QString systemPackage = native("System/MyPkg.u");
    // The ucc.exe row expects backslashes on every platform, since a Windows program reads the
    // path. Packages are looked for in System first and then in the compiler's folder; a compiler
    // in System yields that path once. No MyPkg.u is laid, so the paths are given whether or not
    // the file exists.
    const Case cases[] = {
        {"System64/ucc-bin",
         "ini=../System/brevlon.ini",
         "ini=..\\system\\brevlon.ini",
         {systemPackage, native("System64/MyPkg.u")}},
        {"System/ucc-bin", "ini=brevlon.ini", "ini=brevlon.ini", {systemPackage}},
        {"Bin/ucc.exe",
         "ini=..\\System\\brevlon.ini",
         "ini=..\\system\\brevlon.ini",
         {systemPackage, native("Bin/MyPkg.u")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const modUCC::Installation installation = modUCC::Installation::find(game(), real(c.program));
        const modUCC::CompilerSearch& search = installation.compiler();
        ASSERT_TRUE(search.found());
#ifdef Q_OS_WIN
        const QString argument = c.windowsArgument;
#else
        const QString argument = c.argument;
#endif
        // The path is given in the wrong letter case on purpose. Off Windows both folder and file
        // must come back as they are on disk; on Windows only the file name does.
        EXPECT_EQ(modUCC::configurationArgument(search.compiler, game() + "/system/BREVLON.INI"), argument);
        EXPECT_EQ(installation.packageFiles("MyPkg.u"), c.packages);
    }
}

#ifdef Q_OS_UNIX
// The stand-in opens the path it is given from the folder it works in, as the native compilers do.
TEST_F(CompilerSearchTest, TheCompilerInItsOwnFolderOpensTheConfigurationItIsGiven) {
    const struct {
        Machine machine;
        const char* program;
    } layouts[] = {
        {Machine::LinuxX86_64, "System64/ucc-bin"},
        {Machine::LinuxX86_64, "System/ucc-bin-linux-amd64"},
        {Machine::LinuxArm64, "SystemARM64/ucc-bin"},
        {Machine::LinuxX86, "System/ucc-bin-x86"},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.program);
        // Without this the second layout would find the System64/ucc-bin left by the first, which
        // comes earlier in the x86-64 order.
        QDir(game()).removeRecursively();
        testfiles::writeBytes(real("System/brevlon.ini"), CompileConfig);
        installStandIn(layout.program);
        const modUCC::CompilerSearch search = findCompiler(game(), {}, layout.machine);
        ASSERT_TRUE(search.found());
        const QString argument = modUCC::configurationArgument(search.compiler, real("System/brevlon.ini"));
        const std::unique_ptr<QProcess> run = runIn(search.compiler, argument);
        EXPECT_EQ(run->exitCode(), 0) << run->readAll().toStdString();
        // The first line is the full path of the file opened, which shows that the relative
        // argument led to the right place; the package names read from it follow.
        EXPECT_EQ(testfiles::readBytes(search.compiler.folder + "/ini.txt"),
                  QFile::encodeName(real("System/brevlon.ini")) + "\nCore\nMyPkg\n");
    }
    // Handed the bare name, the compiler in System64 looks beside itself and stops.
    installStandIn("System64/ucc-bin");
    // System/brevlon.ini is still there from the last layout, so the failure comes from the folder
    // searched and not from a missing file.
    const std::unique_ptr<QProcess> bare =
        runIn(findCompiler(game(), real("System64/ucc-bin")).compiler, "ini=brevlon.ini");
    EXPECT_EQ(bare->exitCode(), 1);
    EXPECT_TRUE(bare->readAll().startsWith("Critical: Can't open configuration brevlon.ini\r\n"));
}
#endif
