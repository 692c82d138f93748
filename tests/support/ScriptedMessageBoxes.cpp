/*
 * Keeps each request, then runs a queued action, then picks the answer; g_current is the object
 * that current() hands out, so setCurrent() must come before the first current().
 */
#include "support/ScriptedMessageBoxes.h"

namespace {
ScriptedMessageBoxes* g_current = nullptr;
}

platform::MessageAnswer ScriptedMessageBoxes::show(const platform::MessageRequest& request) {
    m_shown.append(request);
    if (!m_actions.isEmpty()) {
        // Taken off the queue before it runs, as the action may bring up a box itself and so
        // re-enter show().
        auto action = m_actions.takeFirst();
        if (action)
            action();
    }
    if (request.buttons == platform::MessageButtons::Ok)
        return platform::MessageAnswer::Ok;
    return m_answers.isEmpty() ? platform::MessageAnswer::No : m_answers.takeFirst();
}

ScriptedMessageBoxes& ScriptedMessageBoxes::current() {
    return *g_current;
}

void ScriptedMessageBoxes::setCurrent(ScriptedMessageBoxes* boxes) {
    g_current = boxes;
}

void ScriptedMessageBoxes::reset() {
    m_shown.clear();
    m_answers.clear();
    m_actions.clear();
}

QStringList ScriptedMessageBoxes::texts() const {
    QStringList result;
    for (const auto& box : m_shown)
        result.append(box.text);
    return result;
}
