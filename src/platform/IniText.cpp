/*
 * Reads and rewrites INI text in memory. parse() splits the text into sections whose entries keep
 * their raw name and value beside a decoded key; value() decodes just the entries that match,
 * while withValue() drops those, appends one newly escaped entry and lets format() join the rest
 * again. Since untouched entries are written from their raw bytes, a value that cannot be decoded
 * here still survives a rewrite. Escaping and unescaping must stay in step, or a stored value
 * would read back changed.
 */
#include "platform/IniText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>

namespace initext {

namespace {

// The name and value stay escaped, as they stood in the text, so that format() can write them
// back; the key alone is decoded, for comparing.
struct Entry {
    QString key; // the whole key, "section/name"
    QByteArray name;
    QByteArray value;
};

// A header that occurs twice gives two sections of the same name; parse() does not merge them.
struct Section {
    QString name; // empty for [General]
    QList<Entry> entries;
};

bool isHexDigit(char16_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    // Not a hex digit: this ends the run of digits after \x in unescapedValue().
    return -1;
}

// A name as QSettings writes it: "/" as "\", letters, digits and "_-." as they are, the rest as %XX or
// %UXXXX.
QByteArray escapedName(const QString& name) {
    QByteArray out;
    for (const QChar qch : name) {
        const char16_t ch = qch.unicode();
        // "my key" becomes "my%20key", "é" becomes "%E9" and "€" becomes "%U20AC". The test for
        // ASCII is needed because isLetterOrNumber() accepts accented letters too. A character
        // outside the 16-bit range is written as two %U escapes, one for each surrogate.
        if (ch == '/')
            out += '\\';
        else if ((ch < 128 && qch.isLetterOrNumber()) || ch == '_' || ch == '-' || ch == '.')
            out += char(ch);
        else if (ch <= 0xFF)
            out += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QString unescapedName(QByteArrayView raw) {
    const QString text = QString::fromUtf8(raw);
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch == QLatin1Char('%') && i + 1 < text.size()) {
            // "U" is no hex digit, so "%U" cannot be mistaken for a two-digit escape. For "%U20AC"
            // the four digits start at i + 2 and i moves on by six; for "%20" the two digits start
            // at i + 1 and i moves on by three.
            const bool wide = text.at(i + 1) == QLatin1Char('U');
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            bool ok = false;
            const ushort code = first + digits <= text.size() ? text.mid(first, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i = first + digits;
                continue;
            }
        }
        // Also reached by a "%" that starts no valid escape: "50%" keeps its percent sign.
        out += ch;
        ++i;
    }
    return out;
}

// The value as QSettings reads it back: always quoted, so that blanks at its ends, ";" and "," stay
// text; after a \x escape a following hex digit is escaped too, as the reader takes all of them.
QByteArray escapedValue(const QVariant& value) {
    QString text;
    bool bytes = false;
    if (!value.isValid()) {
        text = QStringLiteral("@Invalid()");
    } else if (value.typeId() == QMetaType::QByteArray) {
        // Latin-1 maps each byte to the one character of the same number, so no byte is lost;
        // fromText() turns them back with toLatin1().
        text = QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) + QLatin1Char(')');
        bytes = true;
    } else {
        text = value.toString();
        // Keeps plain text apart from the "@" forms: "@home" is stored as "@@home", and fromText()
        // takes one "@" off again.
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
    }
    QByteArray out = "\"";
    QString run; // plain characters, written as UTF-8 together so that surrogate pairs stay whole
    bool escapeHexDigit = false;
    auto escape = [&](char16_t ch) {
        // The characters collected so far come before the escape, so they must be written first.
        out += run.toUtf8();
        run.clear();
        out += "\\x" + QByteArray::number(ch, 16);
        escapeHexDigit = true;
    };
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        // U+0001 followed by "ab" gives \x1\x61\x62. With a plain "a" after \x1 the reader would
        // take \x1a as one character, and the flag stays set after \x61 because the same holds for
        // "b".
        if (escapeHexDigit && isHexDigit(ch)) {
            escape(ch);
            continue;
        }
        escapeHexDigit = false;
        if (ch == '"' || ch == '\\') {
            run += QLatin1Char('\\');
            run += qch;
        } else if (ch < 0x20 || (bytes && ch >= 0x7F)) {
            // Bytes from 0x7F up in a byte array are escaped as well, so 0xE9 is written as \xe9
            // and the stored form stays ASCII.
            escape(ch);
        } else {
            run += qch;
        }
    }
    out += run.toUtf8();
    out += '"';
    return out;
}

QVariant fromText(const QString& text) {
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    // The prefix has 11 characters and the closing bracket one, hence 12: "@ByteArray(ab)" is 14
    // long, and mid(11, 2) gives "ab".
    if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(QLatin1Char(')')))
        return text.mid(11, text.size() - 12).toLatin1();
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    // @Invalid() and the forms of Qt's other types
    return {};
}

