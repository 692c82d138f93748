/*
 * Handlers of pending events run inside this call, before it returns.
 */
#include "platform/EventYield.h"

#include <QCoreApplication>

namespace platform {

void yieldToEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
