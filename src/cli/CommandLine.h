#pragma once

// The command line front end: brevlon compile | make | packages, --help, --version.
namespace cli {

// Whether the arguments ask for the command line rather than the window: a command, or the help or
// version options. Options of the window's toolkit ("-platform", "-style") do not, nor do folders and
// ".uc" and ".u" files, which the window opens.
bool wantsCommandLine(int argc, char** argv);

// Runs the command the arguments name, without a window; returns the exit status.
int runCommandLine(int argc, char** argv);

} // namespace cli
