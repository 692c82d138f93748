/*
 * Checks how a program file is judged before it is started: whether it can run on a given machine,
 * and which words and commands the user gets when it cannot. The tests build small ELF and PE
 * headers byte by byte, write them into a temporary folder with or without the run bit, and hand
 * the path to checkProgram. PATH is pointed at folders of the test, so that a fake wine script or
 * none is found. The last test goes through ChildProcess, whose failed start must carry the same
 * kind of verdict.
 */
#include "platform/ChildProcess.h"
#include "platform/ExecutableCheck.h"
#include "support/EnvironmentGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#ifdef Q_OS_UNIX
namespace {

using platform::Machine;
using platform::StartFailure;

// Values for the machine field of an ELF header, which is two bytes wide.
constexpr quint16 I386 = 3, X86_64 = 62, Aarch64 = 183;

// Stores the lowest size bytes of value at the offset, lowest byte first: 0x14C in two bytes
// becomes 4C 01. It overwrites in place, so the array must already reach past at + size.
void put(QByteArray& bytes, qsizetype at, int size, quint64 value) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A little-endian ELF program header for the machine, with a PT_INTERP entry naming the loader
// when one is given.
QByteArray elfProgram(bool is64, quint16 machine, const QByteArray& loader = {}) {
    // The file is one ELF header followed directly by one program header entry: 64 + 56 = 120
    // bytes for 64 bits, 52 + 32 = 84 for 32 bits. The field offsets below differ between the two
    // for the same reason, as addresses are 8 or 4 bytes wide.
    const int headerSize = is64 ? 64 : 52;
    const int entrySize = is64 ? 56 : 32;
    QByteArray bytes(headerSize + entrySize, '\0');
    // The literal is split because a hex escape takes every hex digit that follows; in one piece,
    // the E would be read as part of the escape.
    bytes.replace(0, 4,
                  "\x7f"
                  "ELF");
    bytes[4] = char(is64 ? 2 : 1);
    bytes[5] = 1;
    bytes[6] = 1;
    put(bytes, 16, 2, 2); // an executable
    put(bytes, 18, 2, machine);
    put(bytes, is64 ? 0x20 : 0x1C, is64 ? 8 : 4, quint64(headerSize));
    put(bytes, is64 ? 0x36 : 0x2A, 2, quint64(entrySize));
    // Without a loader the entry count is 0, so the zeroed entry behind the header is not part of
    // the table.
    put(bytes, is64 ? 0x38 : 0x2C, 2, loader.isEmpty() ? 0 : 1);
    if (!loader.isEmpty()) {
        put(bytes, headerSize, 4, 3);
        // The loader's path is appended after the table, so its file offset is the size before
        // appending: 120 or 84. This line must therefore run before the bytes grow. The length
        // stored next counts the closing NUL.
        put(bytes, headerSize + (is64 ? 8 : 4), is64 ? 8 : 4, quint64(bytes.size()));
        put(bytes, headerSize + (is64 ? 32 : 16), is64 ? 8 : 4, quint64(loader.size() + 1));
        bytes += loader + '\0';
    }
    return bytes;
}

// A Windows executable whose PE header names the i386 machine.
QByteArray windows32Executable() {
    QByteArray bytes(0x80, '\0');
    bytes.replace(0, 2, "MZ");
    // The four bytes at 0x3C hold the offset of the PE header, here 0x40. The machine field
    // follows its four-byte signature, hence 0x44 below.
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    put(bytes, 0x44, 2, 0x14C);
    return bytes;
}

class ExecutableCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString path(const QString& relative) const { return m_root.path() + "/" + relative; }
    // Returns the full path, ready for checkProgram. The permissions are set outright after
    // writing, so the run bit depends on the argument alone and not on the umask.
    QString write(const QString& relative, const QByteArray& bytes, bool runnable) const {
        testfiles::writeBytes(path(relative), bytes);
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (runnable)
            permissions |= QFile::ExeOwner;
        QFile::setPermissions(path(relative), permissions);
        return path(relative);
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(ExecutableCheckTest, EachCauseHasItsOwnWords) {
    const QByteArray loader = QFile::encodeName(write("lib/ld-linux.so.2", "loader", true));
    // Only the path is made, no file is written there, so a program naming this loader cannot be
    // started.
    const QByteArray noLoader = QFile::encodeName(path("lib/ld-missing.so"));
    // Debian's wine script without its 32-bit loader installed.
    write("bin/wine", "#!/bin/sh\nwine32=" + QFile::encodeName(path("lib/wine/wine")) + "\n", true);
    struct Case {
        const char* label; // also the file's name
        QByteArray bytes;
        bool runnable;
        Machine machine;
        StartFailure failure;
        QStringList inSummary;
        QStringList commands; // %1 stands for the file
    };
    // The machine is passed in, so the results do not depend on the one running the tests. An
    // x86-64 machine accepts i386 programs too, provided their loader exists. The ucc.exe case has
    // no run bit and still expects the Wine verdict, since Wine only reads the file.
    const Case cases[] = {
        {"ucc-bin", elfProgram(true, X86_64, loader), true, Machine::LinuxX86_64, StartFailure::None, {}, {}},
        {"ucc-bin-x86",
         elfProgram(false, I386, loader),
         true,
         Machine::LinuxX86_64,
         StartFailure::None,
         {},
         {}},
        {"ucc-bin-arm64",
         elfProgram(true, Aarch64),
         true,
         Machine::LinuxX86_64,
         StartFailure::OtherArchitecture,
         {"ucc-bin-arm64 is a program for ARM64", "this machine is x86-64"},
         {}},
        {"ucc-bin-amd64",
         elfProgram(true, X86_64),
         true,
         Machine::LinuxArm64,
         StartFailure::OtherArchitecture,
         {"for x86-64", "this machine is ARM64"},
         {}},
        {"32-bit ucc-bin", elfProgram(false, I386), true, Machine::LinuxX86, StartFailure::None, {}, {}},
        {"no run bit",
         elfProgram(true, X86_64),
         false,
         Machine::LinuxX86_64,
         StartFailure::NotExecutable,
         {"run permission"},
         {"chmod +x '%1'"}},
        {"script_without_run_bit",
         "#!/bin/sh\necho\n",
         false,
         Machine::LinuxX86_64,
         StartFailure::NotExecutable,
         {},
         {"chmod +x %1"}},
        {"loader missing",
         elfProgram(false, I386, noLoader),
         true,
         Machine::LinuxX86_64,
         StartFailure::MissingLoader,
         {"32-bit x86 program", QString::fromLocal8Bit(noLoader)},
         {"dpkg --add-architecture i386", "apt-get update", "apt-get install libc6:i386"}},
        {"ucc.exe",
         windows32Executable(),
         false,
         Machine::LinuxX86_64,
         StartFailure::Wine32Missing,
         {"ucc.exe is a 32-bit Windows program"},
         {"dpkg --add-architecture i386", "apt-get update", "apt-get install wine32"}},
    };
    // With the test's bin folder as the whole PATH, the script written above is the wine that is
    // found, never an installed one.
    const EnvironmentGuard pathVariable("PATH", QFile::encodeName(path("bin")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The label becomes the file name, so the labels with spaces also test quoting: "no run
        // bit" needs quotes in its chmod command, script_without_run_bit does not.
        const QString file = write(QStringLiteral("game/%1").arg(c.label), c.bytes, c.runnable);
        const platform::ProgramCheck check = platform::checkProgram(file, c.machine);
        EXPECT_EQ(check.failure, c.failure);
        EXPECT_EQ(check.ok(), c.failure == StartFailure::None);
        for (const QString& part : c.inSummary)
            EXPECT_TRUE(check.summary().contains(part)) << check.summary().toStdString();
        QStringList commands = c.commands;
        commands.replaceInStrings("%1", file);
        // The whole list is compared, so a case without commands also demands that none is
        // offered.
        EXPECT_EQ(check.commands(), commands);
        // Each command must end its line in the text, so that it can be copied without trailing
        // words.
        for (const QString& command : commands)
            EXPECT_TRUE(check.text().endsWith(command) || check.text().contains(command + "\n"));
    }
}

TEST_F(ExecutableCheckTest, WindowsExecutableNeedsWineFromPath) {
    const QString exe = write("game/System/UCC.exe", windows32Executable(), false);
    const QString native = write("game/System/ucc-bin", elfProgram(true, X86_64), true);
    EXPECT_TRUE(platform::needsWine(exe));
    EXPECT_FALSE(platform::needsWine(native));
    {
        // Nothing is ever written to this folder, so no wine can be found there.
        const EnvironmentGuard noWine("PATH", QFile::encodeName(path("empty")));
        const platform::ProgramCheck check = platform::checkProgram(exe);
        EXPECT_EQ(check.failure, StartFailure::NoWine);
        EXPECT_EQ(check.text(), "UCC.exe is a Windows program, and Wine, which runs it here, was not found.");
    }
    // Unlike the script in the test above, this one names no 32-bit loader, and the same kind of
    // 32-bit executable passes.
    write("bin/wine", "#!/bin/sh\n", true);
    const EnvironmentGuard withWine("PATH", QFile::encodeName(path("bin")));
    const platform::ProgramCheck check = platform::checkProgram(exe);
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.wine, path("bin/wine"));
    EXPECT_EQ(platform::checkProgram(path("game/System/missing")).failure, StartFailure::NoProgram);
}

// The window shows the remedy below its cause; the command line prints the commands one a line.
TEST_F(ExecutableCheckTest, Wine32RefusalKeepsItsWords) {
    // Fills the result by hand, so the wording is tested without any file or Wine.
    const auto linesFor = [](StartFailure failure) {
        platform::ProgramCheck check;
        check.failure = failure;
        check.file = QStringLiteral("ucc.exe");
        return check.lines();
    };
    EXPECT_EQ(
        linesFor(StartFailure::Wine32Missing),
        (QStringList{"ucc.exe is a 32-bit Windows program, and this Wine cannot run 32-bit programs: its "
                     "32-bit part is missing. Nothing was started.",
                     "", "On Debian, install it as root with:", "dpkg --add-architecture i386",
                     "apt-get update", "apt-get install wine32"}));
    EXPECT_EQ(linesFor(StartFailure::NoWine),
              QStringList{"ucc.exe is a Windows program, and Wine, which runs it here, was not found."});
    EXPECT_TRUE(linesFor(StartFailure::None).isEmpty());
}

TEST_F(ExecutableCheckTest, ChildProcessTellsTheCauseOfAFailedStart) {
    struct Case {
        const char* label;
        QByteArray bytes;
        bool runnable;
        StartFailure failure;
    };
    // Picks a processor that is surely not the running one: x86-64 on an ARM64 machine, ARM64 on
    // any other.
    const quint16 otherMachine = platform::runningMachine() == Machine::LinuxArm64 ? X86_64 : Aarch64;
    const Case cases[] = {
        {"without its run bit", testfiles::readBytes(QStringLiteral(FAKEUCC_PATH)), false,
         StartFailure::NotExecutable},
        {"for another processor", elfProgram(true, otherMachine), true, StartFailure::OtherArchitecture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write("UT2004/System/ucc-bin", c.bytes, c.runnable);
        // Declared before the child, and so destroyed after it: the connected lambda writes to it
        // by reference.
        std::optional<platform::ChildEnd> end;
        platform::ChildProcess child;
        // Connected before start, because a start refused at once reports done during the call; no
        // event loop runs here to deliver it later.
        QObject::connect(&child, &platform::ChildProcess::done,
                         [&end](const platform::ChildEnd& childEnd) { end = childEnd; });
        child.start(path("UT2004/System/ucc-bin"), {"make"});
        ASSERT_TRUE(end.has_value()) << "it is clear at once that it cannot start";
        EXPECT_FALSE(end->started);
        EXPECT_EQ(end->startCheck.failure, c.failure);
        // The text begins with the full path here, whereas the Wine refusal above begins with the
        // bare file name.
        EXPECT_TRUE(end->startCheck.text().startsWith(path("UT2004/System/ucc-bin")))
            << end->startCheck.text().toStdString();
    }
}
#endif
