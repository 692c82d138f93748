// The feed of a run's output into the console box: cut anywhere, marked by the run's problems,
// bounded to the last lines, and what the user changed during the run taken back.
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Severity = Problem::Severity;

// The problems of a run whose compiler printed the output, as its compile job reads them: each by
// the end of its line, where the job has read the whole line.
class CompilerRun {
public:
    explicit CompilerRun(const QString& output) : m_output(output) {
        m_problems.addLines(output, [this](qsizetype start, const Problem& problem) {
            const qsizetype lf = m_output.indexOf(QLatin1Char('\n'), start);
            m_found.append({lf < 0 ? m_output.size() : lf, problem});
        });
    }
    // The problems of the part of the output from `from` to `to`, by offsets in that part.
    QList<LineProblem> problemsIn(qsizetype from, qsizetype to) const {
        QList<LineProblem> part;
        for (const LineProblem& found : m_found) {
            if (found.at >= from && (found.at < to || (to == m_output.size() && found.at == to)))
                part.append({found.at - from, found.problem});
        }
        return part;
    }
    ProblemLookup problemOn() const {
        return [this](QStringView line) { return m_problems.problemOn(line); };
    }
    std::optional<Severity> severityOn(const QString& line) const {
        const std::optional<Problem> problem = m_problems.problemOn(line);
        return problem ? std::optional<Severity>(problem->severity) : std::nullopt;
    }
    // Writes the part of the output into the feed as the job does.
    void write(ConsoleFeed& feed, qsizetype from, qsizetype to) const {
        feed.writeMarked(m_output.mid(from, to - from), problemsIn(from, to));
    }

private:
    QString m_output;
    ConsoleProblems m_problems;
    QList<LineProblem> m_found;
};

QList<std::optional<Severity>> marks(const ConsoleView& box) {
    QList<std::optional<Severity>> shown;
    for (qsizetype line = 0; line < box.lines().count(); ++line)
        shown.append(box.lines().severity(line));
    return shown;
}

// The marks every line of the box should carry: those of the run's problems.
QList<std::optional<Severity>> expectedMarks(const ConsoleView& box, const CompilerRun& run) {
    QList<std::optional<Severity>> expected;
    for (qsizetype line = 0; line < box.lines().count(); ++line)
        expected.append(run.severityOn(box.lines().text(line)));
    return expected;
}

qsizetype countMarked(const QList<std::optional<Severity>>& marks) {
    return std::count_if(marks.begin(), marks.end(), [](const auto& mark) { return mark.has_value(); });
}

} // namespace

// Whatever the cuts between updates, the box shows the whole text and marks every problem line
// and no other.
TEST(ConsoleFeed, PiecesCutAnywhereShowTheWholeTextWithItsProblemsMarked) {
    const QString text = QStringLiteral("Log: x\nC:\\A.uc(1) : Error, e\nError: b.uc(22) : Error, f\n\n"
                                        "Warning: C:\\B.uc(3) : Warning, w\nend\nB.uc(4) : Warning, v");
    const CompilerRun run(text);
    for (qsizetype first = 0; first <= text.size(); ++first) {
        for (qsizetype second = first; second <= text.size(); second += 3) {
            SCOPED_TRACE(QStringLiteral("cuts at %1 and %2").arg(first).arg(second).toStdString());
            ConsoleView box;
            ConsoleFeed feed(&box);
            run.write(feed, 0, first);
            feed.update();
            run.write(feed, first, second);
            feed.update();
            run.write(feed, second, text.size());
            feed.finish();
            ASSERT_EQ(box.toPlainText(), text);
            const QList<std::optional<Severity>> expected = expectedMarks(box, run);
            ASSERT_EQ(countMarked(expected), 4);
            ASSERT_EQ(marks(box), expected);
            ASSERT_TRUE(box.lines().hasProblems());
        }
    }
}

TEST(ConsoleFeed, StartsWithAnEmptyBoxAndShowsAtTheFrame) {
    ConsoleView box;
    box.appendText(u"previous run");
    QSignalSpy changes(&box, &ConsoleView::textChanged);
    ConsoleFeed feed(&box);
    EXPECT_EQ(box.toPlainText(), "");
    feed.write("output\n");
    EXPECT_EQ(box.toPlainText(), "") << "not before the frame";
    changes.clear();
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_EQ(box.toPlainText(), "output\n");
    EXPECT_EQ(box.caret(), box.lines().end());
}

