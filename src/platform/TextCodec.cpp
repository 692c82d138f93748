#include "platform/TextCodec.h"

#include <QStringEncoder>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {

// Windows-1252's bytes 0x80 to 0x9F; the rest of the code page equals Latin-1. The undefined
// bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the control characters of the same value.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character of Windows-1252, or -1 when the code page has none.
int windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

bool isAscii(QByteArrayView bytes) {
    // Eight bytes at a time: most of the compiler's output is ASCII
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    quint64 high = 0;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        high |= word;
    }
    for (; at != end; ++at)
        high |= uchar(*at);
    return (high & HighBits) == 0;
}

// How many bytes at the end start a UTF-8 sequence that more bytes could still finish. Qt's
// decoder waits for the same bytes, so everything before them decodes alike in one piece or many.
qsizetype unfinishedUtf8Tail(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, size); ++back) {
        const uchar b = uchar(bytes.at(size - back));
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype needed = b >= 0xF0 && b <= 0xF4  ? 4
                                 : b >= 0xE0 && b < 0xF0 ? 3
                                 : b >= 0xC2 && b < 0xE0 ? 2
                                                         : 1;
        return back < needed ? back : 0;
    }
    return 0;
}

#ifndef Q_OS_WIN
// Appends the line decoded as UTF-8 and returns true when it is well-formed UTF-8 (no stray or
// missing continuation byte, no overlong form, no surrogate, nothing beyond U+10FFFF); otherwise
// returns false, with text as it was.
bool appendUtf8(QByteArrayView line, QString& text) {
    const qsizetype start = text.size();
    text.resize(start + line.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
    const uchar* in = reinterpret_cast<const uchar*>(line.data());
    const uchar* const end = in + line.size();
    auto continuation = [&](const uchar* at) { return at < end && (*at & 0xC0) == 0x80; };
    while (in < end) {
        const uchar b = *in;
        if (b < 0x80) {
            *out++ = b;
            ++in;
            continue;
        }
        char32_t c;
        int length;
        if (b >= 0xC2 && b <= 0xDF) {
            c = b & 0x1F;
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c = b & 0x0F;
            length = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            length = 4;
        } else {
            text.truncate(start);
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if (!continuation(in + i)) {
                text.truncate(start);
                return false;
            }
            c = (c << 6) | (in[i] & 0x3F);
        }
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            text.truncate(start);
            return false;
        }
        if (c >= 0x10000) {
            *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(c);
        }
        in += length;
    }
    text.truncate(out - reinterpret_cast<char16_t*>(text.data()));
    return true;
}

// One line of a game's text: UTF-8 when it is valid UTF-8, Windows-1252 otherwise.
void appendGameLine(QByteArrayView line, QString& text) {
    if (!appendUtf8(line, text))
        text += fromWindows1252(line);
}
#endif

qsizetype unfinishedGameTextTail(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    if (GetACP() == CP_UTF8)
        return unfinishedUtf8Tail(bytes);
    // A trail byte may look like a lead byte, so the characters are walked from the start.
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (!IsDBCSLeadByte(BYTE(bytes.at(i))))
            ++i;
        else if (i + 1 < bytes.size())
            i += 2;
        else
            return 1;
    }
    return 0;
#else
    Q_UNUSED(bytes);
    return 0; // Windows-1252 has one byte a character
#endif
}

#ifdef Q_OS_WIN
// The ANSI code page through the system's own call: Qt 6.4's decoder drops a NUL that ends a piece.
QString fromAnsiCodePage(QByteArrayView bytes) {
    const int size = int(qMin<qsizetype>(bytes.size(), INT_MAX / 2));
    if (size == 0)
        return {};
    QString text(size, Qt::Uninitialized);
    const int length =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()), size);
    text.truncate(qMax(length, 0));
    return size < bytes.size() ? text + fromAnsiCodePage(bytes.sliced(size)) : text;
}
#endif

QStringConverter::Encoding converterEncoding(StreamDecoder::Encoding encoding) {
#ifdef Q_OS_WIN
    if (encoding == StreamDecoder::Encoding::GameText)
        return QStringConverter::System;
#else
    Q_UNUSED(encoding);
#endif
    return QStringConverter::Utf8;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes); // the same characters, converted many at a time
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray toWindows1252(const QString& text, bool* ok) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bool allKept = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(text.at(i).unicode());
        allKept = allKept && b >= 0;
        bytes[i] = char(b >= 0 ? b : '?');
    }
    if (ok)
        *ok = allKept;
    return bytes;
}

