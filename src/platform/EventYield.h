#pragma once

namespace platform {

// Processes every pending window event, then returns.
void yieldToEvents();

} // namespace platform
