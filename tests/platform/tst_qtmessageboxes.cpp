#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Whichever box shows is handed to the action once, however soon its window comes: a native
// platform may run the timer while it still makes the window.
class WhenABoxShows {
public:
    explicit WhenABoxShows(std::function<void(QMessageBox*)> action) : m_action(std::move(action)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || m_seen)
                    continue;
                m_seen = true;
                m_action(box);
            }
        });
        m_poll.start(10);
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(QMessageBox*)> m_action;
    QTimer m_poll;
    bool m_seen = false;
};

// The dialogs' button order of a desktop, as its platform theme gives it to the style.
class ButtonOrderStyle : public QProxyStyle {
public:
    explicit ButtonOrderStyle(int layout) : QProxyStyle(QStyleFactory::create("Fusion")), m_layout(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    int m_layout;
};

} // namespace

TEST(QtMessageBoxes, ShowTheTextAsPlainText) {
    const QString text = QStringLiteral("Error, <b>not bold</b> &lt; stays");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    WhenABoxShows reader([&](QMessageBox* box) {
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            format = label->textFormat();
            shown = label->text();
        }
        box->done(QMessageBox::Ok);
    });
    platform::QtMessageBoxes boxes;
    platform::MessageRequest request;
    request.text = text;
    EXPECT_EQ(boxes.show(request), platform::MessageAnswer::Ok);
    ASSERT_TRUE(reader.seen());
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

// The question is a Yes/No question whose Enter means Yes on every desktop, though GNOME's order
// puts "No" first, where the focus goes by itself.
TEST(QtMessageBoxes, EnterAnswersYesAndEscapeNoInEveryDesktopsButtonOrder) {
    const struct {
        const char* name;
        int layout;
        bool noFirst; // "No" left of "Yes"
    } desktops[] = {
        {"Windows", QDialogButtonBox::WinLayout, false},
        {"Gnome", QDialogButtonBox::GnomeLayout, true},
        {"Kde", QDialogButtonBox::KdeLayout, false},
        {"Mac", QDialogButtonBox::MacLayout, true},
    };
    const struct {
        const char* name;
        Qt::Key key;
        platform::MessageAnswer answer;
    } keys[] = {
        {"Return", Qt::Key_Return, platform::MessageAnswer::Yes},
        {"Enter", Qt::Key_Enter, platform::MessageAnswer::Yes},
        {"Escape", Qt::Key_Escape, platform::MessageAnswer::No},
    };
    const QString savedStyle = QApplication::style()->name();
    for (const auto& desktop : desktops) {
        QApplication::setStyle(new ButtonOrderStyle(desktop.layout));
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(desktop.name) + " " + key.name);
            bool noFirst = false;
            QString focused;
            WhenABoxShows presser([&](QMessageBox* box) {
                const QAbstractButton* yes = box->button(QMessageBox::Yes);
                const QAbstractButton* no = box->button(QMessageBox::No);
                noFirst = yes && no && no->x() < yes->x();
                // The key goes where the box's focus is, as a user's would
                QWidget* focus = box->focusWidget();
                if (auto* button = qobject_cast<QPushButton*>(focus))
                    focused = button->text().remove('&');
                QTest::keyClick(focus ? focus : box, key.key);
                // A key the box ignores leaves it up: the test ends rather than hangs
                QTimer::singleShot(2000, box, [box] { box->done(-1); });
            });
            platform::QtMessageBoxes boxes;
            EXPECT_EQ(boxes.show({"Are you sure you want to compile?", platform::MessageButtons::YesNo,
                                  platform::MessageIcon::None, "Brevlon"}),
                      key.answer);
            ASSERT_TRUE(presser.seen());
            EXPECT_EQ(noFirst, desktop.noFirst) << "the order that the desktop gives";
            EXPECT_EQ(focused.toStdString(), "Yes") << "the focus starts on Yes";
        }
    }
    QApplication::setStyle(savedStyle);
}
