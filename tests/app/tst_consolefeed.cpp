#include "app/ConsoleFeed.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString shownAsWhole(const QString& text) {
    QPlainTextEdit box;
    box.setPlainText(text);
    return box.toPlainText();
}

} // namespace

// Whatever the cuts between updates, the box shows what one assignment of the whole text shows.
TEST(ConsoleFeed, PiecesCutAnywhereShowLikeTheWholeText) {
    const QString text = QStringLiteral("Log: one\r\nLog: two\r\n\r\nthree\rfour\n\r\r\nend\r");
    const QString expected = shownAsWhole(text);
    for (qsizetype first = 0; first <= text.size(); ++first) {
        for (qsizetype second = first; second <= text.size(); ++second) {
            SCOPED_TRACE(QStringLiteral("cuts at %1 and %2").arg(first).arg(second).toStdString());
            QPlainTextEdit box;
            ConsoleFeed feed(&box);
            feed.write(text.left(first));
            feed.update(false);
            feed.write(text.mid(first, second - first));
            feed.update(false);
            feed.write(text.mid(second));
            feed.update(true);
            ASSERT_EQ(box.toPlainText(), expected);
        }
    }
}

TEST(ConsoleFeed, StartsWithAnEmptyBoxWithoutUndo) {
    QPlainTextEdit box;
    box.setPlainText("previous run");
    {
        ConsoleFeed feed(&box);
        EXPECT_EQ(box.toPlainText(), "");
        feed.write("output\n");
        feed.update(true);
        EXPECT_FALSE(box.isUndoRedoEnabled());
        EXPECT_FALSE(box.document()->isUndoAvailable());
    }
    EXPECT_TRUE(box.isUndoRedoEnabled());
}

TEST(ConsoleFeed, AppendsWhileTheBoxHoldsOnlyTheRunsText) {
    QPlainTextEdit box;
    ConsoleFeed feed(&box);
    feed.write("first\n");
    feed.update(false);
    // Survives only when the next update adds to the document instead of replacing it.
    box.document()->firstBlock().setUserState(7);
    feed.write("second\n");
    feed.update(true);
    EXPECT_EQ(box.toPlainText(), "first\nsecond\n");
    EXPECT_EQ(box.document()->firstBlock().userState(), 7);
    EXPECT_TRUE(box.textCursor().atEnd());
}

TEST(ConsoleFeed, TextTypedDuringTheRunIsReplacedAtTheNextUpdate) {
    QPlainTextEdit box;
    ConsoleFeed feed(&box);
    feed.write("first\n");
    feed.update(false);
    box.moveCursor(QTextCursor::Start);
    box.insertPlainText("typed");
    feed.update(false);
    EXPECT_EQ(box.toPlainText(), "first\n");
    box.insertPlainText("typed again");
    feed.write("second\r");
    feed.update(false);
    feed.write("\nthird");
    feed.update(true);
    EXPECT_EQ(box.toPlainText(), "first\nsecond\nthird");
    EXPECT_TRUE(box.textCursor().atEnd());
}

// Past its line limit the box keeps the last lines, and its first line says how many went.
TEST(ConsoleFeed, KeepsTheLastLinesWithANoteOnTheFirst) {
    const struct {
        QStringList pieces; // one update each, the last at the end of the run
        QString shown;
    } cases[] = {
        {{"a\nb\n", "c\n"}, "a\nb\nc\n"},
        {{"a\nb\nc"}, "a\nb\nc"},
        {{"a\nb\n", "c\nd\ne", "\nf\n"},
         "[3 earlier lines are not shown: the console keeps the last 3 lines]\nd\ne\nf\n"},
        {{"a\nb\nc\nd"}, "[1 earlier lines are not shown: the console keeps the last 3 lines]\nb\nc\nd"},
        {{"a\r\nb\rc\n", "d\r", "\ne\n"},
         "[2 earlier lines are not shown: the console keeps the last 3 lines]\nc\nd\ne\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.join('|').toStdString());
        QPlainTextEdit box;
        ConsoleFeed feed(&box, 3);
        for (qsizetype i = 0; i < c.pieces.size(); ++i) {
            feed.write(c.pieces.at(i));
            feed.update(i + 1 == c.pieces.size());
        }
        EXPECT_EQ(box.toPlainText(), shownAsWhole(c.shown));
    }
}

TEST(ConsoleFeed, TextTypedIntoABoxThatDropsLinesGoesToo) {
    QPlainTextEdit box;
    ConsoleFeed feed(&box, 2);
    feed.write("a\nb\nc\n");
    feed.update(false);
    box.moveCursor(QTextCursor::End);
    box.insertPlainText("typed\n");
    QTextCursor(box.document()->findBlockByNumber(1)).insertText("in b ");
    feed.write("d\n");
    feed.update(true);
    EXPECT_EQ(box.toPlainText(),
              "[2 earlier lines are not shown: the console keeps the last 2 lines]\nc\nd\n");
}
