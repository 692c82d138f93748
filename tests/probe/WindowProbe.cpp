// The program's main window for the tests that need a display or fonts of their own: it makes the
// window as the program does, under the platform, theme and fonts its environment gives, and
// prints what the tests look at, one "key values..." a line.
//   window_probe layout    the platform, the design's scale, the client size, each control's
//                          geometry and font size, the system's fixed font and the console's
//                          face ("console FIXED FAMILY")
//   window_probe question  asks the compile question in the real box and presses Enter where the
//                          box's focus is: the buttons in their order, the focus, the box's parent
//                          and the answer
#include "app/ConsoleView.h"
#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/DesignLayout.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Boxes of the start-up, printed and answered at once.
class PrintedBoxes : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::MessageRequest& request) override {
        out() << "box " << QString(request.text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        return request.buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok
                                                               : platform::MessageAnswer::No;
    }
};

void printLayout(MainWindow& window) {
    const QWidget* client = window.centralWidget();
    out() << "platform " << QGuiApplication::platformName() << '\n';
    out() << "scale " << platform::currentDesignScale() << '\n';
    out() << "client " << client->width() << ' ' << client->height() << '\n';
    for (const QWidget* control : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect r = control->geometry();
        out() << "control " << control->objectName() << ' ' << r.x() << ' ' << r.y() << ' ' << r.width()
              << ' ' << r.height() << ' ' << control->font().pointSizeF() << '\n';
    }
    const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    out() << "systemfixed " << int(system.fixedPitch()) << ' ' << system.family() << '\n';
    const QFontInfo console(window.findChild<ConsoleView*>(QStringLiteral("TxtOutput"))->font());
    out() << "console " << int(console.fixedPitch()) << ' ' << console.family() << '\n';
}

QString caption(const QAbstractButton* button) {
    return button ? button->text().remove(QLatin1Char('&')) : QStringLiteral("none");
}

void askQuestion(MainWindow& window) {
    platform::QtMessageBoxes boxes;
    boxes.setOwner(&window);
    platform::installMessageBoxes(&boxes);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
        out() << "order";
        for (const QAbstractButton* button : buttons)
            out() << ' ' << caption(button);
        out() << '\n';
        QWidget* focus = box->focusWidget();
        out() << "focus " << caption(qobject_cast<QAbstractButton*>(focus)) << '\n';
        out() << "parent "
              << (box->parentWidget() ? box->parentWidget()->objectName() : QStringLiteral("none")) << '\n';
        const QWindow* transient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        out() << "transient " << int(transient && transient == window.windowHandle()) << '\n';
        QTest::keyClick(focus ? focus : box, Qt::Key_Return);
    });
    poll.start(20);
    const bool yes =
        platform::askYesNo(QStringLiteral("Are you sure you want to compile?"), QStringLiteral("Brevlon"));
    out() << "answer " << (yes ? "Yes" : "No") << '\n';
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = QApplication::arguments().value(1);
    PrintedBoxes printed;
    platform::installMessageBoxes(&printed);
    int rc = 0;
    {
        MainWindow window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            out() << "error the window was never shown\n";
            rc = 1;
        } else if (mode == QLatin1String("layout")) {
            printLayout(window);
        } else if (mode == QLatin1String("question")) {
            askQuestion(window);
        } else {
            out() << "error unknown mode " << mode << '\n';
            rc = 2;
        }
        window.hide();
    }
    out().flush();
    platform::installMessageBoxes(nullptr);
    return rc;
}