// A value as QSettings reads it: quotes that hold blanks, ";" and "," as text, C escapes, and a
// list where a "," stands outside quotes.
QVariant unescapedValue(QByteArrayView raw) {
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QString current;
    QStringList list;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    // chopBlanks() may not shorten the current item below this length. It moves up after each
    // escape, so that a blank written as \x20 at the end of an unquoted value is kept while plain
    // blanks after it go.
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    const qsizetype size = raw.size();
    auto skipBlanks = [&] {
        while (i < size && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    auto chopBlanks = [&] {
        while (current.size() > chopLimit &&
               (current.back() == QLatin1Char(' ') || current.back() == QLatin1Char('\t')))
            current.chop(1);
    };
    skipBlanks();
    while (i < size) {
        const char ch = raw.at(i);
        if (ch == '\\') {
            // A lone backslash at the end of the value is dropped.
            if (++i >= size)
                break;
            const char code = raw.at(i++);
            static const struct {
                char code;
                char meaning;
            } simple[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                          {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            char meaning = 0;
            for (const auto& escape : simple) {
                if (escape.code == code)
                    meaning = escape.meaning;
            }
            if (meaning) {
                current += QLatin1Char(meaning);
            } else if (code == 'x' && i < size && hexValue(raw.at(i)) >= 0) {
                // Takes every hex digit that follows and keeps the low 16 bits: \x12345 gives
                // U+2345.
                char16_t escaped = 0;
                while (i < size && hexValue(raw.at(i)) >= 0)
                    escaped = char16_t((escaped << 4) + hexValue(raw.at(i++)));
                current += QChar(escaped);
            } else if (code >= '0' && code <= '7') {
                char16_t escaped = char16_t(code - '0');
                while (i < size && raw.at(i) >= '0' && raw.at(i) <= '7')
                    escaped = char16_t((escaped << 3) + (raw.at(i++) - '0'));
                current += QChar(escaped);
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks between a closing quote and the next comma belong to no item.
            if (!inQuotes)
                skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopBlanks();
            isList = true;
            list.append(current);
            current.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            // The search starts at i + 1, so a comma inside quotes is taken as text and the loop
            // still moves on. The characters that end a run are ASCII and cannot lie inside a
            // UTF-8 sequence, so no sequence is cut in two.
            qsizetype end = i + 1;
            while (end < size && raw.at(end) != '\\' && raw.at(end) != '"' && raw.at(end) != ',')
                ++end;
            current += fromUtf8(raw.sliced(i, end - i));
            i = end;
        }
    }
    if (!quoted)
        chopBlanks();
    // The item after the last comma is still in current: "a," gives two items, the second one
    // empty.
    if (isList) {
        list.append(current);
        return list;
    }
    return fromText(current);
}

QList<Section> parse(const QByteArray& text) {
    // The unnamed section comes first, so that entries before any header count as [General].
    QList<Section> sections{Section{}};
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        // Either character ends a line; the empty line that this finds inside CR LF is skipped
        // below.
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        const QByteArray line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = line.size();
            const QByteArray inner = line.mid(1, close - 1).trimmed();
            Section section;
            // "%General" stands for a section that is really called "General"; the plain header
            // means the unnamed one, whose keys have no "section/" in front.
            if (inner.compare("%general", Qt::CaseInsensitive) == 0)
                section.name = QString::fromLatin1(inner.mid(1));
            else if (inner.compare("general", Qt::CaseInsensitive) != 0)
                section.name = unescapedName(inner);
            sections.append(section);
            continue;
        }
        // The first "=" divides the line, as one within a name is escaped as %3D; later ones
        // belong to the value.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        Entry entry;
        entry.name = line.left(equals).trimmed();
        entry.value = line.mid(equals + 1);
        const QString name = unescapedName(entry.name);
        const QString& section = sections.last().name;
        entry.key = section.isEmpty() ? name : section + QLatin1Char('/') + name;
        sections.last().entries.append(entry);
    }
    return sections;
}

QByteArray format(const QList<Section>& sections) {
    QByteArray out;
    for (const Section& section : sections) {
        // Drops the unnamed section when nothing lies in it, and a section whose last entry
        // withValue() has removed.
        if (section.entries.isEmpty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        // The counterpart of the test in parse(): the key "general/x" goes under [%general], since
        // under [general] it would read back as plain "x".
        const QByteArray header = section.name.isEmpty() ? QByteArray("General")
                                  : section.name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0
                                      ? '%' + section.name.toLatin1()
                                      : escapedName(section.name);
        out += '[' + header + "]\n";
        for (const Entry& entry : section.entries)
            out += entry.name + '=' + entry.value + '\n';
    }
    return out;
}

} // namespace

QVariant value(const QByteArray& text, const QString& key) {
    QVariant found;
    for (const Section& section : parse(text)) {
        for (const Entry& entry : section.entries) {
            // No early return: when a key occurs more than once, the last entry wins.
            if (entry.key == key)
                found = unescapedValue(entry.value);
        }
    }
    return found;
}

QByteArray withValue(const QByteArray& text, const QString& key, const QVariant& value) {
    QList<Section> sections = parse(text);
    // Goes through all sections, because a repeated header or key may have left several copies.
    for (Section& section : sections)
        section.entries.removeIf([&](const Entry& entry) { return entry.key == key; });
    if (value.isValid()) {
        // Only the first "/" divides: "a/b/c" lies in section "a" under the name "b/c", which is
        // written as "b\c".
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        const QString sectionName = slash < 0 ? QString() : key.left(slash);
        Section* section = nullptr;
        for (Section& candidate : sections) {
            if (candidate.name == sectionName)
                section = &candidate;
        }
        if (!section) {
            // The append may move the list's elements, so the pointer is taken afterwards.
            sections.append(Section{sectionName, {}});
            section = &sections.last();
        }
        // For a key without "/", slash is -1 and mid(0) gives the whole key.
        section->entries.append({key, escapedName(key.mid(slash + 1)), escapedValue(value)});
    }
    return format(sections);
}

} // namespace initext
