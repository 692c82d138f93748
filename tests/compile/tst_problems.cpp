/*
 * Checks how the compiler's printed lines become problems with a file, line number, severity and
 * text. The tests climb in stages: one line is split into its parts, its path is resolved against
 * the game's System folder, and problems from many lines gather in sets that drop repeats and keep
 * the order first seen. A run has two sources, the log read as a whole and the console fed line by
 * line, and their union puts the log's problems first. Tests that resolve paths share a fixture
 * with one real script file, while those on the bare form and on the sets touch no disk.
 */
#include "compile/Problems.h"
#include "platform/EnvironmentGuards.h"
#include "platform/TextCodec.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Severity = Problem::Severity;

// A game folder on drive C: of a Wine prefix of the test's own, with Z: mapped to "/" as Wine does.
class ProblemLines : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without its
    // drive or its script file. The file has to be real, because the tests compare canonical
    // paths, which Qt gives just for files that exist.
    void SetUp() override {
        ASSERT_TRUE(wine.ok());
        ASSERT_TRUE(QFile::link("/", wine.prefix() + "/dosdevices/z:"));
        testfiles::writeBytes(source(), "class MyMutator extends Mutator;\r\n");
    }

    // The real file behind C:\UT2004\MyPkg\Classes\MyMutator.uc.
    QString source() const { return wine.driveC() + "/UT2004/MyPkg/Classes/MyMutator.uc"; }
    // This gives the path without creating the folder. Tests that resolve a path starting with
    // ".." make it first, since on Unix a ".." step through a missing folder leads nowhere.
    QString systemFolder() const { return wine.driveC() + "/UT2004/System"; }
    // The line with its "C:\\" on the test's drive.
    QString line(const char* text) const { return wine.onDrive(QString::fromLatin1(text)); }

    // Each test gets a fixture object of its own, so folders made on this drive by one test are
    // not there for the next.
    WineDrive wine;
};

#ifdef Q_OS_WIN
// Windows treats names that differ in letter case as one file, so a path there may keep the case
// the compiler printed.
const Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
// Elsewhere the comparison is exact, which makes the row with mixed letter case prove that the
// path was matched to the names on disk.
const Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

// The file a parsed path names, compared through the links of the Wine prefix.
QString realFile(const QString& path) {
    // The canonical path is empty for a file that does not exist. Two missing files would compare
    // equal, so callers need one side known to exist, as SetUp's source does.
    return QFileInfo(path).canonicalFilePath();
}

