// The console box as its user meets it: selection by mouse and keys, copying, typing, the problem
// lines' colours, following the output, a line that never ends, and what screen readers read.
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "support/DrawnColours.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Severity = Problem::Severity;

} // namespace

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Each test gets a view of its own, shown and focused, because key events, drawing and places on
// screen are tested on a real window. run() fills it through a feed, as a finished run would, and
// at() turns a line and column into a point for the mouse.
class ConsoleViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Low enough that the 200 lines of the scrolling test don't fit, so the scroll bar has a
        // range.
        view.resize(400, 200);
        view.show();
        // A failure here ends the test before its body, which would otherwise work on a window
        // that isn't on screen yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        // The clipboard outlives a test; text left by an earlier one could make a copy that did
        // nothing look right.
        QApplication::clipboard()->clear();
    }

    // The output of a run, whole, with a problem named on each line given.
    void run(const QString& output, const QList<qsizetype>& problemLines = {}) {
        QList<LineProblem> problems;
        for (const qsizetype line : problemLines) {
            qsizetype at = 0;
            for (qsizetype i = 0; i < line; ++i)
                at = output.indexOf(QLatin1Char('\n'), at) + 1;
            Problem problem;
            problem.severity = line % 2 ? Severity::Warning : Severity::Error;
            problems.append({at, problem});
        }
        // A new feed for each call: a test that calls run() again counts its lines from 0, so the
        // box has to start empty each time.
        ConsoleFeed feed(&view);
        feed.writeMarked(output, problems);
        feed.finish();
    }
    QPoint at(qsizetype line, qsizetype column) const {
        // A place lies on the boundary between two characters. One pixel to the right is on the
        // column's own character, so a click there leads back to the same column.
        return view.rectOf({line, column}).center() + QPoint(1, 0);
    }
    // Mouse events go to the viewport, as the points of at() are in its coordinates; key events go
    // to the view itself.
    QWidget* viewport() const { return view.viewport(); }
    QString lastLine() const { return view.lines().text(view.lines().count() - 1); }

    ConsoleView view;
};

TEST_F(ConsoleViewTest, TheMouseSelectsAndTheSelectionIsCopied) {
    run("Log: Compiling MyActor\nLog: Compiling MyPawn\nend");
    // Column 5 is the "C" of "Compiling" and stays the anchor. The drag ends after "Log: Com", 8
    // characters into the next line.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(0, 5));
    QTest::mouseMove(viewport(), at(1, 8));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(1, 8));
    EXPECT_EQ(view.selectedText(), "Compiling MyActor\nLog: Com");
    // Shift moves just the caret's end of the selection, to column 14 after "Log: Compiling"; the
    // anchor from the first press is kept.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(1, 14));
    EXPECT_EQ(view.selectedText(), "Compiling MyActor\nLog: Compiling");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Compiling MyActor\nLog: Compiling");
    // Column 17 is inside "MyPawn", which starts at 15, so the word must be found in both
    // directions.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(1, 17));
    EXPECT_EQ(view.selectedText(), "MyPawn");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(2, 1));
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.caret(), (ConsolePosition{2, 1}));
}

TEST_F(ConsoleViewTest, KeysMoveTheCaretAndSelect) {
    const QString text = "Log: one\nLog: two words\n\nlast";
    // The line lengths matter: 8, 14, 0 and 4. In "the column comes back", End sets column 8, the
    // empty line cuts it to 0, and the last line gives 4, its end: the wanted column is
    // remembered, not the one reached. "left and up" selects backwards, from {3, 4} to {2, 0}, yet
    // the text reads forwards.
    const struct {
        const char* name;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString selected;
        ConsolePosition caret;
    } cases[] = {
        {"shift and right",
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
         "Lo",
         {0, 2}},
        {"shift and end", {{Qt::Key_Right, {}}, {Qt::Key_End, Qt::ShiftModifier}}, "og: one", {0, 8}},
        {"down keeps the column",
         {{Qt::Key_End, {}}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
         "\nLog: two words\n",
         {2, 0}},
        {"the column comes back",
         {{Qt::Key_End, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, {}}},
         "",
         {3, 4}},
        {"a word",
         {{Qt::Key_Down, {}}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}},
         "Log: ",
         {1, 5}},
        {"to the end", {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}}, text, {3, 4}},
        {"left and up",
         {{Qt::Key_End, Qt::ControlModifier},
          {Qt::Key_Left, Qt::ShiftModifier},
          {Qt::Key_Up, Qt::ShiftModifier}},
         "\nlast",
         {2, 0}},
        {"all", {{Qt::Key_Down, {}}, {Qt::Key_A, Qt::ControlModifier}}, text, {3, 4}},
    };
    run(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so the caret's place, the selection and the remembered column
        // must all start afresh: "a word" goes down to column 0, though the case before it wanted
        // column 8.
        view.setCaret({0, 0});
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(&view, key, modifiers);
        EXPECT_EQ(view.selectedText(), c.selected);
        EXPECT_EQ(view.caret(), c.caret);
    }
}

