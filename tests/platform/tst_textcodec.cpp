/*
 * Checks the conversions between bytes and text: Windows-1252 alone, game text that may mix it
 * with UTF-8 line by line, settings text, and the StreamDecoder that takes its bytes in pieces.
 * The whole-text functions are pinned first with exact bytes, and the stream tests then use them
 * as the yardstick: decode() over any pieces, followed by finish(), must give the text of one
 * call. Tests that name the exact bytes of game or settings text are built only off Windows.
 */
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

using platform::StreamDecoder;

namespace {

// Each byte stands at the index of its own value, so text.at(0x80) in a test below is what byte
// 0x80 became.
QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// UTF-8 with characters of one to four bytes, a byte-order mark, and every kind of broken
// sequence: a lead byte before ASCII, a lone continuation byte, bytes never used, an overlong
// form, a surrogate, and an unfinished sequence at the very end.
QByteArray awkwardUtf8() {
    // The literal is broken after some escapes because a hex escape takes in every hex digit that
    // follows: "\xc2A" would be read as one number instead of a byte and the letter A.
    return QByteArray("\xef\xbb\xbf"
                      "Compiling Caf\xc3\xa9Pkg \xe2\x82\xac 5 \xe2\x80\x93 Gr\xc3\xbc\xc3\x9f"
                      "e\r\nFour bytes: \xf0\x9d\x84\x9e\n"
                      "broken \xc2"
                      "A \x80 \xf5\xff \xe0\x80\x80 \xed\xa0\x80 \xf0\x9d\x84"
                      "B\n"
                      "end \xe2\x82");
}

// The stream cut into pieces of pieceSize bytes, decoded piece by piece and finished.
QString decodeInPieces(StreamDecoder::Encoding encoding, const QByteArray& bytes, qsizetype pieceSize) {
    // pieceSize must be above zero or the loop never moves on. mid() shortens the last piece by
    // itself, and finish() adds whatever the decoder still holds.
    StreamDecoder decoder(encoding);
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        text += decoder.decode(bytes.mid(at, pieceSize));
    return text + decoder.finish();
}

} // namespace

TEST(Windows1252, KeepsEveryByteBothWays) {
    const QString text = platform::fromWindows1252(allBytes());
    // Asserted rather than expected, because the lookups below need all 256 characters to be
    // there.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x8A), QChar(0x0160));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
    // Windows-1252 gives these five bytes no character. They become the control character of the
    // same number, 0x81 to U+0081 for one, which keeps the way back free of loss.
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(undefined), QChar(undefined));
    bool ok = false;
    EXPECT_EQ(platform::toWindows1252(text, &ok), allBytes());
    EXPECT_TRUE(ok);
}

