#include "compile/LogCopies.h"

namespace {

// Lines of one side that the other may still copy; a side that never copies the other (a game
// that prints nothing) keeps no more than this.
constexpr std::size_t MaxPending = 10000;

// The line without the kind the log file puts first ("Warning: text" is "text"); empty when none.
QStringView bareOf(QStringView line) {
    qsizetype at = 0;
    while (at < line.size() &&
           ((line.at(at) >= u'a' && line.at(at) <= u'z') || (line.at(at) >= u'A' && line.at(at) <= u'Z')))
        ++at;
    if (at == 0 || !line.sliced(at).startsWith(QLatin1String(": ")))
        return {};
    return line.sliced(at + 2);
}

} // namespace

bool LogCopies::matches(const Entry& entry, QStringView line, QStringView bare) const {
    // Either may carry its kind; both are the same line when the rest is
    return entry.line == line || (!bare.isEmpty() && entry.line == bare) ||
           (!entry.bare.isEmpty() && (entry.bare == line || entry.bare == bare));
}

bool LogCopies::take(Source source, QStringView line) {
    const int side = source == Source::Output ? 0 : 1;
    const int other = 1 - side;
    const QStringView bare = bareOf(line);
    const bool copied = m_keys[other].contains(line.toString()) ||
                        (!bare.isEmpty() && m_keys[other].contains(bare.toString()));
    if (copied) {
        // The other side's lines before the copy are lines this side lacks: both go on past them
        while (!m_pending[other].empty() && !matches(m_pending[other].front(), line, bare))
            popFront(other);
        if (!m_pending[other].empty()) {
            popFront(other);
            return false;
        }
    }
    push(side, Entry{line.toString(), bare.toString()});
    return true;
}

void LogCopies::push(int side, Entry entry) {
    count(side, entry.line, 1);
    if (!entry.bare.isEmpty())
        count(side, entry.bare, 1);
    m_pending[side].push_back(std::move(entry));
    if (m_pending[side].size() > MaxPending)
        popFront(side);
}

void LogCopies::popFront(int side) {
    const Entry& front = m_pending[side].front();
    count(side, front.line, -1);
    if (!front.bare.isEmpty())
        count(side, front.bare, -1);
    m_pending[side].pop_front();
}

void LogCopies::count(int side, const QString& key, int change) {
    int& n = m_keys[side][key];
    n += change;
    if (n <= 0)
        m_keys[side].remove(key);
}
