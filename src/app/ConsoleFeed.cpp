/*
 * Buffers a run's output and copies it to a text box in batches. write() only adds to m_output and
 * sees that the timer runs; update() shows the part from m_shown on, or the whole text when
 * m_boxChanged is set. finish() stops the timer and updates at once. m_writing tells the feed's
 * own changes from those of others.
 */
#include "app/ConsoleFeed.h"

#include "app/ConsoleMarks.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

ConsoleFeed::ConsoleFeed(QPlainTextEdit* box) : m_box(box), m_marks(ConsoleMarks::of(box)) {
    m_sinceUpdate.start();
    m_frame.setSingleShot(true);
    QObject::connect(&m_frame, &QTimer::timeout, [this] { update(false); });
    if (!m_box)
        return;
    m_undoWasEnabled = m_box->isUndoRedoEnabled();
    m_box->setUndoRedoEnabled(false);
    m_box->clear();
    // Connected after the clear(), so that the clearing does not count as a change by others.
    m_watch = QObject::connect(m_box->document(), &QTextDocument::contentsChange, m_box,
                               [this](int, int removed, int added) {
                                   if (!m_writing && (removed || added))
                                       m_boxChanged = true;
                               });
}

ConsoleFeed::~ConsoleFeed() {
    QObject::disconnect(m_watch);
    if (m_box)
        m_box->setUndoRedoEnabled(m_undoWasEnabled);
}

void ConsoleFeed::write(const QString& text) {
    m_output += text;
    // Text that comes 5 ms after the last update waits 11 ms, after 40 ms not at all; later pieces
    // join the wait already running.
    if (!m_frame.isActive())
        m_frame.start(int(qMax<qint64>(0, FrameMsecs - m_sinceUpdate.elapsed())));
}

void ConsoleFeed::finish() {
    m_frame.stop();
    update(true);
}

void ConsoleFeed::update(bool endOfRun) {
    m_sinceUpdate.restart();
    if (!m_box)
        return;
    qsizetype end = m_output.size();
    // A CR waits for the next piece: the box turns CR LF into one break only when both come at once.
    if (!endOfRun && end > 0 && m_output.at(end - 1) == QLatin1Char('\r'))
        --end;
    // With "ab" shown and only a CR come since, end is still 2: the box and its caret are left
    // alone.
    if (!m_boxChanged && end == m_shown)
        return;
    m_writing = true;
    if (m_boxChanged) {
        m_box->setPlainText(m_output.left(end));
        m_boxChanged = false;
        if (m_marks)
            m_marks->markChanges();
    } else if (m_marks) {
        m_marks->append(m_output.mid(m_shown, end - m_shown));
    } else {
        QTextCursor cursor(m_box->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_output.mid(m_shown, end - m_shown));
    }
    m_writing = false;
    m_shown = end;
    m_box->moveCursor(QTextCursor::End);
    m_box->ensureCursorVisible();
}
