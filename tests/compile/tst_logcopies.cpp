/*
 * Checks how LogCopies merges a game's output with its log file, where the same line can arrive
 * from both. shown() feeds the arrivals of a row to a single LogCopies, and take() answers whether
 * a line is new or the other side's copy of one already let through. Whichever side brings a line
 * first settles its place and its wording.
 */
#include "compile/LogCopies.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Lines as they arrive: "o:" from the game's output, "f:" from its log file. The lines that come
// out, each once, in the order shown.
QStringList shown(std::initializer_list<const char*> arrivals) {
    LogCopies copies;
    QStringList lines;
    for (const char* arrival : arrivals) {
        const QString text = QString::fromLatin1(arrival);
        const LogCopies::Source source =
            text.startsWith("o:") ? LogCopies::Source::Output : LogCopies::Source::LogFile;
        const QString line = text.mid(2);
        // Copies are matched one for one: after three "o:w", three "f:w" are swallowed and a
        // fourth is let through as a line of its own, which makes four in all.
        if (copies.take(source, line))
            lines.append(line);
    }
    return lines;
}

TEST(LogCopies, EachLineOnceWhicheverSideGaveItFirst) {
    const struct {
        const char* name;
        // The braces in the table keep this list's backing array alive as long as the table; a
        // list assigned later from a temporary one would dangle.
        std::initializer_list<const char*> arrivals;
        QStringList expected;
    } cases[] = {
        {"output only", {"o:a", "o:b", "o:a"}, {"a", "b", "a"}},
        {"log file only", {"f:Log: a", "f:Init: b"}, {"Log: a", "Init: b"}},
        {"output first", {"o:a", "o:b", "f:a", "f:b"}, {"a", "b"}},
        {"log file first", {"f:a", "f:b", "o:a", "o:b"}, {"a", "b"}},
        {"interleaved", {"o:a", "f:a", "f:b", "o:b", "o:c", "f:c"}, {"a", "b", "c"}},
        {"the file carries the kind",
         {"o:Success - 0 error(s)", "f:Log: Success - 0 error(s)"},
         {"Success - 0 error(s)"}},
        {"the file's kind first",
         {"f:Warning: X (Function A.B.C:0001) Accessed None 'Y'",
          "o:X (Function A.B.C:0001) Accessed None 'Y'"},
         {"Warning: X (Function A.B.C:0001) Accessed None 'Y'"}},
        {"lines only the file has",
         {"f:Init: Version 3374", "o:Browse: DM-Rankin", "f:Log: Browse: DM-Rankin"},
         {"Init: Version 3374", "Browse: DM-Rankin"}},
        {"lines only the output has",
         {"o:Signal handlers installed", "o:a", "f:a"},
         {"Signal handlers installed", "a"}},
        {"repeats, each copy once", {"o:w", "o:w", "o:w", "f:w", "f:w", "f:w", "f:w"}, {"w", "w", "w", "w"}},
        {"repeats, the file ahead", {"f:w", "f:w", "o:w", "f:x", "o:w", "o:x"}, {"w", "w", "x"}},
        {"past a line the other lacks",
         {"o:a", "o:only", "o:b", "f:a", "f:b", "o:c", "f:c"},
         {"a", "only", "b", "c"}},
        {"a kind word alone is a line", {"o:Warning: ", "f:Warning: "}, {"Warning: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.arrivals), c.expected);
    }
}

} // namespace