// Each row is the same script file written another way, so one pair of path checks serves the
// whole table, and just number, severity and text differ by row.
TEST_F(ProblemLines, GiveFileLineSeverityAndText) {
    QDir().mkpath(systemFolder());
#ifndef Q_OS_WIN
    // The absolute Unix path already starts with a slash, so putting "Z:" before it and turning
    // the slashes gives a full Windows path: /tmp/a becomes Z:\tmp\a.
    const QString zPath = "Z:" + QString(source()).replace('/', '\\');
#endif
    const struct {
        const char* name;
        QString line;
        Severity severity;
        int lineNumber;
        QString text;
    } cases[] = {
        {"console form",
         line("C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(12) : Error, Bad command or expression"),
         Severity::Error, 12, "Bad command or expression"},
        {"log error form",
         line("Error: C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(61) : Error, 'X': Bad expression\r"),
         Severity::Error, 61, "'X': Bad expression"},
        {"log warning form",
         line("Warning: C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(216) : Warning, 'Y' : unreferenced local "
              "variable"),
         Severity::Warning, 216, "'Y' : unreferenced local variable"},
        {"letter case as on disk", line("c:\\ut2004\\MYPKG\\classes\\mymutator.UC(3) : Warning, w"),
         Severity::Warning, 3, "w"},
#ifndef Q_OS_WIN
        {"drive Z: is the root", zPath + "(7) : Error, e", Severity::Error, 7, "e"},
#endif
        {"relative to the working folder", "..\\MyPkg\\Classes\\MyMutator.uc(5) : Error, rel",
         Severity::Error, 5, "rel"},
        {"forward slashes of a native port", "../MyPkg/Classes/MyMutator.uc(9) : Warning, port",
         Severity::Warning, 9, "port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the folder that relative paths start from: "..\MyPkg" seen from
        // UT2004/System is UT2004/MyPkg.
        const std::optional<Problem> problem = parseProblemLine(c.line, systemFolder());
        // ASSERT rather than EXPECT, because the checks below read through the optional, which
        // must not be empty then.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(QString::compare(realFile(problem->file), realFile(source()), FileNameCase), 0)
            << realFile(problem->file).toStdString();
        // The check above follows links and so accepts any spelling of the file. This one looks at
        // the spelling itself: "UT2004/System/../MyPkg/Classes/MyMutator.uc" would fail it, and
        // outside Windows so would "ut2004/MYPKG".
        EXPECT_TRUE(QDir::fromNativeSeparators(problem->file)
                        .endsWith("UT2004/MyPkg/Classes/MyMutator.uc", FileNameCase))
            << problem->file.toStdString();
        EXPECT_EQ(problem->line, c.lineNumber);
        EXPECT_EQ(problem->severity, c.severity);
        EXPECT_EQ(problem->text.toStdString(), c.text.toStdString());
    }
}

TEST_F(ProblemLines, KeepTheWrittenPathOfAMissingFile) {
    const std::optional<Problem> problem =
        parseProblemLine(line("C:\\UT2004\\Gone\\Classes\\Gone.uc(1) : Error, e"), systemFolder());
    ASSERT_TRUE(problem.has_value());
    // The path text stays as printed, with its backslashes, whereas the file is the resolved path.
    // A missing file therefore still gives a problem that can be shown, and its resolved path
    // still holds the file's name.
    EXPECT_EQ(problem->pathText, line("C:\\UT2004\\Gone\\Classes\\Gone.uc"));
    EXPECT_FALSE(QFileInfo::exists(problem->file));
    EXPECT_TRUE(problem->file.contains("Gone.uc")) << problem->file.toStdString();
}

#ifndef Q_OS_WIN
// A game under a folder "josé", written UTF-8 on disk: the native compiler prints the path in UTF-8,
// the Windows one under Wine in Windows-1252; both must name the file.
TEST_F(ProblemLines, PathUnderAFolderWithALetterBeyondAsciiNamesTheFile) {
    const QString root = wine.driveC() + QString::fromUtf8("/jos\xc3\xa9/UT2004");
    testfiles::writeBytes(root + "/MyPkg/Classes/MyMutator.uc", "class MyMutator extends Mutator;\r\n");
    QDir().mkpath(root + "/System");
    // The rows hold bytes, not decoded text, because the encoding is what differs. In Windows-1252
    // the letter is the single byte E9. Followed by a backslash, that byte is not valid UTF-8, so
    // the two encodings can be told apart.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8, absolute", QFile::encodeName(root) + "/MyPkg/Classes/MyMutator.uc(4) : Error, e\n"},
        {"UTF-8, relative", "../MyPkg/Classes/MyMutator.uc(4) : Error, e\n"},
        {"Windows-1252 under Wine", "C:\\jos\xe9\\UT2004\\MyPkg\\Classes\\MyMutator.uc(4) : Error, e\r\n"},
        {"log form", "Error: C:\\jos\xe9\\UT2004\\MyPkg\\Classes\\MyMutator.uc(4) : Error, e\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProblemResolver resolver(root + "/System");
        // The bytes are decoded before they are split into problems, and the resolver then looks
        // for the decoded name on disk. A wrongly decoded letter would show up here as a file that
        // is not found.
        const QList<Problem> problems = readProblems(platform::fromGameText(c.bytes), resolver).list();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(QFileInfo(problems.first().file).isFile()) << problems.first().file.toStdString();
        // Whichever encoding the compiler used, the resolved path must hold the same decoded
        // letter.
        EXPECT_TRUE(problems.first().file.contains(QString::fromUtf8("/jos\xc3\xa9/")));
        EXPECT_EQ(problems.first().line, 4);
    }
}
#endif

TEST_F(ProblemLines, OtherLinesAreNoProblems) {
    // Most rows miss the form by one detail: the blank before the colon, the digits, the severity
    // word, its capital letter, or a path of at least one character. The two "Failed to load" rows
    // show that a leading "Error: " or "Warning: " alone does not make a problem.
    const char* const lines[] = {
        "",
        "Analyzing...",
        "Log: Compiling MyMutator",
        "Error: Failed to load 'X.u': Can't find file 'X.u'",
        "Warning: Failed to load 'X.u'",
        "C:\\UT2004\\A.uc(12): Error, no blank before the colon",
        "C:\\UT2004\\A.uc(twelve) : Error, no number",
        "C:\\UT2004\\A.uc(12) : Note, neither error nor warning",
        "C:\\UT2004\\A.uc(12) : error, lower case",
        "(12) : Error, no path",
        "Success - 0 error(s), 1 warning(s)",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseProblemLine(line, systemFolder()).has_value());
    }
    // These strings are joined from pieces because a NUL inside a plain literal would end it when
    // it is converted. In the last one neither reading fits: after the prefix the path is two
    // NULs, and with the prefix counted in, the path still contains them.
    const QString withNul[] = {QString(QChar(0)) + "C:\\UT2004\\A.uc(12) : Error, NUL first",
                               "C:\\UT2004\\A" + QString(QChar(0)) + ".uc(12) : Error, NUL inside",
                               "Error: " + QString(2, QChar(0)) + "(12) : Error, NUL only"};
    for (const QString& line : withNul) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(parseProblemLine(line, systemFolder()).has_value());
        ConsoleProblems console(systemFolder());
        console.addLine(line);
        ProblemResolver resolver(systemFolder());
        // The same line goes through the console's way and the log's way, and the union is empty
        // just when both refused it.
        EXPECT_TRUE(collectProblems(readProblems(line, resolver), console.problems()).list().isEmpty());
    }
}