TEST_F(ConsoleViewTest, TheContextMenuCopiesAndSelectsAll) {
    run("first\nsecond");
    // The caller owns the menu that it gets, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view.createContextMenu(nullptr));
    QStringList texts;
    QAction* copy = nullptr;
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        // The text after the tab is the shortcut, which differs between platforms; only the part
        // before it is compared.
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        texts.append(text);
        if (text == "&Copy")
            copy = action;
        if (text == "Select All")
            selectAll = action;
    }
    // The empty text is the separator's.
    EXPECT_EQ(texts, QStringList({"Cu&t", "&Copy", "&Paste", "Delete", "", "Select All"}));
    ASSERT_TRUE(copy && selectAll);
    EXPECT_FALSE(copy->isEnabled()) << "nothing selected";
    selectAll->trigger();
    // Made anew because the test reads the enabled state that a menu has when it is created. The
    // old menu is deleted here, so copy and selectAll must not be used after this line.
    menu.reset(view.createContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith("&Copy")) {
            EXPECT_TRUE(action->isEnabled());
            action->trigger();
        }
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "first\nsecond");
}

// The box takes typing as a plain text box does; Enter makes a line break, Backspace and Delete
// take a character or the selection, a paste takes the clipboard's lines.
TEST_F(ConsoleViewTest, TakesTypingAndPastes) {
    run("ab\ncd");
    // The caret is between "a" and "b", so "xy" gives "axyb" and Enter splits it before "b".
    view.setCaret({0, 1});
    QTest::keyClicks(&view, "xy");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.toPlainText(), "axy\nb\ncd");
    // The first Backspace is at the start of a line and joins it to the one before, "axyb"; the
    // second takes "y", and Delete takes "b" after the caret.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(view.toPlainText(), "ax\ncd");
    // The pasted line end is two characters but must become one break. The caret stands after
    // "ax", so "one" continues that line.
    QApplication::clipboard()->setText("one\r\ntwo");
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), "axone\ntwo\ncd");
    view.selectAll();
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(view.toPlainText(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "axone\ntwo\ncd");
}

// Error lines in one colour, warning lines in another, the rest in the text's, on light and dark
// palettes alike; a selected line in the selection's colours.
TEST_F(ConsoleViewTest, ProblemLinesAreDrawnInTheirColours) {
    for (const QColor& base : {QColor(Qt::white), QColor(30, 30, 30)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, base);
        // Text is set along with the base, or plain lines could be drawn in a colour close to
        // their background.
        palette.setColor(QPalette::Text, base.lightness() < 128 ? Qt::white : Qt::black);
        view.setPalette(palette);
        run("C:\\A.uc(1) : Error, e\nB.uc(2) : Warning, w\nplain\n", {0, 1});
        // The caret goes to the empty line after the last break, so that neither it nor a
        // selection from the round before adds colours to the lines checked.
        view.setCaret({3, 0});
        // The whole set is compared, so a line drawn partly in another colour fails.
        EXPECT_EQ(drawnColours(view, 0), QSet<QRgb>{ConsoleView::colourOf(Severity::Error, palette).rgb()});
        EXPECT_EQ(drawnColours(view, 1), QSet<QRgb>{ConsoleView::colourOf(Severity::Warning, palette).rgb()});
        EXPECT_EQ(drawnColours(view, 2), QSet<QRgb>{palette.color(QPalette::Text).rgb()});
        view.selectLine(2);
        // Only asks that the highlight is among the colours, since the selected text is drawn in a
        // colour of its own.
        EXPECT_TRUE(drawnColours(view, 2).contains(palette.color(QPalette::Highlight).rgb()));
    }
}

