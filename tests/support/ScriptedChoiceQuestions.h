#pragma once

#include "platform/ChoiceQuestions.h"

#include <QList>
#include <optional>

// Records every question and answers from a script (cancel when the script is empty); install it
// for the test's lifetime.
class ScriptedChoiceQuestions : public platform::ChoiceQuestions {
public:
    ScriptedChoiceQuestions() { platform::installChoiceQuestions(this); }
    ~ScriptedChoiceQuestions() override { platform::installChoiceQuestions(nullptr); }

    std::optional<QString> ask(const platform::ChoiceQuestion& question) override {
        m_asked.append(question);
        return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    }

    void answerNext(const QString& text) { m_answers.append(text); }
    void cancelNext() { m_answers.append(std::nullopt); }
    const QList<platform::ChoiceQuestion>& asked() const { return m_asked; }

private:
    QList<platform::ChoiceQuestion> m_asked;
    QList<std::optional<QString>> m_answers;
};