// The form at its edges: the path the shortest that fits, after the prefix where one fits with it;
// nine digits at most; the text one line, without its last CR or LF.
TEST(ProblemReading, TakesTheFormAtItsEdges) {
    const QString nul(QChar(0));
    // Holds its own strings, so the expected values do not depend on the line they were taken
    // from.
    struct Reading {
        QString path;
        int number;
        Severity severity;
        QString text;
    };
    // The path grows until a complete form follows it. In "A.uc(1234567890) : Warning, ten B.uc(2)
    // : Error, ..." ten digits rule out the first place, so the path runs on to "(2)". In
    // "Warning: (1) : Error, e (2) : Warning, w" the path after the prefix would be empty at
    // "(1)", so it becomes "(1) : Error, e " with number 2, and this is preferred to the shorter
    // path "Warning: ", which would count the prefix in.
    const struct {
        // At the end one LF and then one CR at most are dropped, so "x\r\r" keeps a CR. A line
        // break left inside the text rules that place out, and a later one may still fit: in
        // "A.uc(1) : Error, x\nB.uc(2) : Warning, ..." the break moves into the path. A NUL in the
        // path is different, as each longer path contains it too.
        QString line;
        std::optional<Reading> reading;
    } cases[] = {
        {"A.uc(1) : Error, e", Reading{"A.uc", 1, Severity::Error, "e"}},
        {"A.uc(1) : Warning, ", Reading{"A.uc", 1, Severity::Warning, ""}},
        {"A.uc(1) : Error,", std::nullopt},
        {"A.uc(1) : Errors, e", std::nullopt},
        {"A.uc(123456789) : Warning, nine digits",
         Reading{"A.uc", 123456789, Severity::Warning, "nine digits"}},
        {"A.uc(1234567890) : Warning, ten digits", std::nullopt},
        {"A.uc(1234567890) : Warning, ten B.uc(2) : Error, then a good one",
         Reading{"A.uc(1234567890) : Warning, ten B.uc", 2, Severity::Error, "then a good one"}},
        {"A.uc(1) : Error, e B.uc(2) : Warning, w",
         Reading{"A.uc", 1, Severity::Error, "e B.uc(2) : Warning, w"}},
        {"A.uc(x) : Error, e B.uc(2) : Warning, w",
         Reading{"A.uc(x) : Error, e B.uc", 2, Severity::Warning, "w"}},
        {"((1) : Error, a parenthesis as the path",
         Reading{"(", 1, Severity::Error, "a parenthesis as the path"}},
        {"Error: (1) : Warning, the prefix as the path",
         Reading{"Error: ", 1, Severity::Warning, "the prefix as the path"}},
        {"Warning: (1) : Error, e (2) : Warning, w", Reading{"(1) : Error, e ", 2, Severity::Warning, "w"}},
        {"Error: A.uc(1) : Error, e\r", Reading{"A.uc", 1, Severity::Error, "e"}},
        {"Error: A.uc(1) : Error, e\n", Reading{"A.uc", 1, Severity::Error, "e"}},
        {"Error: A.uc(1) : Error, e\r\n", Reading{"A.uc", 1, Severity::Error, "e"}},
        {"A.uc(1) : Error, x\r\r", Reading{"A.uc", 1, Severity::Error, "x\r"}},
        {"Error: A.uc(1) : Error, e\nmore", std::nullopt},
        {"Error: A\n.uc(1) : Error, e", Reading{"A\n.uc", 1, Severity::Error, "e"}},
        {" (1) : Error, a blank path", Reading{" ", 1, Severity::Error, "a blank path"}},
        {QString::fromUtf8("A.uc(\xd9\xa1) : Error, a digit that is not ASCII"), std::nullopt},
        {"A.uc(1) : Error, x\nB.uc(2) : Warning, the path across the line break",
         Reading{"A.uc(1) : Error, x\nB.uc", 2, Severity::Warning, "the path across the line break"}},
        {"A.uc(1) : Error, x\nB.uc(2) : Warning, y\nz", std::nullopt},
        // NUL is no character of a path, but may be one of the text
        {"A.uc(1) : Error, " + nul + " in the text",
         Reading{"A.uc", 1, Severity::Error, nul + " in the text"}},
        {"Error: A" + nul + "(1) : Error, B.uc(2) : Warning, after the NUL", std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace shows a NUL as the two characters \0, so that the failing row can be read in
        // the output.
        SCOPED_TRACE(QString(c.line).replace(nul, "\\0").toStdString());
        const std::optional<ProblemLine> read = readProblemLine(c.line);
        ASSERT_EQ(read.has_value(), c.reading.has_value());
        // Both sides agree by now, so a row that expects nothing has no parts left to compare.
        if (!read)
            continue;
        EXPECT_EQ(read->pathText.toString(), c.reading->path);
        EXPECT_EQ(read->line, c.reading->number);
        EXPECT_EQ(read->severity, c.reading->severity);
        EXPECT_EQ(read->text.toString(), c.reading->text);
    }
}

// A console's many lines at once, as the compile job hands them over, give the problems that
// each line alone gives.
TEST_F(ProblemLines, LinesAtOnceAsEachAlone) {
    // The list mixes a repeated problem, an empty line and fragments such as ") : " that look like
    // the middle of the form without being one.
    const QStringList lines = {
        "C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(2) : Error, first",
        "Log: nothing",
        "",
        "x) : y",
        "Warning: C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(1) : Warning, a) : b",
        "C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(2) : Error, first",
        "B.uc(3) : Error, relative",
        ") : ",
        "C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(9) : Warning, last",
    };
    // Each unbroken stretch is tried, 54 for these nine lines, so that each line also comes first
    // and last in some text. Where last equals first, one side gets no line at all and the other
    // an empty text, and both must hold nothing.
    for (qsizetype first = 0; first < lines.size(); ++first) {
        for (qsizetype last = first; last <= lines.size(); ++last) {
            SCOPED_TRACE(QStringLiteral("lines %1 to %2").arg(first).arg(last).toStdString());
            const QStringList part = lines.mid(first, last - first);
            ConsoleProblems each(systemFolder());
            for (const QString& line : part)
                each.addLine(line);
            ConsoleProblems atOnce(systemFolder());
            // The joined text has no break after its last line, so that line must be read without
            // one.
            atOnce.addLines(part.join('\n'));
            ASSERT_EQ(atOnce.problems().list(), each.problems().list());
            // The lookup is compared for lines that are no problems too, so neither side may find
            // one where the other does not.
            for (const QString& line : part)
                ASSERT_EQ(atOnce.problemOn(line).has_value(), each.problemOn(line).has_value());
        }
    }
}

TEST_F(ProblemLines, ARunsProblemsComeOnceInTheOrderFirstSeen) {
    const QString log =
        line("Log: Parsing\r\nError: C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(2) : Error, b\r\n"
             "Warning: C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(1) : Warning, a\r\n");
    const QStringList console = {line("C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(1) : Warning, a"),
                                 line("C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(3) : Error, c"),
                                 line("C:\\UT2004\\MyPkg\\Classes\\MyMutator.uc(3) : Error, c"),
                                 "Log: no problem"};
    ConsoleProblems consoleProblems(systemFolder());
    for (const QString& text : console)
        consoleProblems.addLine(text);
    // Four lines leave two problems: the repeated one counts once and the "Log:" line not at all.
    ASSERT_EQ(consoleProblems.problems().list().size(), 2);
    EXPECT_EQ(consoleProblems.problemOn(console.at(1)), consoleProblems.problems().list().at(1));
    EXPECT_FALSE(consoleProblems.problemOn(console.at(3)).has_value());
    // This line has the right form but was not added, so a lookup answers from the problems held
    // and does not merely parse its argument.
    EXPECT_FALSE(consoleProblems.problemOn(line("C:\\UT2004\\B.uc(1) : Error, never printed")).has_value());
    ProblemResolver resolver(systemFolder());
    // The log gives b, a and the console a, c, so the union is b, a, c. The two a's count as one
    // although the log writes "Warning: " before its own.
    const QList<Problem> problems =
        collectProblems(readProblems(log, resolver), consoleProblems.problems()).list();
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems.at(0).text, "b");
    EXPECT_EQ(problems.at(1).text, "a");
    EXPECT_EQ(problems.at(2).text, "c");
    EXPECT_EQ(gnuProblemLine(problems.at(0)), problems.at(0).file + ":2: error: b");
    EXPECT_EQ(gnuProblemLine(problems.at(1)), problems.at(1).file + ":1: warning: a");
}

