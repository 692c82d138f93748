#pragma once

#include "compile/OutputSink.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class ConsoleMarks;
class QPlainTextEdit;

// Shows one run's output in the console box: clears the box, then appends what arrived at most
// once per screen frame, on a timer of its own. When anything else changed the box meanwhile (the
// user typing), the next update puts back the whole text of this run instead. The box's marks, if
// it has them, are brought up to date after each update.
class ConsoleFeed : public OutputSink {
public:
    explicit ConsoleFeed(QPlainTextEdit* box);
    ~ConsoleFeed() override;
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    // Takes the text; the box shows it when the frame is due.
    void write(const QString& text) override;
    // Updates the box now, with everything held back included.
    void finish() override;
    // Updates the box now; at the end of the run, with everything held back included.
    void update(bool endOfRun);

    static constexpr int FrameMsecs = 16;

private:
    QPointer<QPlainTextEdit> m_box;
    QPointer<ConsoleMarks> m_marks;
    QString m_output;      // everything this run has written
    qsizetype m_shown = 0; // how much of it the box shows, when unchanged since
    bool m_boxChanged = false;
    bool m_writing = false;
    bool m_undoWasEnabled = true;
    QElapsedTimer m_sinceUpdate;
    QTimer m_frame;
    QMetaObject::Connection m_watch;
};
