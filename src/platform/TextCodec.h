#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// Texts cross between bytes and QString only here. The games' texts (configurations, logs, the
// compiler's output, package names) are in the system's ANSI code page on Windows and in
// Windows-1252, the games' own code page, elsewhere. The settings file is UTF-8 outside Windows.
namespace platform {

QString fromGameText(QByteArrayView bytes);

// The name of that code page for messages: "Windows-1252", or on Windows the ANSI code page's.
QString gameCodePageName();

// Characters the code page cannot hold become "?"; ok (when given) tells whether every character
// was kept.
QByteArray toGameText(const QString& text, bool* ok = nullptr);

// The settings file's text: UTF-8, or Windows-1252 for a file that is not valid UTF-8; on Windows
// the ANSI code page.
QString fromSettingsText(QByteArrayView bytes);
QByteArray toSettingsText(const QString& text);

// Windows-1252 both ways, every byte kept: the five bytes the code page leaves undefined stand for
// the control characters of the same value.
QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(const QString& text, bool* ok = nullptr);

// Decodes a byte stream that arrives in pieces. A character split between two pieces stays whole
// and no byte is lost: an unfinished multi-byte sequence at the end of a piece is held back until
// the next piece, or until finish() at the end of the stream.
class StreamDecoder {
public:
    enum class Encoding { GameText, Utf8 };

    explicit StreamDecoder(Encoding encoding = Encoding::GameText);
    QString decode(QByteArrayView piece);
    // What is still held back, decoded as it stands; the decoder is then ready for a new stream.
    QString finish();

private:
    Encoding m_encoding;
    QStringDecoder m_decoder;
    QByteArray m_pending;
};

} // namespace platform
