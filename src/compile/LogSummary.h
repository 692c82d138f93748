#pragma once

class CompileHost;

// Summarises the game's UCC.log in message boxes: each failure line, then the success line with
// the warning and error counts.
void ReadLog(CompileHost& host);
