#pragma once

#include "compile/OutputSink.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

class ConsoleView;

// Shows one run's output in the console box: empties the box, then appends what arrived at most
// once per screen frame, on a timer of its own, with the problems that its lines name. The box
// keeps the run's last lines; once older ones are dropped, its first line says how many. What the
// user changed in the box meanwhile is taken back at the next update. The feed keeps no copy of the
// output: the box is the one.
class ConsoleFeed : public OutputSink {
public:
    static constexpr int FrameMsecs = 16;
    // Lines of a run that the box keeps.
    static constexpr int MaxLines = 200000;

    explicit ConsoleFeed(ConsoleView* box, int maxLines = MaxLines);
    ~ConsoleFeed() override;
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    // Takes the text; the box shows it when the frame is due.
    void write(const QString& text) override;
    void writeMarked(const QString& text, const QList<LineProblem>& problems) override;
    // Updates the box now, with everything held back included.
    void finish() override;
    // Updates the box now.
    void update();

private:
    QPointer<ConsoleView> m_box;
    const int m_maxLines;
    QString m_waiting;             // written, not shown yet
    QList<LineProblem> m_problems; // of the lines waiting, by offsets in m_waiting
    QElapsedTimer m_sinceUpdate;
    QTimer m_frame;
};