QString fromGameText(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    return fromAnsiCodePage(bytes);
#else
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        const void* newline = std::memchr(bytes.data() + start, '\n', size_t(bytes.size() - start));
        const qsizetype end = newline ? static_cast<const char*>(newline) - bytes.data() + 1 : bytes.size();
        appendGameLine(bytes.sliced(start, end - start), text);
        start = end;
    }
    return text;
#endif
}

QString gameCodePageName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Windows-%1").arg(GetACP());
#else
    return QStringLiteral("Windows-1252");
#endif
}

QByteArray toGameText(const QString& text, bool* ok) {
#ifdef Q_OS_WIN
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(text);
    // The ANSI conversion puts look-alikes in silently, so only a round trip tells.
    if (ok)
        *ok = fromGameText(bytes) == text;
    return bytes;
#else
    return toWindows1252(text, ok);
#endif
}

QString fromSettingsText(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    return fromGameText(bytes);
#else
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
#endif
}

QString fromUtf8Text(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

QByteArray toSettingsText(const QString& text) {
#ifdef Q_OS_WIN
    return toGameText(text);
#else
    return text.toUtf8();
#endif
}

StreamDecoder::StreamDecoder(Encoding encoding)
    : m_encoding(encoding), m_decoder(converterEncoding(encoding)) {}

QString StreamDecoder::decode(QByteArrayView piece) {
#ifndef Q_OS_WIN
    if (m_encoding == Encoding::GameText)
        return decodeGameLines(piece);
#endif
    // The usual piece follows whole characters: it is decoded where it lies, not copied first.
    const bool nothingHeld = m_pending.isEmpty();
    const QByteArrayView bytes = nothingHeld ? piece : QByteArrayView(m_pending.append(piece));
    const qsizetype held =
        m_encoding == Encoding::Utf8 ? unfinishedUtf8Tail(bytes) : unfinishedGameTextTail(bytes);
    // The decoder only ever sees whole characters, so it never holds bytes of its own.
    const QByteArrayView whole = bytes.first(bytes.size() - held);
#ifndef Q_OS_WIN
    QString text = m_encoding == Encoding::GameText ? fromWindows1252(whole) : m_decoder.decode(whole);
#else
    QString text = m_encoding == Encoding::GameText ? fromAnsiCodePage(whole) : m_decoder.decode(whole);
#endif
    if (nothingHeld)
        m_pending = bytes.last(held).toByteArray();
    else
        m_pending.remove(0, whole.size());
    return text;
}

#ifndef Q_OS_WIN
// A line's bytes before its first non-ASCII byte read alike in both of its encodings and go out at
// once; from there the line waits for its end, which decides.
QString StreamDecoder::decodeGameLines(QByteArrayView piece) {
    // The usual piece: nothing held back, and ASCII only, which reads alike in both encodings
    if (m_pending.isEmpty() && !m_holdingLine && isAscii(piece))
        return QString::fromLatin1(piece);
    m_pending.append(piece);
    const char* const bytes = m_pending.constData();
    const qsizetype size = m_pending.size();
    QString text;
    qsizetype at = 0;
    while (at < size) {
        if (!m_holdingLine) {
            qsizetype ascii = at;
            while (ascii < size && uchar(bytes[ascii]) < 0x80)
                ++ascii;
            text += QLatin1String(bytes + at, ascii - at);
            at = ascii;
            if (at == size)
                break;
            m_holdingLine = true;
            m_searched = 0;
        }
        const qsizetype from = at + m_searched;
        const void* newline = std::memchr(bytes + from, '\n', size_t(size - from));
        if (!newline) {
            m_searched = size - at;
            break;
        }
        const qsizetype end = static_cast<const char*>(newline) - bytes + 1;
        appendGameLine(QByteArrayView(bytes + at, end - at), text);
        at = end;
        m_holdingLine = false;
    }
    m_pending.remove(0, at);
    return text;
}
#endif

QString StreamDecoder::finish() {
#ifndef Q_OS_WIN
    if (m_encoding == Encoding::GameText) {
        QString text;
        appendGameLine(m_pending, text);
        m_pending.clear();
        m_holdingLine = false;
        return text;
    }
#endif
    QStringDecoder rest(converterEncoding(m_encoding), QStringConverter::Flag::Stateless);
    QString text = rest.decode(m_pending);
#ifdef Q_OS_WIN
    if (m_encoding == Encoding::GameText)
        text = fromAnsiCodePage(m_pending);
#endif
    m_pending.clear();
    m_decoder.resetState();
    return text;
}

} // namespace platform
