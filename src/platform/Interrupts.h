#pragma once

#include <QObject>

// Stopping a program without a window: SIGINT, SIGTERM and SIGHUP (the console control events on
// Windows) set a flag that the running command looks at, instead of ending the program at once,
// so that the compiler's whole tree can be ended first. SIGPIPE is ignored: standard output whose
// reader went away (EPIPE, as after "| head -1") is the same request, after which the program
// writes nothing more there and ends quietly.
namespace platform {

void catchInterrupts();
bool interruptRequested();

// Standard output has no reader any more.
bool outputClosed();
// Called when a write to standard output finds its reader gone.
void noteOutputClosed();

// Tells the event loop of each request as it comes (through a pipe that the signal handler writes,
// an event on Windows), so that nothing needs to look for one on a timer. One at a time; a request
// made before it was there is told at once.
class InterruptNotifier : public QObject {
    Q_OBJECT

public:
    explicit InterruptNotifier(QObject* parent = nullptr);
    ~InterruptNotifier() override;

signals:
    void interruptRequested();

private:
    void takeNotices();

    QObject* m_notifier = nullptr;
};

} // namespace platform
