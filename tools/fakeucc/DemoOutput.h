#pragma once

#include <QFile>
#include <QString>

// What the demo compiler writes: console lines to standard output and the same run, with the
// log's prefixes, to UCC.log. Both are flushed line by line, so a reader sees the run as it goes.
class DemoOutput {
public:
    explicit DemoOutput(const QString& logPath);

    void console(const QString& line);
    void log(const QString& line);
    // The console shows the text alone; the log puts its kind before it ("Log: Analyzing...").
    void both(const QString& kind, const QString& line);

private:
    QFile m_log;
};
