/*
 * Holds one program-wide pointer, not owned: install an object before the first question and keep
 * it alive.
 */
#include "platform/ChoiceQuestions.h"

#include <QtGlobal>

namespace platform {

namespace {
ChoiceQuestions* g_questions = nullptr;
}

ChoiceQuestions& choiceQuestions() {
    Q_ASSERT_X(g_questions, "choiceQuestions", "no choice questions installed");
    return *g_questions;
}

void installChoiceQuestions(ChoiceQuestions* questions) {
    g_questions = questions;
}

} // namespace platform
