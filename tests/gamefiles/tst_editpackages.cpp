/*
 * Pins down how EditPackages entries are read from the text of a configuration: where each key and
 * its line end lie, which bytes form the name and when an entry counts as commented out. The
 * helper scan collects what scanEditPackages hands to its callback, and listedNames reduces that
 * to the uncommented names. Positions count bytes from 1, and 0 stands for no key. The scan is
 * bounded by a pass limit given by the caller and can also be ended by the callback.
 */
#include "gamefiles/EditPackages.h"
#include "gamefiles/SampleConfig.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

using modUCC::IsCommentedOut;
using modUCC::PackageEntry;
using modUCC::scanEditPackages;

namespace {

struct Entry {
    qsizetype keyPosition;
    // The first byte of the line break, so the CR of a CR LF or else the LF. "EditPackages=Core"
    // is 17 bytes long, which puts it at 18 either way; the name fills the bytes from keyPosition
    // + 13 up to the one before it.
    qsizetype lineEnd;
    QByteArray name;
    bool commented;

    // Lets EXPECT_EQ compare whole lists of entries.
    bool operator==(const Entry& other) const {
        return keyPosition == other.keyPosition && lineEnd == other.lineEnd && name == other.name &&
               commented == other.commented;
    }
};

// Bytes that would not show are percent-encoded, so a name that keeps a CR prints as Foo%0D, while
// blanks and comment markers stay readable. It has to be in the namespace of Entry for GoogleTest
// to find it.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{P=" << e.keyPosition << " L=" << e.lineEnd << " name=\""
        << e.name.toPercentEncoding(" =;/\\").constData() << "\"" << (e.commented ? " commented" : "") << "}";
}

QList<Entry> scan(const QByteArray& text, int passLimit) {
    QList<Entry> entries;
    // Returning true asks for the next entry, so only the limit or the end of the text stops this
    // scan.
    scanEditPackages(text, passLimit, [&](const PackageEntry& e) {
        entries.append({e.keyPosition, e.lineEnd, e.name, e.commented});
        return true;
    });
    return entries;
}

// The limit applies before the commented entries are dropped, so fewer names than passLimit may
// come back although more follow in the text.
QList<QByteArray> listedNames(const QByteArray& text, int passLimit) {
    QList<QByteArray> names;
    for (const Entry& e : scan(text, passLimit)) {
        if (!e.commented)
            names.append(e.name);
    }
    return names;
}

// "EditPackages=P1" ... "EditPackages=P<count>", each on a CR LF line.
QByteArray numberedEntries(int count) {
    QByteArray text = "[Editor.EditorEngine]\r\n";
    for (int i = 1; i <= count; ++i)
        text += "EditPackages=P" + QByteArray::number(i) + "\r\n";
    return text;
}

} // namespace

