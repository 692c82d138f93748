// The console feed on any compiler output: cut into pieces of 1 to 256 bytes anywhere (the first
// bytes of the input choose the cuts), read, decoded and shown frame by frame as the runner does,
// the console box ends with the same text as when the output arrives in one piece.
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "compile/ConsoleDecoder.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QString boxTextAfter(const QList<QByteArray>& pieces) {
    static ConsoleView box;
    ConsoleDecoder decoder;
    ConsoleFeed feed(&box);
    for (const QByteArray& piece : pieces) {
        feed.write(decoder.decode(piece));
        feed.update();
    }
    feed.write(decoder.finish());
    feed.finish();
    return box.toPlainText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Fonts load on first use and stay loaded: load them now, not inside the first input.
    boxTextAfter({QByteArray("warm-up\r\n")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // A small generator from the first two bytes picks the piece sizes.
    quint32 state = quint32(data[0]) << 8 | data[1];
    const QByteArray output(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < output.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype length = qMin<qsizetype>(1 + (state >> 16) % 256, output.size() - at);
        pieces.append(output.mid(at, length));
        at += length;
    }
    require(boxTextAfter(pieces) == boxTextAfter({output}));
    return 0;
}
