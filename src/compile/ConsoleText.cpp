#include "compile/ConsoleText.h"

#include <algorithm>

QString ConsoleText::append(const QString& piece) {
    const QStringView view(piece);
    qsizetype next = view.indexOf(QLatin1Char('\r'));
    if (m_heldReturns == 0 && next < 0)
        return piece; // nothing to change: shared, not copied
    // Every character gives at most one, and so does every CR held back from the last piece.
    QString out(m_heldReturns + piece.size(), Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* const from = piece.constData();
    const qsizetype size = piece.size();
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
        std::copy(from + at, from + stop, to);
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
