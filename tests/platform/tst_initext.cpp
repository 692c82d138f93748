/*
 * Checks the ini text functions against QSettings in both directions: one side writes a set of
 * awkward values and the other must read equal ones. The text passes between them through files in
 * a temporary folder. The last test works on text in memory and follows one key as it is replaced
 * and then removed.
 */
#include "platform/IniText.h"
#include "support/TestFiles.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray everyByte() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Values that QSettings escapes, quotes or marks; each case is read and written by both sides.
const QVariant Values[] = {
    QString("code -g %f:%l"),
    QString(""),
    QString("  blanks at both ends  "),
    QString("a;b,c=d \"quoted\" back\\slash"),
    QString("@starts with at"),
    QString("@ByteArray(not bytes)"),
    QString("tab\tnew\nline\rcr\x01 then hex digits: \x02"
            "ab12"),
    QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac"),
    QString("C:\\Program Files\\Editor\\editor.exe \"%f\""),
    everyByte(),
    QByteArray(),
    QByteArray("\x01\xd9\xd0\xcb\0\x03\0\0ab\x7f\x80", 12),
};

class IniTextTest : public ::testing::Test {
protected:
    // A new file for every read by QSettings, which keeps what it read of a file by name.
    QString newFile() { return m_dir.path() + QStringLiteral("/%1.conf").arg(m_files++); }

    QTemporaryDir m_dir;
    // Raised by each newFile call, giving 0.conf, 1.conf and so on within a test.
    int m_files = 0;
};

TEST_F(IniTextTest, WhatItWritesQSettingsReadsAlike) {
    for (const QVariant& value : Values) {
        SCOPED_TRACE(value.toString().toStdString());
        const QString file = newFile();
        const QByteArray text = initext::withValue("[other]\nkept=1\n", "window/geometry", value);
        testfiles::writeBytes(file, text);
        QSettings settings(file, QSettings::IniFormat);
        EXPECT_EQ(settings.value("window/geometry"), value) << text.toStdString();
        EXPECT_EQ(settings.value("other/kept").toString(), "1");
        // The functions must also read their own output, not just satisfy QSettings.
        EXPECT_EQ(initext::value(text, "window/geometry"), value);
    }
}

TEST_F(IniTextTest, ReadsWhatQSettingsWrites) {
    for (const QVariant& value : Values) {
        SCOPED_TRACE(value.toString().toStdString());
        const QString file = newFile();
        {
            // QSettings writes its changes at the latest when destroyed, so this block has to end
            // before the file is read.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue("editor/command", value);
            // QSettings files a key without a group under [General]; the lookup below must still
            // find it by its bare name.
            settings.setValue("top", "level");
            settings.setValue("list", QStringList{"a", "b c"});
        }
        const QByteArray text = testfiles::readBytes(file);
        EXPECT_EQ(initext::value(text, "editor/command"), value) << text.toStdString();
        EXPECT_EQ(initext::value(text, "top").toString(), "level");
        EXPECT_EQ(initext::value(text, "list").toStringList(), (QStringList{"a", "b c"}));
    }
}

TEST_F(IniTextTest, ReplacesAndRemovesOneKeyKeepingTheRest) {
    QByteArray text = "; a comment\n[editor]\ncommand=old\nother=kept\n\n[window]\ngeometry=@ByteArray(xy)\n";
    text = initext::withValue(text, "editor/command", QString("new"));
    EXPECT_EQ(initext::value(text, "editor/command").toString(), "new");
    EXPECT_EQ(initext::value(text, "editor/other").toString(), "kept");
    EXPECT_EQ(initext::value(text, "window/geometry").toByteArray(), "xy");
    // An invalid QVariant removes the key, unlike an empty string, which is stored as a value.
    text = initext::withValue(text, "editor/command", QVariant());
    EXPECT_FALSE(initext::value(text, "editor/command").isValid());
    // The other keys and the blank line between the sections stay; the comment line at the top is
    // not carried over.
    EXPECT_EQ(text, "[editor]\nother=kept\n\n[window]\ngeometry=@ByteArray(xy)\n");
    EXPECT_FALSE(initext::value("", "editor/command").isValid());
}

} // namespace
