/*
 * Asks for a text in a modal list whose entry can be edited.
 */
#include "platform/widgets/QtChoiceQuestions.h"

#include <QInputDialog>

namespace platform {

std::optional<QString> QtChoiceQuestions::ask(const ChoiceQuestion& question) {
    QStringList items = question.choices;
    // The current text must be among the items, or indexOf below would give -1.
    if (!items.contains(question.text))
        items.prepend(question.text);
    bool ok = false;
    const QString answer = QInputDialog::getItem(dialogParent(), question.caption, question.label, items,
                                                 int(items.indexOf(question.text)), true, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

} // namespace platform
