#pragma once

#include "platform/ChoiceQuestions.h"

namespace platform {

// Questions asked with QInputDialog and an editable list of the choices, parented to the active
// window.
class QtChoiceQuestions : public ChoiceQuestions {
public:
    std::optional<QString> ask(const ChoiceQuestion& question) override;
};

} // namespace platform