TEST(Windows1252, ReportsCharactersItCannotHold) {
    struct Case {
        const char* label;
        QString text;
        QByteArray bytes;
        bool ok;
    };
    // Each character without a byte becomes one question mark and clears ok. U+0080 is refused
    // although U+0081 passes, because byte 0x80 belongs to the euro and would be read back as
    // U+20AC.
    const Case cases[] = {
        {"Latin-1 and the euro", QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"), "Caf\xe9 \x80", true},
        {"a letter beyond the code page", QString::fromUtf8("Pkg\xc4\x80"), "Pkg?", false},
        {"a control character the code page gives a letter's place", QString(QChar(0x80)), "?", false},
        {"Cyrillic", QString::fromUtf8("\xd0\x96"), "?", false},
        {"empty", QString(), QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts as the opposite of what is expected, so a call that leaves it unset fails the
        // test.
        bool ok = !c.ok;
        EXPECT_EQ(platform::toWindows1252(c.text, &ok), c.bytes);
        EXPECT_EQ(ok, c.ok);
    }
}

#ifndef Q_OS_WIN
// The native compilers write UTF-8, the Windows ones under Wine Windows-1252; one text may hold both.
TEST(GameText, IsUtf8WhereALineIsValidUtf8ElseWindows1252) {
    struct Case {
        const char* label;
        QByteArray bytes;
        QString text;
    };
    const QString utf8Path = QString::fromUtf8("/home/jos\xc3\xa9/ut2004/MyPkg/Classes/X.uc(5) : Error, e\n");
    // One bad byte turns its whole line to Windows-1252: in C3 A9 20 E9 the lone E9 is not UTF-8,
    // so C3 A9 reads as two letters and not as one. Strict UTF-8 is asked for: C0 AF is a two-byte
    // slash, ED A0 80 is the surrogate U+D800 and F4 90 80 80 is U+110000, one past the last code
    // point, so all three fall back too.
    const Case cases[] = {
        {"Windows-1252", "EditPackages=Caf\xe9\r\n", QString::fromUtf8("EditPackages=Caf\xc3\xa9\r\n")},
        {"UTF-8", "/home/jos\xc3\xa9/ut2004/MyPkg/Classes/X.uc(5) : Error, e\n", utf8Path},
        {"a line of each", "C:\\Jeux\\Caf\xe9\r\n/home/jos\xc3\xa9/ut2004/MyPkg/Classes/X.uc(5) : Error, e\n",
         QString::fromUtf8("C:\\Jeux\\Caf\xc3\xa9\r\n") + utf8Path},
        {"both in one line is Windows-1252", "\xc3\xa9 \xe9", QString::fromUtf8("\xc3\x83\xc2\xa9 \xc3\xa9")},
        {"a byte-order mark is kept", "\xef\xbb\xbfLog: x\n", QString(QChar(0xFEFF)) + "Log: x\n"},
        {"four bytes", "\xf0\x9d\x84\x9e\n", QString::fromUtf8("\xf0\x9d\x84\x9e\n")},
        {"overlong form", "\xc0\xaf\n", QString::fromUtf8("\xc3\x80\xc2\xaf\n")},
        {"surrogate", "\xed\xa0\x80", platform::fromWindows1252("\xed\xa0\x80")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", platform::fromWindows1252("\xf4\x90\x80\x80")},
        {"cut short at the end", "Caf\xc3", platform::fromWindows1252("Caf\xc3")},
        {"every byte", allBytes(), platform::fromWindows1252(allBytes())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(platform::fromGameText(c.bytes), c.text);
    }
}

TEST(GameText, WritesWindows1252) {
    bool ok = false;
    EXPECT_EQ(platform::toGameText(QString::fromUtf8("Caf\xc3\xa9"), &ok), "Caf\xe9");
    EXPECT_TRUE(ok);
    // ok is still true from the call before, so this also shows that a failure clears it.
    platform::toGameText(QString::fromUtf8("\xe6\x97\xa5"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(platform::gameCodePageName(), "Windows-1252");
}

TEST(SettingsText, IsUtf8AndFallsBackToWindows1252) {
    const QString linuxPath = QString::fromUtf8("/home/m\xc3\xa9/ut2004/");
    EXPECT_EQ(platform::toSettingsText(linuxPath), "/home/m\xc3\xa9/ut2004/");
    EXPECT_EQ(platform::fromSettingsText("/home/m\xc3\xa9/ut2004/"), linuxPath);
    // The E9 is followed by a backslash, which cannot continue a UTF-8 sequence, so the text is
    // read as Windows-1252.
    EXPECT_EQ(platform::fromSettingsText("C:\\Jeux\\Caf\xe9\\"),
              QString::fromUtf8("C:\\Jeux\\Caf\xc3\xa9\\"));
    EXPECT_TRUE(platform::fromSettingsText({}).isEmpty());
}
#endif

TEST(GameText, RoundTripsAndKeepsTheLastByte) {
    const QString text = QString::fromUtf8("Compiling Caf\xc3\xa9");
    bool ok = false;
    const QByteArray bytes = platform::toGameText(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(platform::fromGameText(bytes), text);
    EXPECT_EQ(platform::toGameText("EditPackages=Core\r\n"), "EditPackages=Core\r\n");
    EXPECT_TRUE(platform::fromGameText({}).isEmpty());

    // A decoder made without an encoding reads game text. The text ends in a letter beyond ASCII
    // with no line end, so its last byte may come out only with finish().
    StreamDecoder decoder;
    QString streamed = decoder.decode(bytes);
    streamed += decoder.finish();
    EXPECT_EQ(streamed, text);
}

TEST(StreamDecoder, CarriesAnUnfinishedSequenceOverInsteadOfDroppingTheNextByte) {
    // C3 is held back until A9 completes the letter. After C2 comes an A, which cannot continue
    // it: the held byte becomes one replacement character and the A is kept. The two bytes of the
    // unfinished sequence at the end become one replacement character each, and a second finish()
    // has nothing left to give.
    StreamDecoder decoder(StreamDecoder::Encoding::Utf8);
    EXPECT_EQ(decoder.decode("Caf\xc3"), "Caf");
    EXPECT_EQ(decoder.decode("\xa9\n"), QString::fromUtf8("\xc3\xa9\n"));
    EXPECT_EQ(decoder.decode("\xc2"), "");
    EXPECT_EQ(decoder.decode("A\n"), QString(QChar::ReplacementCharacter) + "A\n");
    EXPECT_EQ(decoder.decode("end \xe2\x82"), "end ");
    EXPECT_EQ(decoder.finish(), QString(2, QChar::ReplacementCharacter));
    EXPECT_EQ(decoder.finish(), "");
}

#ifndef Q_OS_WIN
// What reads alike in both encodings shows at once; the rest of its line waits for the line end.
TEST(StreamDecoder, GameTextHoldsALineFromItsFirstByteBeyondAscii) {
    // C3 might be UTF-8 or Windows-1252, so it is held, and A9 completing a letter does not settle
    // it, as a later byte of the line could still be invalid. The line end decides for UTF-8. The
    // next line is held from E9 on and turns out to be Windows-1252. For the last, finish() stands
    // in for the line end.
    StreamDecoder decoder;
    EXPECT_EQ(decoder.decode("Log: Compiling Caf\xc3"), "Log: Compiling Caf");
    EXPECT_EQ(decoder.decode("\xa9Pkg"), "");
    EXPECT_EQ(decoder.decode("\r\nLog: Caf\xe9"), QString::fromUtf8("\xc3\xa9Pkg\r\nLog: Caf"));
    EXPECT_EQ(decoder.decode(" done\nnext "), QString::fromUtf8("\xc3\xa9 done\nnext "));
    EXPECT_EQ(decoder.decode("\xe2\x82"), "");
    EXPECT_EQ(decoder.finish(), platform::fromWindows1252("\xe2\x82"));
    EXPECT_EQ(decoder.finish(), "");
}
#endif

TEST(StreamDecoder, AnySplitGivesTheOnePieceText) {
    struct Case {
        const char* label;
        StreamDecoder::Encoding encoding;
        QByteArray bytes;
        QString onePiece;
    };
    // Stateless makes Qt turn the unfinished sequence at the end into replacement characters at
    // once instead of keeping it for a next call, which matches a stream that has been finished.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray gameBytes = allBytes();
    gameBytes += "Compiling Caf\xe9";
    // Lines of a native compiler and of one under Wine, each kind cut anywhere, and a last line of
    // UTF-8 without its line end.
    const QByteArray mixedLines = "Log: Compiling Caf\xc3\xa9Pkg \xe2\x82\xac\r\n"
                                  "Log: Caf\xe9 \x80\r\n"
                                  "\xf0\x9d\x84\x9e \xc3\xa9 \xe9\n"
                                  "ASCII only\r\n"
                                  "/home/jos\xc3\xa9/X.uc(1) : Error, \xe2\x80\x93";
    const Case cases[] = {
        {"UTF-8", StreamDecoder::Encoding::Utf8, awkwardUtf8(), utf8.decode(awkwardUtf8())},
        {"game text", StreamDecoder::Encoding::GameText, gameBytes, platform::fromGameText(gameBytes)},
        {"game text of both kinds", StreamDecoder::Encoding::GameText, mixedLines,
         platform::fromGameText(mixedLines)},
        {"broken UTF-8 as game text", StreamDecoder::Encoding::GameText, awkwardUtf8(),
         platform::fromGameText(awkwardUtf8())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Small pieces cut the same sequence or line several times over; a size beyond the length
        // of the bytes gives a single piece.
        for (qsizetype pieceSize = 1; pieceSize <= 256; ++pieceSize) {
            SCOPED_TRACE(pieceSize);
            ASSERT_EQ(decodeInPieces(c.encoding, c.bytes, pieceSize), c.onePiece);
        }
        // Puts a single cut at every place, between the bytes of a character and between \r and \n
        // included. At the first and last cut one piece is empty, which must change nothing.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            StreamDecoder decoder(c.encoding);
            QString text = decoder.decode(c.bytes.left(cut));
            text += decoder.decode(c.bytes.mid(cut));
            ASSERT_EQ(text + decoder.finish(), c.onePiece);
        }
    }
}
