/*
 * Passes each request to the installed boxes through a plain pointer, which is never deleted here
 * and must be set before the first message.
 */
#include "platform/MessageBoxes.h"

#include <QtGlobal>

namespace platform {

namespace {
MessageBoxes* g_boxes = nullptr;
}

MessageBoxes& messageBoxes() {
    Q_ASSERT_X(g_boxes, "messageBoxes", "no message boxes installed");
    return *g_boxes;
}

void installMessageBoxes(MessageBoxes* boxes) {
    g_boxes = boxes;
}

void showMessage(const QString& text, MessageIcon icon, const QString& caption) {
    messageBoxes().show({text, MessageButtons::Ok, icon, caption});
}

bool askYesNo(const QString& text, const QString& caption) {
    // Every answer other than Yes counts as a no.
    return messageBoxes().show({text, MessageButtons::YesNo, MessageIcon::None, caption}) ==
           MessageAnswer::Yes;
}

} // namespace platform
