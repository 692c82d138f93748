#pragma once

#include <QString>

// Text for the command line's standard output and error, written at once (nothing is buffered).
namespace platform {

// The program is built as a window program on Windows: give its command line the console it was
// started from, where its streams are not redirected already. Does nothing elsewhere.
void attachParentConsole();

// A stream whose reader went away (EPIPE) is left quietly; one that failed otherwise (a full disk)
// is written no more, and standardStreamFailure() says why.
void writeStandardOutput(const QString& text);
void writeStandardError(const QString& text);

// Why a write to standard output (else standard error) failed other than by a reader that went
// away ("standard output: No space left on device"); empty when none did.
QString standardStreamFailure();

} // namespace platform
