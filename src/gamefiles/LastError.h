#pragma once

#include <QString>

namespace modUCC {

// Description of the last compile failure shown to the user this session; empty at start.
extern QString LastError;

} // namespace modUCC
