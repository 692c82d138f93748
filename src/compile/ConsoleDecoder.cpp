/*
 * Decodes each piece through one stream decoder kept between calls.
 */
#include "compile/ConsoleDecoder.h"

QString ConsoleDecoder::decode(const QByteArray& piece) {
    return m_decoder.decode(piece);
}

QString ConsoleDecoder::finish() {
    return {};
}
