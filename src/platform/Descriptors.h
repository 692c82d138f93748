#pragma once

#include <QByteArray>
#include <QString>

// The file-descriptor calls that the platform layer's writers share (not on Windows).
namespace platform {

// The reason of the last failed system call, in the user's words.
QString systemError();

// Writes the whole of bytes to the open descriptor, going on after a signal; false with the reason,
// the descriptor closed, when a write fails or takes nothing.
bool writeAll(int fd, const QByteArray& bytes, QString* error);

} // namespace platform
