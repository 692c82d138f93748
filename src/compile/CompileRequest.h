#pragma once

#include <QList>
#include <QString>
#include <memory>

class FrontEndWords;

// The two compile commands of both front ends.
enum class CompileCommand {
    CompilePackage, // "Compile File": the package named in the package box
    DefaultMake,    // "Run default UCC Make": the game's compiler with the plain make command
};

// A package to compile, as the front end names it.
struct RequestedPackage {
    QString fileName;     // the Name of Package field, as typed: "MyPkg.u"
    QString sourceFolder; // path text of its sources kept outside the game ("~/src/MyPkg"); empty: none
};

// What a compile command reads of its front end, taken once when the command starts: editing a
// field during the run changes nothing of that run.
struct CompileRequest {
    CompileCommand command = CompileCommand::CompilePackage;
    std::shared_ptr<const FrontEndWords> words; // the front end's own words in the messages
    QString directory;                          // the UT Directory field, as typed
    QString customIni;                          // the Custom Configuration File field
    QList<RequestedPackage> packages; // built in this order by one compiler run; the window names one
    bool deleteOldPackage = false;    // Delete If Exists
    bool addToEditPackages = false;   // Add to EditPackages
    bool onlyIfChanged = false;       // nothing runs when every package is newer than what it is built from
    bool askFirst = true;             // the question before the compile; Run compiles what changed without it
    QString compiler; // a compiler named outright (path text); empty: the game's is searched for
};