namespace {

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Undoes the gamma curve of a channel from 0 to 1, because luminance is a weighted sum of
        // linear light.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The 0.05 also keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour is divided by the darker, so the ratio is at least 1 and the arguments
    // may come in either order.
    return la > lb ? la / lb : lb / la;
}

} // namespace

TEST(ConsoleColours, AreReadableOnLightAndDarkBases) {
    for (const QColor& base :
         {QColor(Qt::white), QColor(240, 240, 240), QColor(30, 30, 30), QColor(Qt::black)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        const QColor error = ConsoleView::colourOf(Severity::Error, palette);
        const QColor warning = ConsoleView::colourOf(Severity::Warning, palette);
        // 4.5 is WCAG's AA minimum for text of normal size. One fixed colour can't pass: white and
        // (30, 30, 30) are about 16.7 apart, so a colour between them reaches at most about 4.1 on
        // both. The colour has to depend on the base.
        EXPECT_GE(contrast(error, base), 4.5);
        EXPECT_GE(contrast(warning, base), 4.5);
        EXPECT_NE(error, warning);
        // A grey could meet the contrast limits too, but has saturation 0.
        EXPECT_GT(error.hsvSaturationF(), 0.3) << "an error line stands out from plain text";
    }
}

// The view goes with the output while it shows the end; scrolled away, it stays on the lines the
// user looks at, even as older lines are dropped; back at the end, it follows again.
TEST_F(ConsoleViewTest, FollowsTheEndUnlessTheUserScrolledAway) {
    QScrollBar* bar = view.verticalScrollBar();
    // The first 200 lines stay under the limit of 300; the second 200 go past it.
    ConsoleFeed feed(&view, 300);
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    feed.write(lines);
    feed.update();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view.caret(), view.lines().end());
    // Moves the bar by an action, as a user's click beside the slider does, so the view no longer
    // shows the end.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // The bar's value is the index of the first line in view.
    const QString shownFirst = view.lines().text(bar->value());
    feed.write(lines);
    feed.update();
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(view.lines().text(bar->value()), shownFirst) << "the same lines in view";
    EXPECT_TRUE(view.lines().text(0).startsWith("[100 earlier lines"));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    feed.write("more\n");
    feed.update();
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last line is the empty one after the break, so "more" is the one before it.
    EXPECT_EQ(view.lines().text(view.lines().count() - 2), "more");
}

// The box draws in the font that the window gives it: a line's places step by the font's width.
TEST_F(ConsoleViewTest, TakesTheFontItIsGiven) {
    run("0123456789");
    // The second size shows that widths and heights measured for the first font aren't kept.
    for (const int size : {9, 18}) {
        QFont font = view.font();
        font.setFamily("monospace");
        // The hint leads to a fixed-width font where no family of that name is installed.
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(size);
        view.setFont(font);
        const QFontMetricsF metrics(font);
        // Uses the fractional width, since a rounding error of 0.4 pixels a column would grow to 4
        // over ten. The 2 pixels allow for places being whole pixels.
        EXPECT_NEAR(view.rectOf({0, 10}).left() - view.rectOf({0, 0}).left(),
                    10 * metrics.horizontalAdvance(QLatin1Char('0')), 2);
        EXPECT_EQ(view.rectOf({0, 0}).height(), QFontMetrics(font).lineSpacing());
    }
}

