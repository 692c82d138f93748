#include "platform/widgets/QtMessageBoxes.h"

#include <QMessageBox>

namespace platform {

MessageAnswer QtMessageBoxes::show(const MessageRequest& request) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (request.icon == MessageIcon::Critical)
        icon = QMessageBox::Critical;
    else if (request.icon == MessageIcon::Information)
        icon = QMessageBox::Information;
    const QMessageBox::StandardButtons buttons = request.buttons == MessageButtons::YesNo
                                                     ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(icon, request.caption, request.text, buttons, dialogParent());
    box.setTextFormat(Qt::PlainText); // a log line holding "<b>" is shown as written
    if (request.buttons == MessageButtons::YesNo) {
        // Else the first button in the desktop's order takes the focus: "No" under GNOME's
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int pressed = box.exec();
    if (request.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace platform