TEST(ConsoleFeed, TextTypedDuringTheRunIsTakenBackAtTheNextUpdateAndAfterItStays) {
    ConsoleView box;
    {
        ConsoleFeed feed(&box);
        feed.write("first\nsec");
        feed.update();
        box.setCaret({0, 0});
        box.insertText(u"typed\nmore ");
        box.setCaret({2, 3});
        box.insertText(u"typed in the open line");
        feed.update();
        EXPECT_EQ(box.toPlainText(), "first\nsec");
        box.selectAll();
        box.insertText(u"all gone");
        feed.write("ond\nthird");
        feed.finish();
        EXPECT_EQ(box.toPlainText(), "first\nsecond\nthird");
        EXPECT_EQ(box.caret(), box.lines().end());
        box.setCaret({1, 0});
        box.insertText(u"after the run ");
    }
    EXPECT_EQ(box.toPlainText(), "first\nafter the run second\nthird");
    ConsoleFeed next(&box);
    EXPECT_EQ(box.toPlainText(), "") << "until the next run starts";
}

// Past its line limit the box keeps the last lines, and its first line says how many went.
TEST(ConsoleFeed, KeepsTheLastLinesWithANoteOnTheFirst) {
    const auto note = [](int dropped, int kept) {
        return QStringLiteral("[%1 earlier lines are not shown: the console keeps the last %2 lines]")
            .arg(dropped)
            .arg(kept);
    };
    const struct {
        QStringList pieces; // one update each, the last at the end of the run
        QString shown;
    } cases[] = {
        {{"a\nb\n", "c\n"}, "a\nb\nc\n"},
        {{"a\nb\nc"}, "a\nb\nc"},
        {{"a\nb\n", "c\nd\ne", "\nf\n"}, note(3, 3) + "\nd\ne\nf\n"},
        {{"a\nb\nc\nd"}, note(1, 3) + "\nb\nc\nd"},
        {{"a\nb\nc\n", "d", "\ne\n"}, note(2, 3) + "\nc\nd\ne\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.join('|').toStdString());
        ConsoleView box;
        ConsoleFeed feed(&box, 3);
        for (qsizetype i = 0; i < c.pieces.size(); ++i) {
            feed.write(c.pieces.at(i));
            if (i + 1 == c.pieces.size())
                feed.finish();
            else
                feed.update();
        }
        EXPECT_EQ(box.toPlainText(), c.shown);
    }
}

TEST(ConsoleFeed, TextTypedIntoABoxThatDropsLinesGoesToo) {
    ConsoleView box;
    ConsoleFeed feed(&box, 2);
    feed.write("a\nb\nc\n");
    feed.update();
    box.setCaret(box.lines().end());
    box.insertText(u"typed\n");
    box.setCaret({1, 0});
    box.insertText(u"in b ");
    feed.write("d\n");
    feed.finish();
    EXPECT_EQ(box.toPlainText(),
              "[2 earlier lines are not shown: the console keeps the last 2 lines]\nc\nd\n");
}

// The marks of the lines that the box drops go with them; those of the kept lines stay; what the
// user types names a problem only as a line that the run printed.
TEST(ConsoleFeed, MarksGoWithTheLinesAndFollowTheUsersEdits) {
    const QString text =
        "C:\\A.uc(1) : Error, e\nx\nC:\\A.uc(2) : Warning, w\ny\nz\nC:\\A.uc(3) : Error, split\nlast\n";
    const CompilerRun run(text);
    ConsoleView box;
    box.setProblemLookup(run.problemOn());
    QSignalSpy changes(&box, &ConsoleView::problemsChanged);
    {
        ConsoleFeed feed(&box, 3);
        const qsizetype y = text.indexOf("y\n");
        run.write(feed, 0, y);
        feed.update();
        EXPECT_EQ(countMarked(marks(box)), 2);
        run.write(feed, y, y + 4);
        feed.update();
        EXPECT_EQ(marks(box), expectedMarks(box, run));
        EXPECT_EQ(countMarked(marks(box)), 1);
        const qsizetype split = text.indexOf("(3") + 2;
        run.write(feed, y + 4, split);
        feed.update();
        run.write(feed, split, text.size());
        feed.finish();
    }
    EXPECT_EQ(box.lines().text(0), "[4 earlier lines are not shown: the console keeps the last 3 lines]");
    EXPECT_EQ(marks(box), expectedMarks(box, run));
    EXPECT_EQ(countMarked(marks(box)), 1);
    EXPECT_TRUE(box.lines().hasProblems());
    // The user removes the problem line: nothing is marked any more
    box.setCaret({2, 0});
    box.setCaret({3, 0}, true);
    box.insertText(u"");
    EXPECT_EQ(countMarked(marks(box)), 0);
    EXPECT_FALSE(box.lines().hasProblems());
    // ... and types a problem line of the run back, and one that the run never printed
    box.insertText(u"C:\\A.uc(1) : Error, e\nC:\\A.uc(9) : Error, typed\n");
    EXPECT_EQ(marks(box), expectedMarks(box, run));
    EXPECT_EQ(countMarked(marks(box)), 1);
    EXPECT_TRUE(box.lines().hasProblems());
    ConsoleFeed next(&box);
    EXPECT_FALSE(box.lines().hasProblems());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_FALSE(changes.last().at(0).toBool()) << "the signal tells the last state";
}
