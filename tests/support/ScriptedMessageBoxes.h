#pragma once

#include <QList>

#include "platform/MessageBoxes.h"

// Records every message box and answers Yes/No boxes from a script (No when the script is empty).
// The test main installs one; tests reach it through current() and reset() it in SetUp.
class ScriptedMessageBoxes : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::MessageRequest& request) override;

    static ScriptedMessageBoxes& current();
    static void setCurrent(ScriptedMessageBoxes* boxes);

    void reset();
    void answerNext(platform::MessageAnswer answer) { m_answers.append(answer); }
    // Runs inside the next box's show(), before it answers (for a nested command, say).
    void onNextBox(std::function<void()> action) { m_actions.append(std::move(action)); }

    const QList<platform::MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;

private:
    QList<platform::MessageRequest> m_shown;
    QList<platform::MessageAnswer> m_answers;
    QList<std::function<void()>> m_actions;
};
