#pragma once

#include "platform/MessageBoxes.h"

namespace platform {

// Message boxes shown with QMessageBox, parented to the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace platform
