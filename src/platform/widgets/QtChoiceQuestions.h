#pragma once

#include "platform/ChoiceQuestions.h"
#include "platform/widgets/DialogOwner.h"

namespace platform {

// Questions asked with QInputDialog and an editable list of the choices, children of their owner.
class QtChoiceQuestions : public ChoiceQuestions, public DialogOwner {
public:
    std::optional<QString> ask(const ChoiceQuestion& question) override;
};

} // namespace platform
