#pragma once

#include "compile/OutputSink.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <utility>

class ConsoleMarks;
class QPlainTextEdit;

// Shows one run's output in the console box: clears the box, then appends what arrived at most
// once per screen frame, on a timer of its own. The box keeps the run's last lines; once older
// ones are dropped, its first line says how many. Text that anything else put into the box
// meanwhile (the user typing) goes again at the next update. The box's marks, if it has them, are
// brought up to date with each update. The feed keeps no copy of the output: the box is the one.
class ConsoleFeed : public OutputSink {
public:
    static constexpr int FrameMsecs = 16;
    // Lines of a run that the box keeps.
    static constexpr int MaxLines = 200000;

    explicit ConsoleFeed(QPlainTextEdit* box, int maxLines = MaxLines);
    ~ConsoleFeed() override;
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    // Takes the text; the box shows it when the frame is due.
    void write(const QString& text) override;
    // Updates the box now, with everything held back included.
    void finish() override;
    // Updates the box now; at the end of the run, with everything held back included.
    void update(bool endOfRun);

private:
    void append(const QString& text);
    void dropOldLines();
    void noteForeignChange(int from, int removed, int added);
    void removeForeignText();

    QPointer<QPlainTextEdit> m_box;
    QPointer<ConsoleMarks> m_marks;
    const int m_maxLines;
    QString m_waiting;                    // written, not shown yet
    QList<std::pair<int, int>> m_foreign; // text that others put into the box since the last update
    qint64 m_dropped = 0;                 // lines of the run no longer shown
    bool m_writing = false;
    bool m_undoWasEnabled = true;
    QElapsedTimer m_sinceUpdate;
    QTimer m_frame;
    QMetaObject::Connection m_watch;
};
