#pragma once

#include "platform/MessageBoxes.h"
#include "platform/widgets/DialogOwner.h"

namespace platform {

// Message boxes shown with QMessageBox, children of their owner. A Yes/No box answers Yes to Enter
// and No to Escape, whatever order the desktop gives its buttons.
class QtMessageBoxes : public MessageBoxes, public DialogOwner {
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace platform
