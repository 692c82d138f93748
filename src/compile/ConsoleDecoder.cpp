#include "compile/ConsoleDecoder.h"

QString ConsoleDecoder::decode(const QByteArray& piece) {
    return m_lines.append(m_decoder.decode(piece));
}

QString ConsoleDecoder::finish() {
    return m_lines.append(m_decoder.finish()) + m_lines.finish();
}
