#include "app/ConsoleFeed.h"
#include "app/ConsoleMarks.h"
#include "compile/ConsoleText.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Severity = Problem::Severity;

// What a block shows: its severity by its mark, and the colour its layout draws it in.
struct Shown {
    // Empty for a block without a mark.
    std::optional<Severity> severity;
    // Stays invalid when the layout has no format, which is also what expectedMarks() uses for an
    // ordinary line.
    QColor colour;
    bool operator==(const Shown& other) const { return severity == other.severity && colour == other.colour; }
};

// Reads the formats of the block's layout, not the character formats of the document, because the
// colour is laid over the text without being part of it. One format that starts at 0 and reaches
// at least to the end of the text counts as a whole line.
Shown shown(const QTextBlock& block) {
    Shown result{ConsoleMarks::severityOf(block), QColor()};
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    if (formats.size() == 1 && formats.first().start == 0 && formats.first().length >= block.text().size())
        result.colour = formats.first().format.foreground().color();
    else if (!formats.isEmpty())
        result.colour = Qt::transparent; // a partial format is always wrong
    return result;
}

// The problems of a run whose compiler printed the output, as its compile job reads them: with the
// line ends that the console shows.
class CompilerRun {
public:
    explicit CompilerRun(const QString& output) {
        ConsoleText lines;
        m_problems.addLines(lines.append(output) + lines.finish());
    }
    ProblemLookup problemOn() const {
        return [this](QStringView line) { return m_problems.problemOn(line); };
    }
    std::optional<Severity> severityOn(const QString& line) const {
        const std::optional<Problem> problem = m_problems.problemOn(line);
        return problem ? std::optional<Severity>(problem->severity) : std::nullopt;
    }

private:
    ConsoleProblems m_problems;
};

// The marks every line of the box should carry: those of the run's problems.
QList<Shown> expectedMarks(const QPlainTextEdit& box, const CompilerRun& run) {
    QList<Shown> marks;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        const std::optional<Severity> severity = run.severityOn(block.text());
        marks.append({severity, severity ? ConsoleMarks::colourOf(*severity, box.palette()) : QColor()});
    }
    return marks;
}

QList<Shown> actualMarks(const QPlainTextEdit& box) {
    QList<Shown> marks;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next())
        marks.append(shown(block));
    return marks;
}

int countMarked(const QList<Shown>& marks) {
    return int(
        std::count_if(marks.begin(), marks.end(), [](const Shown& s) { return s.severity.has_value(); }));
}

} // namespace

// Whatever the cuts between updates, every problem line is marked whole and no other line is.
TEST(ConsoleMarks, PiecesCutAnywhereMarkTheProblemLines) {
    const QString text = QStringLiteral("Log: x\r\nC:\\A.uc(1) : Error, e\r\nError: b.uc(22) : Error, f\r\n"
                                        "Warning: C:\\B.uc(3) : Warning, w\r\nend\rB.uc(4) : Warning, v");
    const CompilerRun run(text);
    for (qsizetype first = 0; first <= text.size(); ++first) {
        for (qsizetype second = first; second <= text.size(); second += 3) {
            SCOPED_TRACE(QStringLiteral("cuts at %1 and %2").arg(first).arg(second).toStdString());
            QPlainTextEdit box;
            new ConsoleMarks(&box, run.problemOn());
            ConsoleFeed feed(&box);
            feed.write(text.left(first));
            feed.update(false);
            feed.write(text.mid(first, second - first));
            feed.update(false);
            feed.write(text.mid(second));
            feed.update(true);
            const QList<Shown> expected = expectedMarks(box, run);
            ASSERT_EQ(countMarked(expected), 4);
            ASSERT_EQ(actualMarks(box), expected);
            ASSERT_TRUE(ConsoleMarks::of(&box)->hasProblems());
        }
    }
}

