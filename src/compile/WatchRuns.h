#pragma once

// When a watch compiles: one run at a time. A change while no run is going starts one; any number
// of changes during a run give exactly one more run after it; after stop() nothing starts.
class WatchRuns {
public:
    // The sources changed (or the watch begins). True: start a run now.
    bool changed();
    // The run ended. True: start the next run now.
    bool finished();
    // No further runs; a run still going is the caller's to stop.
    void stop();

    bool running() const { return m_running; }

private:
    bool m_running = false;
    bool m_pending = false;
    bool m_stopped = false;
};
