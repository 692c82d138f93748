#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QtMessageBoxes, ShowTheTextAsPlainText) {
    const QString text = QStringLiteral("Error, <b>not bold</b> &lt; stays");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    bool seen = false;
    // Whichever box shows is read and closed, however soon its window comes: a native platform may
    // run the timer while it still makes the window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen = true;
                format = label->textFormat();
                shown = label->text();
            }
            box->done(QMessageBox::Ok);
        }
    });
    poll.start(10);
    platform::QtMessageBoxes boxes;
    platform::MessageRequest request;
    request.text = text;
    EXPECT_EQ(boxes.show(request), platform::MessageAnswer::Ok);
    ASSERT_TRUE(seen);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
