#include "compile/CompileCommands.h"

#include "compile/CompileHost.h"

void CompilePackage(CompileHost&) {}

void RunDefaultMake(CompileHost&) {}
