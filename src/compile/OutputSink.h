#pragma once

#include "compile/Problems.h"

#include <QList>
#include <QString>

// A problem that a line of a written text names: the line is the one that holds the offset `at` of
// that text, the text's end (even of an empty text) being the last line's.
struct LineProblem {
    qsizetype at = 0;
    Problem problem;
};

// Where one run's compiler output goes as it arrives: the window's console box, or standard output.
// The window's sink shows what arrived at its own pace; nothing here waits for it.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const QString& text) = 0;
    // Text whose lines name the run's problems, as the run read them; a sink that marks nothing
    // writes the text alone.
    virtual void writeMarked(const QString& text, const QList<LineProblem>& problems) {
        Q_UNUSED(problems);
        write(text);
    }
    // The run's output has ended: everything held back goes out now.
    virtual void finish() = 0;
};
