/*
 * Checks that console bytes become text with plain LF line ends, and that the result does not
 * depend on where the bytes are cut. Both tests go through shown(), which feeds a fresh decoder
 * and console text piece by piece and then finishes both.
 */
#include "compile/ConsoleText.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

// The bytes cut into pieces of pieceSize, through the stream decoder and the console text.
QString shown(const QByteArray& bytes, qsizetype pieceSize) {
    platform::StreamDecoder decoder;
    ConsoleText console;
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        text += console.append(decoder.decode(bytes.mid(at, pieceSize)));
    // The decoder finishes first, because its last characters still have to pass through the
    // console text.
    text += console.append(decoder.finish());
    return text + console.finish();
}

} // namespace

TEST(ConsoleText, ShowsLineEndsAsATerminalDoes) {
    struct Case {
        const char* label;
        QByteArray bytes;
        QString text;
    };
    // In "one\r\r\r\ntwo" the first CR ends a line alone and the CR CR LF after it ends an empty
    // one, hence two LFs.
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"CR CR LF of a text-mode stream", "one\r\r\ntwo\r\r\n", "one\ntwo\n"},
        {"LF", "one\ntwo\n", "one\ntwo\n"},
        {"lone CR", "one\rtwo\r", "one\ntwo\n"},
        {"CR before a CR CR LF", "one\r\r\r\ntwo", "one\n\ntwo"},
        {"empty lines stay", "one\r\n\r\n\ntwo\r\n", "one\n\n\ntwo\n"},
        {"LF CR", "one\n\rtwo", "one\n\ntwo"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shown(c.bytes, c.bytes.size() + 1), c.text);
    }
}

TEST(ConsoleText, AnySplitGivesTheOnePieceText) {
    QByteArray bytes = "Compiling Caf\xe9\r\r\nWarning: x\r\nLine\rover\n\r\r\r\n";
    // With 600 bytes or more, even pieces of 256 cut the input at least twice.
    while (bytes.size() < 600)
        bytes += "Log: Compiling \xe9t\xe9\r\r\n\r\n\r";
    // A native compiler's UTF-8 between the Windows-1252 lines.
    bytes += "\nLog: Compiling Caf\xc3\xa9 \xe2\x82\xac\r\nover\r\xc3\xa9\r\n";
    // E9 opens a three-byte UTF-8 sequence, so this last byte can be settled only at the end of
    // the input.
    bytes += "end\xe9";
    const QString onePiece = shown(bytes, bytes.size());
#ifndef Q_OS_WIN
    ASSERT_TRUE(
        onePiece.contains(QString::fromUtf8("Log: Compiling Caf\xc3\xa9 \xe2\x82\xac\nover\n\xc3\xa9\n")));
#endif
    ASSERT_TRUE(onePiece.endsWith(QStringLiteral("\nend") + platform::fromGameText("\xe9")));
    ASSERT_FALSE(onePiece.contains(QLatin1Char('\r')));
    for (qsizetype pieceSize = 1; pieceSize <= 256; ++pieceSize) {
        SCOPED_TRACE(pieceSize);
        ASSERT_EQ(shown(bytes, pieceSize), onePiece);
    }
}
