#pragma once

class CompileHost;

// "Compile File": compiles the package named in the package box.
void CompilePackage(CompileHost& host);

// "Run default UCC Make": the game's compiler with the plain make command.
void RunDefaultMake(CompileHost& host);
