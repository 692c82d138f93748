#pragma once

#include <QString>

// Every message box of the program goes through here, so that tests can answer and record them.
namespace platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Critical, Information };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    QString caption; // the window's caption; "Brevlon" where a box has none of its own
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the button pressed.
    virtual MessageAnswer show(const MessageRequest& request) = 0;
};

// The boxes in use; the program installs the real ones at start, tests their scripted ones.
MessageBoxes& messageBoxes();
void installMessageBoxes(MessageBoxes* boxes);

inline const QString& applicationTitle() {
    static const QString title = QStringLiteral("Brevlon");
    return title;
}

// Shorthands for the common forms.
void showMessage(const QString& text, MessageIcon icon = MessageIcon::None,
                 const QString& caption = applicationTitle());
bool askYesNo(const QString& text, const QString& caption);

} // namespace platform
