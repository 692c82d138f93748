#pragma once

#include <QString>

class CompileHost;

// Runs the program hidden with the command line, its output and error streaming into the host's
// console box, then summarises UCC.log. False when the program could not be started; then nothing
// else has happened.
bool RunAndCapture(CompileHost& host, const QString& programPath, const QString& commandLine);
