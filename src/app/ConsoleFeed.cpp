#include "app/ConsoleFeed.h"

#include "app/ConsoleView.h"

namespace {

// Text that waits longer goes into the box at once, so that no update adds far more lines than the
// box keeps, however fast the compiler writes.
constexpr qsizetype MaxWaitingChars = 256 * 1024;

} // namespace

ConsoleFeed::ConsoleFeed(ConsoleView* box, int maxLines) : m_box(box), m_maxLines(qMax(1, maxLines)) {
    m_sinceUpdate.start();
    m_frame.setSingleShot(true);
    QObject::connect(&m_frame, &QTimer::timeout, [this] { update(); });
    if (m_box)
        m_box->beginOutput();
}

ConsoleFeed::~ConsoleFeed() {
    if (m_box)
        m_box->endOutput();
}

void ConsoleFeed::write(const QString& text) {
    writeMarked(text, {});
}

void ConsoleFeed::writeMarked(const QString& text, const QList<LineProblem>& problems) {
    const qsizetype offset = m_waiting.size();
    m_waiting += text;
    for (const LineProblem& problem : problems)
        m_problems.append({offset + problem.at, problem.problem});
    if (m_waiting.size() >= MaxWaitingChars)
        update();
    else if (!m_frame.isActive())
        m_frame.start(int(qMax<qint64>(0, FrameMsecs - m_sinceUpdate.elapsed())));
}

void ConsoleFeed::finish() {
    update();
    if (m_box)
        m_box->endOutput();
}

void ConsoleFeed::update() {
    m_frame.stop();
    m_sinceUpdate.restart();
    if (!m_box || (m_waiting.isEmpty() && m_problems.isEmpty() && !m_box->lines().hasEdits()))
        return;
    m_box->appendOutput(m_waiting, m_problems, m_maxLines);
    m_waiting.clear();
    m_problems.clear();
}
