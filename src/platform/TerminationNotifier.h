#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// The window's hook for SIGTERM and SIGHUP (a logout, "kill", a closed terminal): instead of ending
// at once, the program hears of it in its event loop (through a pipe that the signal handler
// writes) and can stop the compile, save its settings and quit. One at a time; the handlers that
// were there before come back when it goes. Windows asks the window to close instead, so there it
// never fires.
class TerminationNotifier : public QObject {
    Q_OBJECT

public:
    explicit TerminationNotifier(QObject* parent = nullptr);
    ~TerminationNotifier() override;

    // Whether a signal came since this notifier began, also one not yet told by terminationRequested
    // (the program was busy outside its event loop).
    bool requested() const;

signals:
    void terminationRequested(int signal);

private:
    void readSignals();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
