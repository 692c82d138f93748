#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Characters of one, two and three bytes in UTF-8 (and one byte each in Windows-1252).
QString sampleText() {
    QString text = QString::fromUtf8("Compiling Caf\xc3\xa9Pkg \xe2\x82\xac 5 \xe2\x80\x93 Gr\xc3\xbc\xc3\x9f"
                                     "e\r\nWarning: na\xc3\xafve\r\n");
#ifndef Q_OS_WIN
    text += QString::fromUtf8("Four bytes: \xf0\x9d\x84\x9e\r\n");
#endif
    return text;
}

} // namespace

TEST(TextCodec, RoundTripsThroughTheSystemCodePage) {
    const QString text = sampleText();
    EXPECT_EQ(platform::fromSystem8Bit(platform::toSystem8Bit(text)), text);
    EXPECT_EQ(platform::toSystem8Bit("EditPackages=Core\r\n"), "EditPackages=Core\r\n");
    EXPECT_TRUE(platform::fromSystem8Bit({}).isEmpty());
}

TEST(StreamDecoder, KeepsCharactersWholeWhereverTheStreamIsCut) {
    const QString text = sampleText();
    const QByteArray bytes = platform::toSystem8Bit(text);
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        platform::StreamDecoder decoder;
        QString decoded = decoder.decode(bytes.left(cut));
        decoded += decoder.decode(bytes.mid(cut));
        EXPECT_EQ(decoded, text);
    }
}

TEST(StreamDecoder, DecodesAStreamFedOneByteAtATime) {
    const QString text = sampleText();
    const QByteArray bytes = platform::toSystem8Bit(text);
    platform::StreamDecoder decoder;
    QString decoded;
    for (char byte : bytes)
        decoded += decoder.decode(QByteArray(1, byte));
    EXPECT_EQ(decoded, text);
}
