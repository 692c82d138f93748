#include "compile/ConsoleText.h"

#include <cstring>

QString ConsoleText::append(QString piece) {
    if (m_heldReturns == 0 && !piece.contains(QLatin1Char('\r')))
        return piece; // nothing to change
    // Every character gives at most one, and so does every CR held back from the last piece. With
    // none held, what comes out is never ahead of what is read, so the piece itself takes it.
    const qsizetype size = piece.size();
    QString out = m_heldReturns == 0 ? std::move(piece) : QString(m_heldReturns + size, Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* const from = m_heldReturns == 0 ? to : piece.constData();
    const QStringView view(from, size);
    qsizetype next = view.indexOf(QLatin1Char('\r'));
    auto breaks = [&to](qsizetype count) {
        for (; count > 0; --count)
            *to++ = QLatin1Char('\n');
    };
    qsizetype returns = m_heldReturns;
    m_heldReturns = 0;
    qsizetype at = 0;
    for (;;) {
        while (at < size && from[at] == QLatin1Char('\r')) {
            ++returns;
            ++at;
        }
        if (returns > 0) {
            if (at == size) {
                m_heldReturns = qMin<qsizetype>(returns, 2);
                breaks(returns - m_heldReturns);
                break;
            }
            if (from[at] == QLatin1Char('\n')) {
                // The last one or two CRs belong to the LF; any before them are breaks of their own.
                breaks(qMax<qsizetype>(returns - 2, 0) + 1);
                ++at;
            } else {
                breaks(returns);
            }
            returns = 0;
        }
        if (next >= 0 && next < at)
            next = view.indexOf(QLatin1Char('\r'), at);
        const qsizetype stop = next < 0 ? size : next;
        // In place, to is never past what is read: the two may overlap
        if (to != from + at)
            std::memmove(static_cast<void*>(to), from + at, size_t(stop - at) * sizeof(QChar));
        to += stop - at;
        at = stop;
        if (at == size)
            break;
    }
    out.truncate(to - out.constData());
    return out;
}

QString ConsoleText::finish() {
    const QString out(m_heldReturns, QLatin1Char('\n'));
    m_heldReturns = 0;
    return out;
}