TEST(ConsoleMarks, FollowTheTextThatTheUserEditsOrTheFeedPutsBack) {
    const CompilerRun run("Log: a\nC:\\A.uc(1) : Error, e\nC:\\A.uc(2) : Warning, w\n");
    QPlainTextEdit box;
    auto* marks = new ConsoleMarks(&box, run.problemOn());
    QSignalSpy changes(marks, &ConsoleMarks::problemsChanged);
    {
        ConsoleFeed feed(&box);
        feed.write("Log: a\nC:\\A.uc(1) : Error, e\n");
        feed.update(false);
        EXPECT_TRUE(marks->hasProblems());
        // Typing during the run: the feed puts its whole text back, marked again
        box.moveCursor(QTextCursor::Start);
        box.insertPlainText("typed ");
        feed.write("C:\\A.uc(2) : Warning, w\n");
        feed.update(true);
        EXPECT_EQ(actualMarks(box), expectedMarks(box, run));
        EXPECT_EQ(countMarked(actualMarks(box)), 2);
    }
    // The user removes the problem lines: nothing is marked any more
    QTextCursor cursor(box.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    cursor.removeSelectedText();
    QApplication::processEvents();
    EXPECT_EQ(countMarked(actualMarks(box)), 0);
    EXPECT_FALSE(marks->hasProblems());
    // ... and types one of them back, and a line of the same form that the run never printed,
    // which names no problem of it
    cursor.insertText("C:\\A.uc(1) : Error, e\nC:\\A.uc(9) : Error, typed");
    QApplication::processEvents();
    EXPECT_EQ(actualMarks(box), expectedMarks(box, run));
    EXPECT_EQ(countMarked(actualMarks(box)), 1);
    EXPECT_TRUE(marks->hasProblems());
    // A new run starts with an empty box
    ConsoleFeed next(&box);
    EXPECT_FALSE(marks->hasProblems());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_FALSE(changes.last().at(0).toBool()) << "the signal tells the last state";
}

// The marks of the lines that the box drops go with them; those of the kept lines stay.
TEST(ConsoleMarks, GoWithTheLinesThatTheFeedDrops) {
    const CompilerRun run(
        "C:\\A.uc(1) : Error, e\nx\nC:\\A.uc(2) : Warning, w\ny\nz\nC:\\A.uc(3) : Error, split\nlast\n");
    QPlainTextEdit box;
    auto* marks = new ConsoleMarks(&box, run.problemOn());
    ConsoleFeed feed(&box, 3);
    feed.write("C:\\A.uc(1) : Error, e\nx\nC:\\A.uc(2) : Warning, w\n");
    feed.update(false);
    EXPECT_EQ(countMarked(actualMarks(box)), 2);
    feed.write("y\nz\n");
    feed.update(false);
    EXPECT_EQ(actualMarks(box), expectedMarks(box, run));
    EXPECT_EQ(countMarked(actualMarks(box)), 1);
    EXPECT_TRUE(marks->hasProblems());
    feed.write("C:\\A.uc(3");
    feed.update(false);
    feed.write(") : Error, split\nlast\n");
    feed.update(true);
    EXPECT_EQ(box.document()->firstBlock().text(),
              "[4 earlier lines are not shown: the console keeps the last 3 lines]");
    EXPECT_EQ(actualMarks(box), expectedMarks(box, run));
    EXPECT_EQ(countMarked(actualMarks(box)), 1);
    feed.write("one\ntwo\nthree\n");
    feed.update(true);
    EXPECT_EQ(countMarked(actualMarks(box)), 0);
    EXPECT_FALSE(marks->hasProblems());
}

namespace {

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is made linear, by a division for very dark values and
    // a power curve above them, and then weighted.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour is divided by the darker one, so the order of the arguments does not
    // matter. Black on white gives 1.05 / 0.05 = 21, two equal colours give 1.
    return la > lb ? la / lb : lb / la;
}

} // namespace

TEST(ConsoleMarks, ColoursAreReadableOnLightAndDarkBases) {
    for (const QColor& base :
         {QColor(Qt::white), QColor(240, 240, 240), QColor(30, 30, 30), QColor(Qt::black)}) {
        SCOPED_TRACE(base.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        const QColor error = ConsoleMarks::colourOf(Severity::Error, palette);
        const QColor warning = ConsoleMarks::colourOf(Severity::Warning, palette);
        // 4.5 is WCAG's minimum contrast (level AA) for text of normal size.
        EXPECT_GE(contrast(error, base), 4.5);
        EXPECT_GE(contrast(warning, base), 4.5);
        EXPECT_NE(error, warning);
        EXPECT_GT(error.hsvSaturationF(), 0.3) << "an error line stands out from plain text";
    }
}
