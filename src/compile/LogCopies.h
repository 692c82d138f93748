#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>

// A game prints its log and writes it to a file too: the same lines in the same order, each side
// with lines the other lacks, the file's carrying their kind first ("Log: ", "Warning: ") where a
// console may show them without it. The lines of both, each once, as they arrive from either.
class LogCopies {
public:
    enum class Source { Output, LogFile };

    // Whether the line (without its line end) is new: not the copy of a line that the other source
    // gave since their last common line.
    bool take(Source source, QStringView line);

private:
    struct Entry {
        QString line;
        QString bare; // without its kind; empty when it has none
    };
    bool matches(const Entry& entry, QStringView line, QStringView bare) const;
    void push(int side, Entry entry);
    void popFront(int side);
    void count(int side, const QString& key, int change);

    std::deque<Entry> m_pending[2]; // shown from each side, not seen on the other yet
    QHash<QString, int> m_keys[2];  // their lines and bare lines, counted
};