// Only the bytes before the position on its own line are looked at, and the marker must open the
// line: a blank or tab before it makes the line count as uncommented.
TEST(IsCommentedOut, LooksOnlyAtTheLineUpToThePosition) {
    struct Case {
        const char* label;
        QByteArray text;
        qsizetype position;
        bool expected;
    };
    // A position on a marker does not yet count it: in "//x" position 2 has one slash before it
    // and gives false, position 3 has both and gives true. Only an LF starts a new line, so a lone
    // CR leaves the rest commented. In ";x\r\n" the CR at 3 still belongs to the commented line,
    // but the LF at 4 does not. Positions past the end are judged by the last line.
    const Case cases[] = {
        {"semicolon", ";EditPackages=Foo\r\n", 2, true},
        {"two slashes", "//EditPackages=Foo\r\n", 3, true},
        {"two backslashes", "\\\\EditPackages=Foo\r\n", 3, true},
        {"semicolon then blank", "; EditPackages=Foo\r\n", 3, true},
        {"blank before semicolon", " ;EditPackages=Foo\r\n", 3, false},
        {"tab before slashes", "\t//EditPackages=Foo\r\n", 4, false},
        {"one slash", "/EditPackages=Foo\r\n", 2, false},
        {"one backslash", "\\EditPackages=Foo\r\n", 2, false},
        {"slash then backslash", "/\\EditPackages=Foo\r\n", 3, false},
        {"marker later in the line", "Foo=;EditPackages=Bar\r\n", 6, false},
        {"plain entry", "EditPackages=Foo\r\n", 1, false},
        {"on the semicolon itself", ";x", 1, false},
        {"just after the semicolon", ";x", 2, true},
        {"on the first of two slashes", "//x", 1, false},
        {"on the second of two slashes", "//x", 2, false},
        {"just after two slashes", "//x", 3, true},
        {"on the second of two backslashes", "\\\\x", 2, false},
        {"just after two backslashes", "\\\\x", 3, true},
        {"on the marker of a later line", "[A]\r\n//x", 7, false},
        {"past the end, right after the marker", "//", 3, true},
        {"second line commented", "[A]\r\n;EditPackages=Foo\r\n", 7, true},
        {"first line commented, second not", ";[A]\r\nEditPackages=Foo\r\n", 7, false},
        {"lone LF starts a line", "; header\nEditPackages=Foo\r\n", 10, false},
        {"second LF line commented", "[A]\n;EditPackages=Foo\n", 6, true},
        {"position on a lone LF", ";x\n", 3, false},
        {"lone CR joins the lines", "; header\rEditPackages=Foo\r\n", 10, true},
        {"position on the CR of a break", ";x\r\n", 3, true},
        {"position on the LF of a break", ";x\r\n", 4, false},
        {"position past the end", "[A]\r\n;x", 100, true},
        {"position zero", ";x", 0, false},
        {"empty text", "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsCommentedOut(c.text, c.position), c.expected);
    }
}

TEST(EditPackagesScan, ReportsEntriesAsTheyStand) {
    struct Case {
        const char* label;
        QByteArray text;
        QList<Entry> expected;
    };
    // The search goes on right behind a key and not on the next line, so
    // "EditPackages=AEditPackages=B" gives entries at 1 and 15 that share the line end 29. An
    // entry on a last line without a break is not reported. The row with a zero byte gives its
    // lengths, 21 and 6, as the text would otherwise be cut there.
    const Case cases[] = {
        {"two entries in order",
         "EditPackages=Core\r\nEditPackages=Engine\r\n",
         {{1, 18, "Core", false}, {20, 39, "Engine", false}}},
        {"comment markers",
         ";EditPackages=Foo\r\n//EditPackages=Foo\r\n\\\\EditPackages=Foo\r\n; EditPackages=Foo\r\n",
         {{2, 18, "Foo", true}, {22, 38, "Foo", true}, {42, 58, "Foo", true}, {62, 78, "Foo", true}}},
        {"blank before the semicolon", " ;EditPackages=Foo\r\n", {{3, 19, "Foo", false}}},
        {"single slash and backslash",
         "/EditPackages=Foo\r\n\\EditPackages=Foo\r\n",
         {{2, 18, "Foo", false}, {21, 37, "Foo", false}}},
        {"key after another key", "Foo=EditPackages=Bar\r\n", {{5, 21, "Bar", false}}},
        {"empty name", "EditPackages=\r\n", {{1, 14, "", false}}},
        {"trailing comment belongs to the name", "EditPackages=Foo ;note\r\n", {{1, 23, "Foo ;note", false}}},
        {"key inside a value",
         "EditPackages=AEditPackages=B\r\n",
         {{1, 29, "AEditPackages=B", false}, {15, 29, "B", false}}},
        {"LF line ends",
         "EditPackages=Core\nEditPackages=Engine\n",
         {{1, 18, "Core", false}, {19, 38, "Engine", false}}},
        {"LF and CR LF mixed",
         "EditPackages=A\nEditPackages=B\r\n;EditPackages=C\n",
         {{1, 15, "A", false}, {16, 30, "B", false}, {33, 47, "C", true}}},
        {"header ended by a lone LF", "; header\nEditPackages=Foo\r\n", {{10, 26, "Foo", false}}},
        {"a lone CR ends no line",
         "EditPackages=A\rEditPackages=B\n",
         {{1, 30, "A\rEditPackages=B", false}, {16, 30, "B", false}}},
        {"last line without LF", "EditPackages=Core\nEditPackages=Foo", {{1, 18, "Core", false}}},
        {"last line without CR LF", "EditPackages=Core\r\nEditPackages=Foo", {{1, 18, "Core", false}}},
        {"last line with CR LF",
         "EditPackages=Core\r\nEditPackages=Foo\r\n",
         {{1, 18, "Core", false}, {20, 36, "Foo", false}}},
        {"CR CR LF keeps the first CR", "EditPackages=Foo\r\r\n", {{1, 18, "Foo\r", false}}},
        {"other case and blanks are no key", "editpackages=Core\r\nEditPackages = Core\r\n", {}},
        {"bytes kept verbatim",
         QByteArray("EditPackages=Caf\xe9\0X\r\n", 21),
         {{1, 20, QByteArray("Caf\xe9\0X", 6), false}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The limit is far above the entries in any row, so it plays no part in these results.
        EXPECT_EQ(scan(c.text, 1000), c.expected);
    }
}

TEST(EditPackagesScan, ListsTheUncommentedNamesOfARealisticConfiguration) {
    EXPECT_EQ(listedNames(sampleconfig::ut2004Config(), 1000), sampleconfig::ut2004ListedNames());
}

TEST(EditPackagesScan, StopsAtThePassLimit) {
    // One entry more than the largest limit in the loop, so that even a limit of 1000 has
    // something to cut off.
    const QByteArray text = numberedEntries(1001);
    for (int limit : {1000, 999, 1, 0}) {
        SCOPED_TRACE(limit);
        const QList<QByteArray> names = listedNames(text, limit);
        ASSERT_EQ(names.size(), limit);
        // QList::last must not be called on an empty list, which is what a limit of 0 gives.
        if (limit > 0) {
            EXPECT_EQ(names.last(), "P" + QByteArray::number(limit));
        }
    }
    // The bound is the caller's alone: a higher limit reaches all the entries.
    EXPECT_EQ(listedNames(text, 2000).size(), 1001);
}

TEST(EditPackagesScan, CommentedEntriesUseUpPassesToo) {
    const QByteArray text = ";EditPackages=A\r\nEditPackages=B\r\nEditPackages=C\r\n";
    // The first pass goes to the commented A and the second to B, so C is not reached.
    EXPECT_EQ(listedNames(text, 2), QList<QByteArray>{"B"});
}

TEST(EditPackagesScan, EndsWhenTheHandlerSaysSo) {
    QList<QByteArray> seen;
    scanEditPackages(numberedEntries(5), 1000, [&](const PackageEntry& e) {
        seen.append(e.name);
        // The entry for which the handler returns false has already been delivered, so P2 is seen
        // and P3 to P5 are not.
        return e.name != "P2";
    });
    EXPECT_EQ(seen, (QList<QByteArray>{"P1", "P2"}));
}

// Positions are not limited to 16 bits: entries far into a large file count like any other.
TEST(EditPackagesScan, FindsEntriesBeyondSixteenBitPositions) {
    QByteArray text;
    while (text.size() < 100000)
        text += "SomeSetting=A value that pads the configuration out\r\n";
    // The next byte appended gets the position size + 1, as positions count from 1.
    const qsizetype core = text.size() + 1;
    text += "EditPackages=Core\r\n";
    // This is the position of the semicolon; the key itself follows one byte later.
    const qsizetype commented = text.size() + 1;
    text += ";EditPackages=Old\r\n";
    text += "EditPackages=Last\r\n";

    const QList<Entry> entries = scan(text, 1000);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (Entry{core, core + 17, "Core", false}));
    // The 16 bytes of "EditPackages=Old" start at commented + 1, which puts the CR at commented +
    // 17.
    EXPECT_EQ(entries[1], (Entry{commented + 1, commented + 17, "Old", true}));
    EXPECT_EQ(entries[2].name, "Last");
    // Guards the test itself: with less padding the positions would fit into 16 bits and prove
    // nothing.
    EXPECT_GT(entries[0].keyPosition, 65536);
    EXPECT_EQ(modUCC::firstKeyPosition(text), core);
}

TEST(firstKeyPosition, CountsKeysWithoutALineEnd) {
    // The header and its break take 5 bytes, so the key is at 6. The scan would report no entry
    // here, since the line has no end.
    EXPECT_EQ(modUCC::firstKeyPosition("[A]\r\nEditPackages=Foo"), 6);
    // A commented key counts as well.
    EXPECT_EQ(modUCC::firstKeyPosition(";EditPackages=Foo\r\n"), 2);
    EXPECT_EQ(modUCC::firstKeyPosition("editpackages=Foo\r\n"), 0);
}
