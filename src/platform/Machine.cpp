/*
 * Finds out which kind of machine the program runs on and lists where a compiler for a given kind
 * may lie. The functions that take a Machine depend on that argument alone and not on the running
 * system, so the lists for one system can be asked for on another.
 */
#include "platform/Machine.h"

#include <QSysInfo>

namespace platform {

namespace {

// The candidates as the games lay them out, "/" between folder and name.
QStringList candidateTable(Machine machine) {
    switch (machine) {
    case Machine::LinuxX86_64:
        return {QStringLiteral("System64/ucc-bin"),     QStringLiteral("System64/ucc-bin-amd64"),
                QStringLiteral("System/ucc-bin-amd64"), QStringLiteral("System/ucc-bin-linux-amd64"),
                QStringLiteral("System/ucc-bin"),       QStringLiteral("System/ucc.exe")};
    case Machine::LinuxArm64:
        return {QStringLiteral("SystemARM64/ucc-bin"), QStringLiteral("System/ucc-bin-arm64")};
    case Machine::LinuxX86:
        return {QStringLiteral("System/ucc-bin-x86"), QStringLiteral("System/ucc-bin"),
                QStringLiteral("System/ucc.exe")};
    case Machine::Windows32:
        return {QStringLiteral("System/ucc.exe")};
    case Machine::Windows64:
        return {QStringLiteral("System/ucc.exe"), QStringLiteral("System64/UCC.exe"),
                QStringLiteral("System/UCC64.exe")};
    }
    // Reached only by a value outside the enumerators, which gets an empty list.
    return {};
}

} // namespace

Machine runningMachine() {
    // This is the processor as the operating system reports it, not the architecture the program
    // was built for.
    const QString cpu = QSysInfo::currentCpuArchitecture();
#ifdef Q_OS_WIN
    // Windows on ARM64 runs the x86-64 programs too.
    return cpu == QLatin1String("i386") ? Machine::Windows32 : Machine::Windows64;
#else
    if (cpu == QLatin1String("arm64"))
        return Machine::LinuxArm64;
    if (cpu == QLatin1String("i386"))
        return Machine::LinuxX86;
    return Machine::LinuxX86_64;
#endif
}

QString architectureName(Machine machine) {
    switch (machine) {
    case Machine::LinuxArm64:
        return QStringLiteral("ARM64");
    case Machine::LinuxX86:
    case Machine::Windows32:
        return QStringLiteral("32-bit x86");
    case Machine::LinuxX86_64:
    case Machine::Windows64:
        break;
    }
    // Stands after the switch, so that every path returns a name.
    return QStringLiteral("x86-64");
}

QStringList compilerCandidates(Machine machine) {
    QStringList candidates = candidateTable(machine);
    if (isWindows(machine))
        candidates.replaceInStrings(QStringLiteral("/"), QStringLiteral("\\"));
    return candidates;
}

} // namespace platform
