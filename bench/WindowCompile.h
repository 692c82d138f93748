#pragma once

#include "app/MainWindow.h"
#include "platform/MessageBoxes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>

// Answers the question Yes and notes when, and when the summary box came.
class TimedBoxes : public platform::MessageBoxes {
public:
    TimedBoxes() {
        m_clock.start();
        platform::installMessageBoxes(this);
    }
    ~TimedBoxes() override { platform::installMessageBoxes(nullptr); }
    platform::MessageAnswer show(const platform::MessageRequest& request) override {
        texts.append(request.text);
        if (request.buttons == platform::MessageButtons::YesNo) {
            answered = m_clock.nsecsElapsed();
            return platform::MessageAnswer::Yes;
        }
        if (request.text.startsWith(QLatin1String("Compiling was successful")))
            summary = m_clock.nsecsElapsed();
        return platform::MessageAnswer::Ok;
    }
    QStringList texts;
    qint64 answered = -1;
    qint64 summary = -1;

private:
    QElapsedTimer m_clock;
};

// The characters that the console box shows, as screen readers read them.
inline qint64 consoleCharacters(const MainWindow& window) {
    QAccessibleInterface* console =
        QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("TxtOutput")));
    return console && console->textInterface() ? console->textInterface()->characterCount() : -1;
}

// The main window's "Compile File" of MyPkg.u in the game folder, as its user starts it: the
// button, Yes to the question, the output in the console box, the summary box. Milliseconds from
// Yes to the summary box.
inline double compileInWindow(const QString& gameFolder, qint64 expectedCharacters) {
    TimedBoxes boxes;
    MainWindow window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("TxtDirectory"))->setText(gameFolder + QLatin1Char('/'));
    window.findChild<QLineEdit*>(QStringLiteral("TxtCustomU"))->setText(QStringLiteral("MyPkg.u"));
    window.findChild<QAbstractButton*>(QStringLiteral("cmdCustomFile"))->click();
    while (window.compileRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (boxes.answered < 0 || boxes.summary < 0)
        qFatal("no summary: %s", qPrintable(boxes.texts.join(QStringLiteral(" | "))));
    if (consoleCharacters(window) < expectedCharacters)
        qFatal("the console box did not show the output");
    return double(boxes.summary - boxes.answered) / 1e6;
}
