#pragma once

#include <QString>

// Text for the command line's standard output and error, written at once (nothing is buffered).
namespace platform {

// The program is built as a window program on Windows: give its command line the console it was
// started from, where its streams are not redirected already. Does nothing elsewhere.
void attachParentConsole();

void writeStandardOutput(const QString& text);
void writeStandardError(const QString& text);

} // namespace platform
