// The console's lines: offsets and places, the cut of a line that is too long, and edits taken back.
#include "app/ConsoleLines.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets no severity, so the problem keeps the type's default; EditsStayAndLookUpTheirProblems
// counts on that default being an error.
Problem problemNamed(const QString& text) {
    Problem problem;
    problem.file = QStringLiteral("/src/A.uc");
    problem.line = 1;
    problem.text = text;
    return problem;
}

QString allText(const ConsoleLines& lines) {
    return lines.plainText();
}

} // namespace

TEST(ConsoleLines, PlacesAndOffsetsAgreeWithTheText) {
    ConsoleLines lines;
    // The cuts fall inside the first and second lines, so each append has to go on with the open
    // last line. The last piece is a bare break, which leaves an empty fifth line.
    for (const char* piece : {"first", " line\nsec", "ond\n\nfourth", "\n"})
        lines.append(QString::fromLatin1(piece));
    const QString text = "first line\nsecond\n\nfourth\n";
    ASSERT_EQ(allText(lines), text);
    EXPECT_EQ(lines.count(), 5);
    EXPECT_EQ(lines.characterCount(), text.size());
    // Runs up to and including the text's size, because the end is a place too: offset 10 is {0,
    // 10}, before the first break, 11 is {1, 0}, and 26 is {4, 0} on the empty last line.
    for (qint64 offset = 0; offset <= text.size(); ++offset) {
        SCOPED_TRACE(offset);
        const ConsolePosition at = lines.positionAt(offset);
        EXPECT_EQ(lines.offsetOf(at), offset);
        EXPECT_EQ(lines.text(ConsolePosition(), at), text.left(offset));
        EXPECT_EQ(lines.text(at, lines.end()), text.mid(offset));
    }
    EXPECT_EQ(lines.longestLine(), 10);
}