// A line that never ends keeps its first characters, says that it was cut, and leaves the box as
// it was for the lines after it.
TEST_F(ConsoleViewTest, ALineThatNeverEndsIsShownCut) {
    ConsoleFeed feed(&view);
    feed.write("before\n");
    const QString piece(256 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 400; ++i) // 100 MiB of characters
        feed.write(piece);
    feed.update();
    const qint64 total = 400 * qint64(piece.size());
    // The lines after this use index 1, so a wrong count has to end the test.
    ASSERT_EQ(view.lines().count(), 2);
    EXPECT_EQ(view.lines().length(1), ConsoleLines::MaxLineChars);
    EXPECT_EQ(view.lines().cutChars(1), total - ConsoleLines::MaxLineChars);
    // The 7 are "before" and its break. The characters cut off aren't part of the text and don't
    // count.
    EXPECT_EQ(view.lines().characterCount(), 7 + ConsoleLines::MaxLineChars);
    // The mark is drawn where the line's kept text ends
    view.setCaret({1, 0});
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    // Read after scrolling, because places are in the viewport's coordinates and move with the
    // bar.
    const int end = view.rectOf({1, ConsoleLines::MaxLineChars}).left();
    EXPECT_LT(end, view.viewport()->width());
    // Scrolled to the end, the whole mark is in sight
    const QString mark =
        QStringLiteral(" [cut here: %1 more characters not shown]").arg(view.lines().cutChars(1));
    // The range of the horizontal bar has to include the mark's width as well as the line's, or
    // the mark would stay beyond the right edge.
    EXPECT_LE(end + view.fontMetrics().horizontalAdvance(mark), view.viewport()->width());
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
    // Only its height on screen is used; its left side is scrolled far out of view.
    const QRect band = view.rectOf({1, 0});
    bool markDrawn = false;
    // Looks for any pixel that isn't the base colour, on two rows at the middle of the line, where
    // letters have strokes. Starting 2 pixels on keeps the edge of the last "x" from passing for
    // the mark.
    for (int x = end + 2; x < image.width() && !markDrawn; ++x)
        markDrawn = image.pixel(x, band.center().y() - 1) != view.palette().color(QPalette::Base).rgb() ||
                    image.pixel(x, band.center().y()) != view.palette().color(QPalette::Base).rgb();
    EXPECT_TRUE(markDrawn);
    // The break ends the cut line, and the text after it must arrive whole on a line of its own.
    feed.write("\nafter\n");
    feed.finish();
    EXPECT_EQ(view.lines().text(2), "after");
}

// Screen readers read the text, the caret and the selection through the text interface, and may
// edit through the editable one.
TEST_F(ConsoleViewTest, ScreenReadersReadTheTextTheCaretAndTheSelection) {
    view.setAccessibleName("Console Output");
    run("first line\nsecond\nthird", {1});
    // Qt keeps and owns this interface, so the test doesn't delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Console Output");
    EXPECT_TRUE(accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // Breaks count as characters here: 10 + 1 + 6 + 1 + 5 = 23.
    EXPECT_EQ(text->characterCount(), 23);
    EXPECT_EQ(text->text(0, 23), "first line\nsecond\nthird");
    // The end offset is exclusive and the range may cross a break: 6 is the "l" of "line", 10 the
    // break, and 11 to 13 are "sec".
    EXPECT_EQ(text->text(6, 14), "line\nsec");
    EXPECT_EQ(text->cursorPosition(), 23) << "at the end of the output";
    view.selectLine(1);
    ASSERT_EQ(text->selectionCount(), 1);
    // No valid offset is -1, so a call that leaves the two untouched is noticed.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 17);
    // Selecting a line leaves the caret at its start, 11, and not at the end of the selection, 17.
    EXPECT_EQ(text->cursorPosition(), 11);
    text->setSelection(0, 0, 5);
    EXPECT_EQ(view.selectedText(), "first");
    // Offset 18 is where "third" starts. Setting the caret this way must also drop the selection
    // made just before.
    text->setCursorPosition(18);
    EXPECT_EQ(view.caret(), (ConsolePosition{2, 0}));
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->offsetAtPoint(view.viewport()->mapToGlobal(at(1, 3))), 14);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(0, "read ");
    EXPECT_EQ(view.toPlainText(), "read first line\nsecond\nthird");
}

} // namespace
