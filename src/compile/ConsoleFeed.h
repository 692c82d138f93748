#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

// Shows one run's output in the console box: clears the box, then appends what arrived at most
// once per screen frame. When anything else changed the box meanwhile (the user typing, or a run
// nested inside this one), the next update puts back the whole text of this run instead.
class ConsoleFeed {
public:
    explicit ConsoleFeed(QPlainTextEdit* box);
    ~ConsoleFeed();
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    void append(const QString& text);
    // Updates the box when a frame has passed since the last update.
    void updateIfDue();
    // Updates the box now; at the end of the run, with everything held back included.
    void update(bool endOfRun);
    // How long until the next update is due: 0 when due now, -1 when nothing waits to be shown.
    int msecsUntilDue() const;

    static constexpr int FrameMsecs = 16;

private:
    QPointer<QPlainTextEdit> m_box;
    QString m_output;      // everything this run has written
    qsizetype m_shown = 0; // how much of it the box shows, when unchanged since
    bool m_boxChanged = false;
    bool m_writing = false;
    bool m_undoWasEnabled = true;
    QElapsedTimer m_sinceUpdate;
    QMetaObject::Connection m_watch;
};
