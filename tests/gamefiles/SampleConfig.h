#pragma once

#include "support/TestFiles.h"

#include <QByteArray>
#include <QList>

// A cut-down game configuration in the shape the games ship: CR LF lines, sections, ";" and "//"
// comments, entries in two sections, a line ended by CR CR LF and names that differ only in case.
namespace sampleconfig {

inline QByteArray ut2004Config() {
    return testfiles::crlfLines({
        "[URL]",
        "Protocol=ut2004",
        "ProtocolDescription=Unreal Protocol",
        "Map=Index.ut2",
        "Port=7777",
        "",
        "[Engine.Engine]",
        "RenderDevice=OpenGLDrv.OpenGLRenderDevice",
        ";RenderDevice=D3D9Drv.D3D9RenderDevice",
        "AudioDevice=ALAudio.ALAudioSubsystem",
        "",
        "[Core.System]",
        "Paths=../System/*.u",
        "Paths=../Maps/*.ut2",
        "Suppress=DevLoad",
        "",
        "[Editor.EditorEngine]",
        "UseSound=True",
        "CacheSizeMegs=32",
        "//EditPackages=UT2004RPG",
        "//EditPackages=OnslaughtBP",
        "EditPackages=Core",
        "EditPackages=Engine",
        "EditPackages=Fire",
        "EditPackages=Editor",
        ";EditPackages=UnrealEd",
        "EditPackages=IpDrv",
        "EditPackages=XGame",
        "EditPackages=LumpysRPG",
        "EditPackages=JumpAnywhere\r",
        "EditPackages=lumpysRPG",
        "CutdownPackages=Core",
        "CutdownPackages=Editor",
        "",
        "[UnrealEd.UnrealEdEngine]",
        "EditPackages=Core",
        "EditPackages=UnrealEd",
        "; EditPackages=UWeb",
        "",
        "[Engine.GameInfo]",
        "bChangeLevels=True",
    });
}

// The uncommented names of ut2004Config(), in text order.
inline QList<QByteArray> ut2004ListedNames() {
    return {"Core",      "Engine",         "Fire",      "Editor", "IpDrv",   "XGame",
            "LumpysRPG", "JumpAnywhere\r", "lumpysRPG", "Core",   "UnrealEd"};
}

} // namespace sampleconfig
