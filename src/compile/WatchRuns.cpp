/*
 * Turns source changes and run ends into start signals. Each true answer already marks a run as
 * going, so the caller must start it and later call finished(), or further changes only wait.
 */
#include "compile/WatchRuns.h"

bool WatchRuns::changed() {
    if (m_stopped)
        return false;
    if (m_running) {
        m_pending = true;
        return false;
    }
    m_running = true;
    return true;
}

bool WatchRuns::finished() {
    m_running = false;
    if (!m_pending || m_stopped)
        return false;
    m_pending = false;
    m_running = true;
    return true;
}

void WatchRuns::stop() {
    m_stopped = true;
    m_pending = false;
}
