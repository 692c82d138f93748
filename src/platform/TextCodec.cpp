#include "platform/TextCodec.h"

#include <QStringEncoder>

namespace platform {

QString fromGameText(const QByteArray& bytes) {
    return fromSystem8Bit(bytes);
}

QString fromSystem8Bit(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

QByteArray toSystem8Bit(const QString& text) {
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

StreamDecoder::StreamDecoder() : m_decoder(QStringConverter::System) {}

QString StreamDecoder::decode(const QByteArray& piece) {
    return m_decoder.decode(piece);
}

} // namespace platform