namespace {

// Numbers 0 and 997 share the file A0.uc, but the line and the text carry the whole number, so two
// different numbers never make equal problems.
Problem numbered(qsizetype number, Severity severity) {
    Problem problem;
    problem.file = QStringLiteral("/game/MyPkg/Classes/A%1.uc").arg(number % 997);
    problem.line = int(number);
    problem.severity = severity;
    problem.text = QStringLiteral("warning %1").arg(number);
    return problem;
}

} // namespace

// However many problems a run has, the first MaxListed are listed and the rest counted, each once:
// the log's and the console's hold the same problems, and their union counts them once.
TEST(ProblemSets, ListTheFirstAndCountEveryProblemOnce) {
    // Three times the limit leaves two thirds of the problems unlisted, which puts the counting
    // and the search for repeats to work well past the list's end.
    const qsizetype total = ProblemSet::MaxListed * 3;
    ProblemSet log;
    ProblemSet console;
    const auto severityOf = [](qsizetype number) {
        return number % 10 == 0 ? Severity::Error : Severity::Warning;
    };
    for (qsizetype i = 0; i < total; ++i) {
        EXPECT_TRUE(log.add(numbered(i, severityOf(i))));
        // The second add must be refused for unlisted problems as well, so the set has to
        // recognise those it does not list.
        EXPECT_FALSE(log.add(numbered(i, severityOf(i)))) << "held already";
        // The console prints them in another order, and one more of its own
        console.add(numbered(total - 1 - i, severityOf(total - 1 - i)));
    }
    console.add(numbered(total, Severity::Error));
    ASSERT_EQ(log.list().size(), ProblemSet::MaxListed);
    EXPECT_EQ(log.list().first(), numbered(0, Severity::Error));
    // Numbering starts at 0 and the line is the number, so the last listed problem is on line
    // MaxListed - 1.
    EXPECT_EQ(log.list().last().line, ProblemSet::MaxListed - 1);
    // Numbers ending in 0 are the errors. Their count equals total / 10 just while total is a
    // multiple of 10, so MaxListed has to stay one too.
    EXPECT_EQ(log.errors(), total / 10);
    EXPECT_EQ(log.warnings(), total - total / 10);
    EXPECT_EQ(log.unlisted(), total - ProblemSet::MaxListed);

    const ProblemSet run = collectProblems(log, console);
    // The log's problems fill the list before the console's come, so the one the console adds
    // raises the counts and is not listed.
    EXPECT_EQ(run.list(), log.list()) << "the log's first, as the log lists them";
    EXPECT_EQ(run.errors() + run.warnings(), total + 1);
    EXPECT_EQ(run.unlisted(), total + 1 - ProblemSet::MaxListed);

    // With sets this small nothing goes unlisted, and the union also lists what the second set
    // alone holds.
    ProblemSet few;
    few.add(numbered(1, Severity::Warning));
    ProblemSet more = few;
    more.add(numbered(2, Severity::Error));
    const ProblemSet both = collectProblems(few, more);
    EXPECT_EQ(both.list(), more.list());
    EXPECT_EQ(both.unlisted(), 0);
}

} // namespace
