#pragma once

#include <QString>

// The two compile commands of both front ends.
enum class CompileCommand {
    CompilePackage, // "Compile File": the package named in the package box
    DefaultMake,    // "Run default UCC Make": the game's compiler with the plain make command
};

// What a compile command reads of its front end, taken once when the command starts: editing a
// field during the run changes nothing of that run.
struct CompileRequest {
    CompileCommand command = CompileCommand::CompilePackage;
    QString directory;              // TxtDirectory, as typed
    QString customIni;              // TxtINI
    QString package;                // TxtCustomU
    bool deleteOldPackage = false;  // chkDelete
    bool addToEditPackages = false; // chkEditPackages
};
