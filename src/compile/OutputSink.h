#pragma once

#include <QString>

// Where one run's compiler output goes as it arrives: the window's console box, or standard output.
// The window's sink shows what arrived at its own pace; nothing here waits for it.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const QString& text) = 0;
    // The run's output has ended: everything held back goes out now.
    virtual void finish() = 0;
};
