/*
 * Maps a machine kind to the relative paths where a game's script compiler and its own program may
 * lie, and works out which kind the program runs on. The two public lookups work alike: a table
 * function picks an ordered list written with "/", then one shared step turns the separators into
 * the machine's own. Nothing here touches the disk, so a returned path is only a candidate and
 * need not exist. The machine is always a parameter of the lookups, so lists for another system
 * can be asked for as well. No state is kept between calls.
 */
#include "platform/Machine.h"

#include <QSysInfo>

namespace platform {

namespace {

// The candidates as the games lay them out, "/" between folder and name.
QStringList candidateTable(Machine machine) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a Machine added later; until it gets a case, it falls through to the empty list below.
    switch (machine) {
    case Machine::LinuxX86_64:
        return {QStringLiteral("System64/ucc-bin"),     QStringLiteral("System64/ucc-bin-amd64"),
                QStringLiteral("System/ucc-bin-amd64"), QStringLiteral("System/ucc-bin-linux-amd64"),
                QStringLiteral("System/ucc-bin"),       QStringLiteral("System/ucc.exe")};
    // Unlike both x86 Linux lists, this one does not end with the Windows "System/ucc.exe".
    case Machine::LinuxArm64:
        return {QStringLiteral("SystemARM64/ucc-bin"), QStringLiteral("SystemARM64/ucc-bin-arm64"),
                QStringLiteral("System/ucc-bin-arm64")};
    case Machine::LinuxX86:
        return {QStringLiteral("System/ucc-bin-x86"), QStringLiteral("System/ucc-bin"),
                QStringLiteral("System/ucc.exe")};
    case Machine::Windows32:
        return {QStringLiteral("System/ucc.exe")};
    case Machine::Windows64:
        return {QStringLiteral("System/ucc.exe"), QStringLiteral("System64/UCC.exe"),
                QStringLiteral("System/UCC64.exe")};
    }
    return {};
}

QStringList unrealTournamentPrograms(Machine machine) {
    switch (machine) {
    case Machine::LinuxX86_64:
        return {QStringLiteral("System64/ut-bin-amd64"), QStringLiteral("System64/ut-bin"),
                QStringLiteral("System/ut-bin"), QStringLiteral("System/UnrealTournament.exe")};
    case Machine::LinuxArm64:
        return {QStringLiteral("SystemARM64/ut-bin-arm64"), QStringLiteral("SystemARM64/ut-bin")};
    case Machine::LinuxX86:
        return {QStringLiteral("System/ut-bin-x86"), QStringLiteral("System/ut-bin"),
                QStringLiteral("System/UnrealTournament.exe")};
    // Both Windows kinds leave the switch for the shared return below, which an unlisted Machine
    // value would reach too.
    case Machine::Windows32:
    case Machine::Windows64:
        break;
    }
    return {QStringLiteral("System/UnrealTournament.exe")};
}

QStringList unrealPrograms(Machine machine) {
    switch (machine) {
    case Machine::LinuxX86_64:
        return {QStringLiteral("System64/unreal-bin-amd64"), QStringLiteral("System64/UnrealLinux.bin"),
                QStringLiteral("System/UnrealLinux.bin"), QStringLiteral("System/Unreal.exe")};
    case Machine::LinuxArm64:
        return {QStringLiteral("SystemARM64/unreal-bin-arm64")};
    case Machine::LinuxX86:
        return {QStringLiteral("System/unreal-bin-x86"), QStringLiteral("System/UnrealLinux.bin"),
                QStringLiteral("System/Unreal.exe")};
    // Only 64-bit Windows has a System64 entry, placed ahead of the System one; Windows32 gets
    // just the final return.
    case Machine::Windows64:
        return {QStringLiteral("System64/Unreal.exe"), QStringLiteral("System/Unreal.exe")};
    case Machine::Windows32:
        break;
    }
    return {QStringLiteral("System/Unreal.exe")};
}

QStringList ut2004Programs(Machine machine) {
    switch (machine) {
    case Machine::LinuxX86_64:
        return {QStringLiteral("System/UT2004"), QStringLiteral("System/ut2004-bin-linux-amd64"),
                QStringLiteral("System/ut2004-bin"), QStringLiteral("System/UT2004.exe")};
    case Machine::LinuxArm64:
        return {QStringLiteral("SystemARM64/UT2004")};
    case Machine::LinuxX86:
        return {QStringLiteral("System/ut2004-bin"), QStringLiteral("System/UT2004.exe")};
    case Machine::Windows32:
    case Machine::Windows64:
        break;
    }
    return {QStringLiteral("System/UT2004.exe")};
}

QStringList ut2003Programs(Machine machine) {
    switch (machine) {
    // The list is empty here, so callers must cope with a game that has no candidate for a
    // machine.
    case Machine::LinuxArm64:
        return {};
    case Machine::LinuxX86_64:
    case Machine::LinuxX86:
        return {QStringLiteral("System/ut2003-bin"), QStringLiteral("System/UT2003.exe")};
    case Machine::Windows32:
    case Machine::Windows64:
        break;
    }
    return {QStringLiteral("System/UT2003.exe")};
}

// The games' programs as the games and their patches lay them out, "/" between folder and name.
QStringList gameProgramTable(GameTitle game, Machine machine) {
    switch (game) {
    case GameTitle::UT2004:
        return ut2004Programs(machine);
    case GameTitle::UT2003:
        return ut2003Programs(machine);
    case GameTitle::UnrealTournament:
        return unrealTournamentPrograms(machine);
    case GameTitle::Unreal:
        return unrealPrograms(machine);
    }
    return {};
}

// The list is taken by value, so the replacement changes only this copy. For Windows64,
// "System64/UCC.exe" becomes "System64\UCC.exe"; on a Linux machine "System/ucc.exe" keeps its
// "/", since the machine decides and not the file's ending.
QStringList withMachineSeparators(QStringList candidates, Machine machine) {
    if (isWindows(machine))
        candidates.replaceInStrings(QStringLiteral("/"), QStringLiteral("\\"));
    return candidates;
}

} // namespace

// Asks for the CPU at run time, not the architecture the program was built for. Outside Windows,
// whatever is neither "arm64" nor "i386" counts as LinuxX86_64.
Machine runningMachine() {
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

// Names the processor only, so Linux and Windows kinds share texts. Windows on ARM64 reads
// "x86-64", because runningMachine() reports it as Windows64.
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
    return QStringLiteral("x86-64");
}

QStringList compilerCandidates(Machine machine) {
    return withMachineSeparators(candidateTable(machine), machine);
}

QStringList gameProgramCandidates(GameTitle game, Machine machine) {
    return withMachineSeparators(gameProgramTable(game, machine), machine);
}

} // namespace platform
