#pragma once

#include <QList>
#include <QString>

// The two compile commands of both front ends.
enum class CompileCommand {
    CompilePackage, // "Compile File": the package named in the package box
    DefaultMake,    // "Run default UCC Make": the game's compiler with the plain make command
};

// Whose words a command's messages take: the window's as specified, or the command line's, which
// names its options instead of the window's boxes.
enum class FrontEnd { Window, CommandLine };

// How a front end names the choices that a compile's messages give as reasons, in its own words:
// the window names its check boxes, the command line its options.
struct ChoiceWords {
    QString oldPackageKept; // why the old package was not deleted before the run
    QString entryNotAdded;  // why no EditPackages entry was added for a package the configuration lacks
};

// A package to compile, as the front end names it.
struct RequestedPackage {
    QString fileName;     // TxtCustomU, as typed: "MyPkg.u"
    QString sourceFolder; // path text of its sources kept outside the game ("~/src/MyPkg"); empty: none
};

// What a compile command reads of its front end, taken once when the command starts: editing a
// field during the run changes nothing of that run.
struct CompileRequest {
    CompileCommand command = CompileCommand::CompilePackage;
    FrontEnd frontEnd = FrontEnd::Window;
    ChoiceWords choiceWords;
    QString directory;                // TxtDirectory, as typed
    QString customIni;                // TxtINI
    QList<RequestedPackage> packages; // built in this order by one compiler run; the window names one
    bool deleteOldPackage = false;    // chkDelete
    bool addToEditPackages = false;   // chkEditPackages
    bool onlyIfChanged = false;       // nothing runs when every package is newer than what it is built from
    QString compiler; // a compiler named outright (path text); empty: the game's is searched for
};
