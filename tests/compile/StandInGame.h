#pragma once

#include <QByteArray>

// A game for the stand-in program to play (GameFolder::installGame): it prints its log and writes
// it to UT2004.log too, as the Linux ports do, the file's lines carrying their kind ("Warning: ")
// where the console may leave it out, with the real forms of run-time script warnings: one
// repeated a thousand times, a function in a state whose name the class also has outside it, an
// array out of bounds in a lower-case "function", and warnings in the game's own Engine package,
// whose sources are not there. It leaves a child running when it ends.
namespace standin {

// The warnings as the game prints them.
inline const QByteArray ModifyPlayer =
    "MyMutator DM-Rankin.MyMutator0 (Function MyPkg.MyMutator.ModifyPlayer:0048) Accessed None "
    "'PlayerReplicationInfo'";
inline const QByteArray BeginState =
    "MyController DM-Rankin.MyController0 (Function MyPkg.MyController.Spectating.BeginState:0023) Accessed "
    "None 'PlayerReplicationInfo'";
inline const QByteArray SpawnCopy = "MiniHealthPack DM-1on1-Idoma.MiniHealthPack (Function "
                                    "Engine.Pickup.SpawnCopy:0048) Accessed None 'Copy'";
inline const QByteArray Tick =
    "MyMutator DM-Rankin.MyMutator0 (function MyPkg.MyMutator.Tick:01F2) Accessed array 'Scores' out of "
    "bounds (1/0)";

inline QByteArray gameScript() {
    return "logname UT2004.log\n"
           "log Log: Log file open, 01/03/27 10:00:00\\r\\nInit: Version: 3374 (128.29)\\r\\n\n"
           "out Browse: DM-Rankin?mutator=MyPkg.MyMutator\\n\n"
           "log Log: Browse: DM-Rankin?mutator=MyPkg.MyMutator\\r\\n\n"
           "both Warning: " +
           ModifyPlayer +
           "\\n\n"
           "repeat 1000 Warning: " +
           ModifyPlayer +
           "\\n\n"
           "logrepeat 1000 Warning: " +
           ModifyPlayer +
           "\\r\\n\n"
           "out " +
           BeginState +
           "\\n\n"
           "log Warning: " +
           BeginState +
           "\\r\\n\n"
           "repeat 4 Warning: " +
           SpawnCopy +
           "\\n\n"
           "both ScriptWarning: " +
           Tick +
           "\\n\n"
           "linger\n"
           "log Log: Exiting.\\r\\n\n";
}

// MyPkg's sources, CR LF line ends, and the lines of the functions named above.
inline const QByteArray MyMutatorSource = "class MyMutator extends Mutator;\r\n"             // 1
                                          "\r\n"                                             // 2
                                          "// ModifyPlayer(): gives each player a start\r\n" // 3
                                          "function ModifyPlayer(Pawn Other)\r\n"            // 4
                                          "{\r\n"                                            // 5
                                          "    Super.ModifyPlayer(Other);\r\n"               // 6
                                          "}\r\n"                                            // 7
                                          "\r\n"                                             // 8
                                          "simulated event Tick(float Delta)\r\n"            // 9
                                          "{\r\n"                                            // 10
                                          "}\r\n";                                           // 11
constexpr int ModifyPlayerLine = 4;
constexpr int TickLine = 9;
inline const QByteArray MyControllerSource = "class MyController extends PlayerController;\r\n" // 1
                                             "\r\n"                                             // 2
                                             "function BeginState()\r\n"                        // 3
                                             "{\r\n"                                            // 4
                                             "}\r\n"                                            // 5
                                             "\r\n"                                             // 6
                                             "state Spectating\r\n"                             // 7
                                             "{\r\n"                                            // 8
                                             "    function BeginState()\r\n"                    // 9
                                             "    {\r\n"                                        // 10
                                             "    }\r\n"                                        // 11
                                             "}\r\n"                                            // 12
                                             "\r\n"                                             // 13
                                             "defaultproperties\r\n"                            // 14
                                             "{\r\n"                                            // 15
                                             "}\r\n";                                           // 16
constexpr int BeginStateLine = 9;

} // namespace standin
