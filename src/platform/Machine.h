#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The kind of machine a compiler must fit: the operating system and the processor's architecture.
// "Linux" stands for every system that is not Windows.
enum class Machine { LinuxX86_64, LinuxArm64, LinuxX86, Windows32, Windows64 };

// The machine the program runs on; a processor of another kind counts as x86-64, which emulators
// of it run.
Machine runningMachine();

inline bool isWindows(Machine machine) {
    return machine == Machine::Windows32 || machine == Machine::Windows64;
}

// The machine's processor as a message names it: "x86-64", "ARM64", "32-bit x86".
QString architectureName(Machine machine);

// The places a game's compiler for the machine may be, relative to the game folder, in the order
// tried, with the machine's separator ("System64/ucc-bin", "System\\ucc.exe"): the native 64-bit and
// ARM64 compilers of the community patches before the older ones, a Windows ucc.exe (through Wine
// outside Windows) last.
QStringList compilerCandidates(Machine machine);

// The games, as far as their own programs differ.
enum class GameTitle { UT2004, UT2003, UnrealTournament, Unreal };

// The places the game's own program (the one that plays it) for the machine may be, relative to the
// game folder, in the order tried, with the machine's separator ("System64/ut-bin-amd64",
// "System\\UT2004.exe"): the native 64-bit and ARM64 programs of the community patches before the
// older ports', a Windows program (through Wine outside Windows) last. None where the game has no
// program for the machine.
QStringList gameProgramCandidates(GameTitle game, Machine machine);

} // namespace platform
