#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

// The compiler's output bytes as the console shows them: in the games' code page, a character split
// between two reads kept whole.
class ConsoleDecoder {
public:
    QString decode(const QByteArray& piece);
    // The end of the run: whatever was held back for the next piece.
    QString finish();

private:
    platform::StreamDecoder m_decoder;
};
