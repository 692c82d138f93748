#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every question for a line of text with choices offered goes through here, so that tests can
// answer and record them.
namespace platform {

struct ChoiceQuestion {
    QString caption;
    QString label;
    QStringList choices; // offered; the user may also type a text of their own
    QString text;        // shown at first
};

class ChoiceQuestions {
public:
    virtual ~ChoiceQuestions() = default;
    // Asks modally; nothing when the user cancelled.
    virtual std::optional<QString> ask(const ChoiceQuestion& question) = 0;
};

// The questions in use; the program installs the real ones at start, tests their scripted ones.
ChoiceQuestions& choiceQuestions();
void installChoiceQuestions(ChoiceQuestions* questions);

} // namespace platform
