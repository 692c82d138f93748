/*
 * Turns the text of Steam's library list into the distinct library folders it names.
 * steamLibraryFolders() decodes the bytes, has a Reader build a tree of Entry values, then walks
 * two levels of it: the libraryfolders entries at the top and the numbered entries within. The
 * Reader passes once over the text with a single position that its token methods move forward,
 * while entries() calls itself for each nested pair of braces. Malformed text raises no error:
 * reading stops and what was complete by then is kept.
 */
#include "gamefiles/SteamLibraries.h"

#include "platform/TextCodec.h"

#include <QList>
#include <optional>

namespace modUCC {

namespace {

// Deeper nesting than Steam writes is no library list.
constexpr int MaxDepth = 16;

// A key with a text or with entries of its own, as Valve's KeyValues text lays them out.
struct Entry {
    QString key;
    QString text;
    QList<Entry> entries;
    // Tells an empty pair of braces from an empty text, since both leave text and entries empty.
    bool hasEntries = false;
};

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    // The entries up to the end of the text, or up to the "}" that closes the current ones.
    QList<Entry> entries(int depth) {
        QList<Entry> read;
        while (true) {
            const std::optional<QString> key = token();
            if (!key || *key == QLatin1String("}"))
                return read;
            const std::optional<QString> value = token();
            if (!value)
                return read;
            Entry entry;
            entry.key = *key;
            if (*value == QLatin1String("{")) {
                // Moving to the end makes the next token() of each outer call come back empty, so
                // the whole recursion unwinds with what it has read. The top call has depth 0, so
                // braces may nest 16 deep and the 17th opening one ends the reading.
                if (depth >= MaxDepth) {
                    m_at = m_text.size();
                    return read;
                }
                entry.hasEntries = true;
                entry.entries = entries(depth + 1);
            } else if (*value == QLatin1String("}")) {
                // A key right before a closing brace has no value: it is dropped, and the brace
                // still closes this level, so the outer level goes on in step.
                return read;
            } else {
                entry.text = *value;
            }
            read.append(entry);
        }
    }

private:
    void skipBlanksAndComments() {
        while (m_at < m_text.size()) {
            if (m_text.at(m_at).isSpace()) {
                ++m_at;
            } else if (m_text.mid(m_at, 2) == QLatin1String("//")) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_at);
                m_at = end < 0 ? m_text.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // A quoted text with its escapes undone, "{" or "}", or a bare word; nothing at the end or
    // within an unclosed quote.
    std::optional<QString> token() {
        skipBlanksAndComments();
        if (m_at >= m_text.size())
            return std::nullopt;
        const QChar first = m_text.at(m_at);
        if (first == QLatin1Char('{') || first == QLatin1Char('}')) {
            ++m_at;
            return QString(first);
        }
        if (first == QLatin1Char('"'))
            return quoted();
        const qsizetype start = m_at;
        // The first character is none of these, so at least one is taken and the reading moves on.
        // A slash does not end a word: a//b is one word, and a comment is seen only where a token
        // could start.
        while (m_at < m_text.size() && !m_text.at(m_at).isSpace() && m_text.at(m_at) != QLatin1Char('{') &&
               m_text.at(m_at) != QLatin1Char('}') && m_text.at(m_at) != QLatin1Char('"'))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    std::optional<QString> quoted() {
        QString value;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('"')) {
                ++m_at;
                return value;
            }
            if (c == QLatin1Char('\\') && m_at + 1 < m_text.size()) {
                // Stepping onto the escaped character here keeps an escaped quote from ending the
                // text.
                value.append(unescaped(m_text.at(++m_at)));
                continue;
            }
            value.append(c);
        }
        return std::nullopt;
    }

    static QString unescaped(QChar escaped) {
        if (escaped == QLatin1Char('n'))
            return QStringLiteral("\n");
        if (escaped == QLatin1Char('t'))
            return QStringLiteral("\t");
        if (escaped == QLatin1Char('\\') || escaped == QLatin1Char('"'))
            return QString(escaped);
        // An unknown escape keeps its backslash, so D:\Games written with a single one stays as it
        // is.
        return QLatin1Char('\\') + QString(escaped);
    }

    const QString m_text;
    qsizetype m_at = 0;
};

// The whole key must be an unsigned number: "0" and "12" pass, "path" and "-1" do not.
bool isNumber(const QString& key) {
    bool number = false;
    key.toUInt(&number);
    return number;
}

// The first "path" that holds a text wins; without one the result is empty, which the caller
// skips.
QString pathOf(const Entry& library) {
    if (!library.hasEntries)
        return library.text;
    for (const Entry& entry : library.entries) {
        if (!entry.hasEntries && entry.key.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0)
            return entry.text;
    }
    return {};
}

} // namespace

QStringList steamLibraryFolders(const QByteArray& vdf) {
    Reader reader(platform::fromUtf8Text(vdf));
    QStringList folders;
    for (const Entry& top : reader.entries(0)) {
        if (!top.hasEntries || top.key.compare(QLatin1String("libraryfolders"), Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry& library : top.entries) {
            const QString path = isNumber(library.key) ? pathOf(library) : QString();
            // Folders are compared exactly, so D:\Games and d:\games both stay.
            if (!path.isEmpty() && !folders.contains(path))
                folders.append(path);
        }
    }
    return folders;
}

} // namespace modUCC
