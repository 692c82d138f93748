/*
 * Finds out from a program file's headers whether this machine can start it and, if not, what to
 * tell the user. checkProgramAt() resolves a path text and hands the file to checkProgram(), which
 * fills a ProgramCheck: a file that begins with MZ is held against the wine on PATH, another one
 * is judged by its ELF header, its run permission and its loader. On Windows only the file's
 * existence is tested. The first obstacle found becomes the failure, from which summary(),
 * commands() and explanation() make their texts. The programs are only read here, not run.
 */
#include "platform/ExecutableCheck.h"

#include "platform/FileSystem.h"
#include "platform/ProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace platform {

namespace {

// The order matters: the update fetches the i386 package lists only once the architecture is
// added, and the install needs those lists.
const QStringList Wine32Commands = {QStringLiteral("dpkg --add-architecture i386"),
                                    QStringLiteral("apt-get update"),
                                    QStringLiteral("apt-get install wine32")};
const QStringList Libc32Commands = {QStringLiteral("dpkg --add-architecture i386"),
                                    QStringLiteral("apt-get update"),
                                    QStringLiteral("apt-get install libc6:i386")};

QString wine32MissingSummary(const QString& name) {
    return QStringLiteral("%1 is a 32-bit Windows program, and this Wine cannot run 32-bit programs: "
                          "its 32-bit part is missing. Nothing was started.")
        .arg(name);
}

QString noWineSummary(const QString& name) {
    return QStringLiteral("%1 is a Windows program, and Wine, which runs it here, was not found.").arg(name);
}

// A path as one word of a POSIX shell.
QString shellWord(const QString& path) {
    // None of these characters is special to a shell within a path. An empty path does not match
    // and comes out as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%=,-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    // Within single quotes only the quote itself is special, so each one closes the quotes, adds
    // an escaped quote and opens them again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

#ifndef Q_OS_WIN
// Empty when the file cannot be opened, and shorter than asked for when the file is, so a
// comparison with a signature then simply fails.
QByteArray fileStart(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Builds the number from its most significant byte down; in little-endian order that is the last
// one, so the bytes 4C 01 give 0x14C. A field that reaches past the bytes reads as 0, which spares
// callers a bounds check. The size may be 8 at most.
quint64 unsignedAt(const QByteArray& bytes, qsizetype at, int size, bool bigEndian = false) {
    if (at < 0 || at + size > bytes.size())
        return 0;
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | uchar(bytes.at(at + (bigEndian ? i : size - 1 - i)));
    return value;
}

// Whether the PE header names the i386 machine: e_lfanew at 0x3C points at "PE\0\0" and the
// machine field after it.
bool is32BitWindowsExecutable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // 0x40 bytes just take in the four of e_lfanew at 0x3C.
    const QByteArray dos = file.read(0x40);
    if (dos.size() < 0x40 || !dos.startsWith("MZ"))
        return false;
    if (!file.seek(qint64(unsignedAt(dos, 0x3C, 4))))
        return false;
    const QByteArray pe = file.read(6);
    // The length is given because the signature's zero bytes would otherwise end the literal after
    // "PE".
    return pe.size() == 6 && pe.startsWith(QByteArray("PE\0\0", 4)) && unsignedAt(pe, 4, 2) == 0x14C;
}

// Whether the wine found on PATH can run 32-bit programs. Debian's wine is a script that runs its
// 32-bit loader, named as wine32=PATH, when the wine32 package put it there, else wine64, which
// cannot. Wine's own builds name their 32-bit loader wine; a 64-bit wine is a WoW64 build and
// runs 32-bit programs when it has their i386 PE files. Anything else is let through.
bool wineRuns32BitPrograms(const QString& wine) {
    // Links are followed so that the real script or loader is read, and so that the folders below
    // are looked for from where it really lies.
    const QString real = QFileInfo(wine).canonicalFilePath();
    const QByteArray start = fileStart(real, 64 * 1024);
    if (start.startsWith("#!")) {
        static const QRegularExpression loader(QStringLiteral("^wine32=(\\S+)\\s*$"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = loader.match(QString::fromLocal8Bit(start));
        // A script without such a line is let through. With one, the loader it names must exist
        // and be executable.
        return !match.hasMatch() || QFileInfo(match.captured(1)).isExecutable();
    }
    // The literal is split because \x7f would otherwise take the E as one more hex digit. An
    // unreadable file also ends here and is let through.
    if (!start.startsWith("\x7f"
                          "ELF") ||
        start.size() < 5 || start.at(4) != 2) // ELFCLASS64
        return true;
    const QDir bin = QFileInfo(real).dir();
    // Relative to the loader's folder: for /opt/wine/bin/wine the first one is
    // /opt/wine/lib/wine/i386-windows.
    for (const char* pe :
         {"../lib/wine/i386-windows", "../lib64/wine/i386-windows",
          "../lib/x86_64-linux-gnu/wine/i386-windows", "../lib/i386-linux-gnu/wine/i386-windows"}) {
        if (QFileInfo(bin.filePath(QString::fromLatin1(pe))).isDir())
            return true;
    }
    return false;
}

// The ELF machine numbers of the processors the games' ports are built for.
enum ElfMachine : quint16 { Elf386 = 3, ElfArm = 40, ElfX86_64 = 62, ElfAarch64 = 183 };

QString elfMachineName(quint64 machine) {
    switch (machine) {
    case Elf386:
        return QStringLiteral("32-bit x86");
    case ElfArm:
        return QStringLiteral("32-bit ARM");
    case ElfX86_64:
        return QStringLiteral("x86-64");
    case ElfAarch64:
        return QStringLiteral("ARM64");
    // The numbers from here on only give the message a name; machineRuns() accepts them on no
    // machine.
    case 8:
        return QStringLiteral("MIPS");
    case 20:
        return QStringLiteral("PowerPC");
    case 21:
        return QStringLiteral("64-bit PowerPC");
    case 243:
        return QStringLiteral("RISC-V");
    }
    return QStringLiteral("another processor (ELF machine %1)").arg(machine);
}

// A 64-bit Linux accepts its 32-bit counterpart too; whether the libraries for that are there
// shows later, in checkProgram()'s test for the loader.
bool machineRuns(Machine machine, quint64 elfMachine) {
    switch (machine) {
    case Machine::LinuxX86_64:
        return elfMachine == ElfX86_64 || elfMachine == Elf386;
    case Machine::LinuxArm64:
        return elfMachine == ElfAarch64 || elfMachine == ElfArm;
    case Machine::LinuxX86:
        return elfMachine == Elf386;
    case Machine::Windows32:
    case Machine::Windows64:
        break;
    }
    return false;
}

// The header of an ELF program: its processor and the loader its PT_INTERP entry names.
struct ElfHeader {
    // Set once the signature is found, even if the program table then proves unusable and the
    // interpreter stays empty.
    bool valid = false;
    quint64 machine = 0;
    QString interpreter;
};

ElfHeader readElfHeader(const QString& path) {
    ElfHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray head = file.read(64);
    // A 32-bit header has 52 bytes, a 64-bit one 64. If a 64-bit one is cut short, its missing
    // fields read as 0 and the entry size test below ends the reading.
    if (head.size() < 52 || !head.startsWith("\x7f"
                                             "ELF"))
        return header;
    const bool is64 = head.at(4) == 2;
    const bool big = head.at(5) == 2;
    header.valid = true;
    header.machine = unsignedAt(head, 18, 2, big);
    const quint64 tableAt = is64 ? unsignedAt(head, 0x20, 8, big) : unsignedAt(head, 0x1C, 4, big);
    const quint64 entrySize = unsignedAt(head, is64 ? 0x36 : 0x2A, 2, big);
    const quint64 entries = unsignedAt(head, is64 ? 0x38 : 0x2C, 2, big);
    // The least entry sizes keep the fields read below within their own entry. With at most 256
    // entries of at most 65535 bytes, the table read stays under 16 MB.
    if (entrySize < (is64 ? 56u : 32u) || entries > 256 || !file.seek(qint64(tableAt)))
        return header;
    const QByteArray table = file.read(qint64(entrySize * entries));
    // In a file that ends early, only entries read in full are looked at.
    for (quint64 i = 0; i < entries && qsizetype((i + 1) * entrySize) <= table.size(); ++i) {
        const qsizetype at = qsizetype(i * entrySize);
        constexpr quint64 PtInterp = 3;
        if (unsignedAt(table, at, 4, big) != PtInterp)
            continue;
        const quint64 offset = is64 ? unsignedAt(table, at + 8, 8, big) : unsignedAt(table, at + 4, 4, big);
        const quint64 size = is64 ? unsignedAt(table, at + 32, 8, big) : unsignedAt(table, at + 16, 4, big);
        // An implausible length leaves the interpreter empty, and checkProgram() then does not
        // test for a loader.
        if (size == 0 || size > 4096 || !file.seek(qint64(offset)))
            break;
        QByteArray name = file.read(qint64(size));
        // The name is stored with its closing zero byte; left in, it would make the loader's path
        // name no file.
        const qsizetype nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        header.interpreter = QFile::decodeName(name);
        break;
    }
    return header;
}
#endif

} // namespace

QString ProgramCheck::summary() const {
    const QString name = QFileInfo(file).fileName();
    switch (failure) {
    case StartFailure::None:
        break;
    // No file is named here, as checkProgramAt() leaves it empty for this failure.
    case StartFailure::NoProgram:
        return QStringLiteral("The compiler program was not found.");
    case StartFailure::NoWine:
        return noWineSummary(name);
    case StartFailure::Wine32Missing:
        return wine32MissingSummary(name);
    case StartFailure::NotExecutable:
        return QStringLiteral("%1 may not be run: its run permission is not set.").arg(file);
    case StartFailure::OtherArchitecture:
        return QStringLiteral("%1 is a program for %2, and this machine is %3: it cannot run here.")
            .arg(file, programArchitecture, machineArchitecture);
    case StartFailure::MissingLoader:
        return QStringLiteral("%1 is a %2 program, and its loader %3 is missing: the %2 system "
                              "libraries it runs on are not installed.")
            .arg(file, programArchitecture, loader);
    }
    return {};
}

QStringList ProgramCheck::commands() const {
    switch (failure) {
    case StartFailure::Wine32Missing:
        return Wine32Commands;
    case StartFailure::NotExecutable:
        return {QStringLiteral("chmod +x ") + shellWord(file)};
    case StartFailure::MissingLoader:
        // programArchitecture comes from elfMachineName(), so its "32-bit x86" must stay the same
        // text as architectureName() gives, or these commands are not offered.
        return programArchitecture == architectureName(Machine::LinuxX86) ? Libc32Commands : QStringList();
    default:
        break;
    }
    return {};
}

QStringList ProgramCheck::explanation() const {
    if (failure == StartFailure::None)
        return {};
    if (commands().isEmpty())
        return {summary()};
    const QString intro = failure == StartFailure::NotExecutable
                              ? QStringLiteral("Set it with:")
                              : QStringLiteral("On Debian, install it as root with:");
    // The last line leads up to the commands, which are not part of the result: whoever shows this
    // has to show commands() after it.
    return {summary(), QString(), intro};
}

bool needsWine(const QString& pathText) {
#ifdef Q_OS_WIN
    Q_UNUSED(pathText);
    return false;
#else
    // A file that cannot be read counts as not needing wine.
    return fileStart(resolvePath(pathText), 2) == "MZ";
#endif
}

ProgramCheck checkProgram(const QString& file, Machine machine) {
    ProgramCheck check;
    const QFileInfo info(file);
    // Set before the tests, so that the texts for a failure can name the file.
    check.file = QDir::toNativeSeparators(info.absoluteFilePath());
    check.machineArchitecture = architectureName(machine);
    if (!info.isFile()) {
        check.failure = StartFailure::NoProgram;
        return check;
    }
#ifdef Q_OS_WIN
    Q_UNUSED(machine);
#else
    // Windows programs are settled here, before the run permission is tested: wine is what gets
    // executed, and it only reads the file.
    if (fileStart(file, 2) == "MZ") {
        check.wine = findOnPath(QStringLiteral("wine"));
        if (check.wine.isEmpty())
            check.failure = StartFailure::NoWine;
        else if (is32BitWindowsExecutable(file) && !wineRuns32BitPrograms(check.wine))
            check.failure = StartFailure::Wine32Missing;
        return check;
    }
    const ElfHeader elf = readElfHeader(file);
    if (elf.valid) {
        check.programArchitecture = elfMachineName(elf.machine);
        check.loader = elf.interpreter;
    }
    // The order picks the most useful answer: a run permission would not help a program for
    // another processor. A script is no ELF file and has no loader, so only its permission counts,
    // and a statically linked program names no loader to miss.
    if (elf.valid && !machineRuns(machine, elf.machine))
        check.failure = StartFailure::OtherArchitecture;
    else if (::access(QFile::encodeName(file).constData(), X_OK) != 0)
        check.failure = StartFailure::NotExecutable;
    else if (!check.loader.isEmpty() && !QFileInfo::exists(check.loader))
        check.failure = StartFailure::MissingLoader;
#endif
    return check;
}

ProgramCheck checkProgramAt(const QString& programPathText) {
    const QString path = resolvePath(programPathText);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ProgramCheck check;
        check.failure = StartFailure::NoProgram;
        return check;
    }
    return checkProgram(QFileInfo(path).absoluteFilePath());
}

} // namespace platform
