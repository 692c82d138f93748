#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Texts cross between bytes and QString only here. The games' texts (configurations, logs, the
// compiler's output, package names) are in the system's ANSI code page on Windows. Elsewhere the
// native compilers write UTF-8 and the Windows ones under Wine Windows-1252, the games' own code
// page: each line is read as UTF-8 where it is valid UTF-8 and as Windows-1252 otherwise, so no
// byte is lost. The settings file is UTF-8 outside Windows.
namespace platform {

QString fromGameText(QByteArrayView bytes);

// The name of that code page for messages: "Windows-1252", or on Windows the ANSI code page's.
QString gameCodePageName();

// In the code page (Windows-1252 outside Windows); characters it cannot hold become "?"; ok (when
// given) tells whether every character was kept.
QByteArray toGameText(const QString& text, bool* ok = nullptr);

// The settings file's text: UTF-8, or Windows-1252 for a file that is not valid UTF-8; on Windows
// the ANSI code page.
QString fromSettingsText(QByteArrayView bytes);
QByteArray toSettingsText(const QString& text);

// What other programs write in UTF-8 on every system (Steam's list of its libraries, the
// launchers' configurations); a byte that is no UTF-8 becomes U+FFFD.
QString fromUtf8Text(QByteArrayView bytes);

// Windows-1252 both ways, every byte kept: the five bytes the code page leaves undefined stand for
// the control characters of the same value.
QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(const QString& text, bool* ok = nullptr);

// Decodes a byte stream that arrives in pieces. A character split between two pieces stays whole
// and no byte is lost: an unfinished multi-byte sequence at the end of a piece is held back until
// the next piece, or until finish() at the end of the stream. Game text outside Windows decodes as
// fromGameText does, line by line: a line with a byte beyond ASCII is held back from that byte on
// until its line end.
class StreamDecoder {
public:
    enum class Encoding { GameText, Utf8 };

    explicit StreamDecoder(Encoding encoding = Encoding::GameText);
    QString decode(QByteArrayView piece);
    // What is still held back, decoded as it stands; the decoder is then ready for a new stream.
    QString finish();

private:
    QString decodeGameLines(QByteArrayView piece);

    Encoding m_encoding;
    QStringDecoder m_decoder;
    QByteArray m_pending;
    bool m_holdingLine = false; // m_pending is the rest of a line that is not all ASCII
    qsizetype m_searched = 0;   // how much of it was searched for its line end already
};

} // namespace platform
