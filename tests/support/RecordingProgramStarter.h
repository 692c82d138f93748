/*
 * Stands in for the program starter in a test: construction installs the object, startDetached()
 * then keeps what it is given in call order, and destruction installs null.
 */
#pragma once

#include "platform/ProgramStarter.h"

#include <QList>
#include <QStringList>

// Records program starts instead of starting anything; install it for the test's lifetime.
class RecordingProgramStarter : public platform::ProgramStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        platform::StartedWindow window;
        platform::StartedProgramFailed failed; // call it as the program's failure would
    };

    RecordingProgramStarter() { platform::installProgramStarter(this); }
    ~RecordingProgramStarter() override { platform::installProgramStarter(nullptr); }

    bool startDetached(const QString& program, const QStringList& arguments,
                       platform::StartedWindow window = platform::StartedWindow::Normal,
                       platform::StartedProgramFailed failed = {}) override {
        m_starts.append({program, arguments, window, failed});
        // The start is already recorded here, so a refused one counts in starts() too. The failed
        // callback is only stored; a test calls it itself.
        return m_succeed;
    }
    void failStarts() { m_succeed = false; }
    const QList<Start>& starts() const { return m_starts; }

private:
    QList<Start> m_starts;
    bool m_succeed = true;
};
