#include "compile/ConsoleText.h"

QString ConsoleText::append(const QString& piece) {
    const QString text = QString(m_heldReturns, QLatin1Char('\r')) + piece;
    m_heldReturns = 0;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) != QLatin1Char('\r')) {
            out += text.at(i++);
            continue;
        }
        qsizetype returns = 0;
        while (i < text.size() && text.at(i) == QLatin1Char('\r')) {
            ++returns;
            ++i;
        }
        if (i == text.size()) {
            m_heldReturns = qMin<qsizetype>(returns, 2);
            out += QString(returns - m_heldReturns, QLatin1Char('\n'));
        } else if (text.at(i) == QLatin1Char('\n')) {
            // The last one or two CRs belong to the LF; any before them are breaks of their own.
            out += QString(qMax<qsizetype>(returns - 2, 0) + 1, QLatin1Char('\n'));
            ++i;
        } else {
            out += QString(returns, QLatin1Char('\n'));
        }
    }
    return out;
}

QString ConsoleText::finish() {
    const QString out(m_heldReturns, QLatin1Char('\n'));
    m_heldReturns = 0;
    return out;
}
