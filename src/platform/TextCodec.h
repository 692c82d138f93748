#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Texts cross between bytes and QString only here. The system's 8-bit code page is the ANSI code
// page on Windows and the locale's encoding elsewhere.
namespace platform {

// The games' own texts: configurations, logs and the compiler's output.
QString fromGameText(const QByteArray& bytes);

QString fromSystem8Bit(const QByteArray& bytes);
QByteArray toSystem8Bit(const QString& text);

// Decodes a byte stream that arrives in pieces: a character split between two pieces stays whole.
class StreamDecoder {
public:
    StreamDecoder();
    QString decode(const QByteArray& piece);

private:
    QStringDecoder m_decoder;
};

} // namespace platform