// The longest line is known as the lines come, go when older ones are dropped, and are edited and
// taken back, whichever lines share its length.
TEST(ConsoleLines, TheLongestLineFollowsEveryChange) {
    ConsoleLines lines;
    // Measures all lines afresh, so it can't share a stale maximum with the value under test. It
    // captures by reference and so sees the lines as the latest step left them.
    const auto longestByHand = [&lines] {
        qsizetype longest = 0;
        for (qsizetype line = 0; line < lines.count(); ++line)
            longest = qMax(longest, lines.length(line));
        return longest;
    };
    // Has to be on before the edit step, or the later step would find nothing to take back.
    lines.recordEdits(true);
    const struct {
        const char* label;
        std::function<void()> change;
    } steps[] = {
        {"lines of one length", [&] { lines.append(u"abcd\nefgh\nij"); }},
        {"the open line grows past them", [&] { lines.append(u"klmnop"); }},
        {"a longer line and a note that drops lines",
         [&] {
             // The 300 characters come and go within one step: shorter lines follow them, so
             // keeping the last two leaves them out, and a maximum that only ever grew would be
             // wrong here.
             lines.append(QStringLiteral("\n") + QString(300, QLatin1Char('x')) +
                          QStringLiteral("\nq\nr\ns\n"));
             lines.keepLast(2);
         }},
        {"the longest dropped", [&] { lines.keepLast(1); }},
        {"an edit makes the longest",
         [&] {
             // Goes in front of the first line with no break, so that line outgrows even the 300
             // characters seen before.
             lines.replace({0, 0}, {0, 0}, QString(500, QLatin1Char('y')), {});
         }},
        {"the edit taken back", [&] { lines.takeBackEdits(); }},
        {"the note replaced again and again",
         [&] {
             // Several rounds, since a length that is added but not removed again, or removed
             // twice, may show only after some repeats.
             for (int i = 0; i < 5; ++i) {
                 lines.append(u"tt\n");
                 lines.keepLast(1);
             }
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        // Compared after every step, because the steps build on one another and a wrong length
        // could be hidden by a later one.
        EXPECT_EQ(lines.longestLine(), longestByHand());
    }
}

// A line past the limit keeps its beginning and counts the rest, however long it grows; the next
// line starts whole.
TEST(ConsoleLines, ALineTooLongIsCutAndTheRestCounted) {
    ConsoleLines lines;
    const QString piece(1024 * 1024, QLatin1Char('x'));
    const qint64 pieces = 100;
    for (qint64 i = 0; i < pieces; ++i)
        lines.append(piece);
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.length(0), ConsoleLines::MaxLineChars);
    EXPECT_EQ(lines.cutChars(0), pieces * piece.size() - ConsoleLines::MaxLineChars);
    // The line is already full, so "yz" only adds 2 to the count of cut characters. The break
    // isn't counted, and "next" starts with a count of 0.
    lines.append(u"yz\nnext");
    EXPECT_EQ(lines.length(0), ConsoleLines::MaxLineChars);
    EXPECT_EQ(lines.cutChars(0), pieces * piece.size() + 2 - ConsoleLines::MaxLineChars);
    EXPECT_EQ(lines.text(1), "next");
    EXPECT_EQ(lines.cutChars(1), 0);
}

TEST(ConsoleLines, EditsRecordedAreTakenBackToTheTextAndItsMarks) {
    const QString text = "one\ntwo problem\nthree\n";
    const struct {
        // Places refer to the text before the edit. "across lines" keeps "on" of the first line
        // and "hree" of the third, which join; {1, 11} is the end of "two problem"; {3, 0} is the
        // empty line after the last break.
        const char* name;
        ConsolePosition from;
        ConsolePosition to;
        QString inserted;
        QString edited;
    } cases[] = {
        {"typed at the start", {0, 0}, {0, 0}, "typed ", "typed one\ntwo problem\nthree\n"},
        {"a line break", {1, 3}, {1, 3}, "\n", "one\ntwo\n problem\nthree\n"},
        {"across lines", {0, 2}, {2, 1}, "", "onhree\n"},
        {"replaced by lines", {1, 0}, {1, 11}, "a\nb\nc", "one\na\nb\nc\nthree\n"},
        {"all", {0, 0}, {3, 0}, "gone", "gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleLines lines;
        lines.append(text, {{5, problemNamed("p")}});
        ASSERT_TRUE(lines.problem(1));
        lines.recordEdits(true);
        lines.replace(c.from, c.to, c.inserted, ProblemLookup());
        // A second edit, placed in the text that the first one left, shows that one call takes
        // back all edits and not just the latest.
        lines.replace({0, 0}, {0, 0}, u"and more ", ProblemLookup());
        EXPECT_EQ(allText(lines), "and more " + c.edited);
        EXPECT_TRUE(lines.hasEdits());
        lines.takeBackEdits();
        EXPECT_EQ(allText(lines), text);
        ASSERT_TRUE(lines.problem(1));
        EXPECT_EQ(lines.problem(1)->text, "p");
        EXPECT_TRUE(lines.hasProblems());
        EXPECT_EQ(lines.characterCount(), text.size());
    }
}

// Without recording, an edit stays, and the lines it makes take their problems from the lookup.
TEST(ConsoleLines, EditsStayAndLookUpTheirProblems) {
    ConsoleLines lines;
    lines.append(u"a\nb");
    const ProblemLookup lookup = [](QStringView line) -> std::optional<Problem> {
        if (line == u"named")
            return problemNamed("named");
        return std::nullopt;
    };
    // The range is just the break between "a" and "b". The returned place is the end of the
    // inserted text, {2, 0}, in front of "b".
    const ConsolePosition after = lines.replace({0, 1}, {1, 0}, u"\nnamed\n", lookup);
    EXPECT_EQ(allText(lines), "a\nnamed\nb");
    EXPECT_EQ(after, (ConsolePosition{2, 0}));
    EXPECT_FALSE(lines.problem(0));
    ASSERT_TRUE(lines.problem(1));
    EXPECT_EQ(lines.severity(1), Problem::Severity::Error);
    // Nothing was recorded, so there is nothing to take back and the text must stay as edited.
    lines.takeBackEdits();
    EXPECT_EQ(allText(lines), "a\nnamed\nb");
}
