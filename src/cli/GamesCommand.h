#pragma once

#include <QStringList>

namespace cli {

// brevlon games: the installations of the games found on the machine, one a line on standard
// output: the folder, the game and the compiler found (or "no compiler"), separated by tabs. The
// exit status is 0, or 1 when none was found (which standard error says), or 2 for arguments it
// does not take.
int gamesCommand(const QStringList& arguments);

} // namespace cli
