#pragma once

// Ctrl+C for a program without a window: SIGINT, SIGTERM and SIGHUP (the console control events
// on Windows) set a flag that the running command looks at, instead of ending the program at once.
namespace platform {

void catchInterrupts();
bool interruptRequested();

} // namespace platform
