#include "gamefiles/LastError.h"

namespace modUCC {

QString LastError;

} // namespace modUCC
