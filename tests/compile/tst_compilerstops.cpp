/*
 * Checks the sentence that CompilerStops gives for a compiler that ended without a normal result,
 * drawn from its console, its log and its exit status. Lines go in through addLine or addLines, a
 * second watch is joined on with addLater, and text() then answers for one exit and one working
 * folder; an empty answer means there is no stop to report. The first test fixes the wording for
 * whole runs. The other two hold that neither splitting the lines between watches nor adding them
 * in one go changes the answer.
 */
#include "compile/CompilerStops.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// An end with a known status and no crash. The first flag says that the status is known, the
// second that the process crashed: {true, true, 11} is a crash, a default CompilerExit an unknown
// status.
CompilerExit exited(int code) {
    return CompilerExit{true, false, code};
}

// A watch of a text's lines one by one, as the log's reader hands them over.
CompilerStops eachLineOf(const QString& text) {
    CompilerStops stops;
    // The split is at the line feed alone and keeps empty parts, so a line of a CR LF log still
    // carries its CR, and an empty text gives one empty line. Neither may change the stop.
    for (const QStringView line : QStringView(text).split('\n'))
        stops.addLine(line);
    return stops;
}

// The stop of a run as its summary tells it: the console's lines, as the compile job hands them
// over, then the log's.
QString stopText(const QString& log, const QString& console, const CompilerExit& exit,
                 const QString& workingFolder) {
    CompilerStops stops;
    stops.addLines(console);
    // The log's lines must count as following the console's, just as if one watch had seen them
    // all.
    stops.addLater(eachLineOf(log));
    return stops.text(exit, workingFolder);
}

} // namespace

// Logs and consoles as the compilers leave them when they stop on their own.
TEST(CompilerStops, EachStopGivesTheCompilersOwnLine) {
    QTemporaryDir root;
    const QString game = root.path() + "/UT2004";
    QDir().mkpath(game + "/System");
    QDir().mkpath(game + "/System64");
    // The path in the message is resolved from the working folder: ..\MyPkg\Classes leads to
    // UT2004/MyPkg/Classes from System and from System64 alike. MyPkg is not created here, so the
    // question names a folder that really is absent.
    const QString expectedFolder = "\nIs " + QDir::toNativeSeparators(game + "/MyPkg/Classes") + " there?";
    struct Case {
        const char* label;
        QString log;
        QString console;
        CompilerExit exit;
        QString workingFolder;
        QString text;
    };
    // A line that names a cause wins over "appError called:"; the history or the shutdown line
    // serves when there is nothing better, and the exit status alone comes last. The shutdown line
    // makes a stop even with status 0. A compile error or a closing "Success -" or "Failure -"
    // line leaves the text empty, while "Success: Compiled 12 line(s)." closes nothing, so the
    // Critical line after it counts.
    const Case cases[] = {
        {"misspelt package, UT99",
         "Log: Log file open\r\nCritical: Can't find files matching ..\\MyPkg\\Classes\\*.uc\r\n"
         "Exit: Executing UObject::StaticShutdownAfterError\r\n",
         "", exited(1), game + "/System",
         "The compiler stopped: Can't find files matching ..\\MyPkg\\Classes\\*.uc" + expectedFolder},
        {"missing sources, 64-bit port in System64", "",
         "Error: Can't find files matching ../MyPkg/Classes/*.uc\n", CompilerExit(), game + "/System64",
         "The compiler stopped: Can't find files matching ../MyPkg/Classes/*.uc" + expectedFolder},
        {"Critical lines before the shutdown",
         "Critical: appError called:\r\nCritical: Failed to load 'Class MyPkg.Base': superclass missing\r\n"
         "Critical: Windows GetLastError: The operation completed successfully. (0)\r\n"
         "Exit: Executing UObject::StaticShutdownAfterError\r\n",
         "", exited(1), game + "/System",
         "The compiler stopped: Failed to load 'Class MyPkg.Base': superclass missing"},
        {"General protection fault, UT2004",
         "Critical: appError called:\r\nCritical: General protection fault!\r\n"
         "Critical: History: UMakeCommandlet::Main <- main\r\nExit: Executing "
         "UObject::StaticShutdownAfterError\r\n",
         "", exited(1), game + "/System", "The compiler stopped: General protection fault!"},
        {"a port's crash", "",
         "Signal: SIGSEGV [segmentation fault]\nAborting.\nHistory: UObject::StaticExec <- main\n",
         CompilerExit{true, true, 11}, game + "/System64",
         "The compiler stopped: Signal: SIGSEGV [segmentation fault]"},
        {"only the history", "History: FFileManagerLinux::Read <- UMakeCommandlet::Main\r\n", "", exited(1),
         game + "/System", "The compiler stopped: History: FFileManagerLinux::Read <- UMakeCommandlet::Main"},
        {"only the shutdown line", "Exit: Executing UObject::StaticShutdownAfterError\r\n", "", exited(0),
         game + "/System", "The compiler stopped: Executing UObject::StaticShutdownAfterError"},
        {"the console has it, the log is old", "", "Critical: Out of memory\r\n", exited(1), game + "/System",
         "The compiler stopped: Out of memory"},
        {"non-zero exit, silent log", "Log: Log file open\r\n", "", exited(3), game + "/System",
         "The compiler stopped with exit status 3, and its log says nothing of why."},
        {"a crash, no log", "", "", CompilerExit{true, true, 6}, game + "/System",
         "The compiler stopped: it crashed, and its log says nothing of why."},
        // Not stops.
        {"errors say why", "Error: C:\\UT2004\\MyPkg\\Classes\\A.uc(2) : Error, Bad expression\r\n", "",
         exited(1), game + "/System", ""},
        {"success", "Critical: Failed\r\nLog: Success - 0 error(s), 0 warning(s)\r\n", "", exited(0),
         game + "/System", ""},
        {"a failure line", "Critical: x\r\nLog: Failure - 1 error(s), 0 warning(s)\r\n", "", exited(1),
         game + "/System", ""},
        {"the console's closing line", "", "Critical: x\r\nSuccess - 0 error(s), 0 warning(s)\r\n", exited(0),
         game + "/System", ""},
        {"a package's statistics are no closing line",
         "Log: Success: Compiled 12 line(s).\r\nCritical: x\r\n", "", exited(1), game + "/System",
         "The compiler stopped: x"},
        {"exit status zero, silent", "", "", exited(0), game + "/System", ""},
        {"exit status unknown, silent", "", "", CompilerExit(), game + "/System", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stopText(c.log, c.console, c.exit, c.workingFolder), c.text);
    }
}

namespace {

// Lines of each kind that the watch looks at, and of a few that it does not.
const QStringList StopLines = {
    "Log: Compiling MyPkg",
    "",
    "  Critical: indented, so no Critical line",
    "Warning: A.uc(1) : Warning, w",
    "Log: x Can't find files matching ..\\B\\*.uc",
    "Log: General protection fault in a line of the log",
    "Critical: appError called:",
    "Critical: Can't find files matching ..\\MyPkg\\Classes\\*.uc",
    "General protection fault!",
    "Signal: SIGSEGV [segmentation fault]",
    "Critical: Failed to load 'X'",
    "History: UObject::LoadPackage",
    "Exit: Executing UObject::StaticShutdownAfterError",
    "A.uc(1) : Error, e",
    "Log: Success - 0 error(s)",
    "Critical: after the closing line",
};

} // namespace

// The stops of two watches, one's lines after the other's, are those of one watch of all lines.
TEST(CompilerStops, LaterLinesAddUpAsInOneWatch) {
    const QStringList& lines = StopLines;
    // Each split, and each line left out once, so that every stop is the first in either part
    for (qsizetype skipped = -1; skipped < lines.size(); ++skipped) {
        QStringList used = lines;
        // Round -1 leaves nothing out. Round 14 drops the "Log: Success" line, so the last
        // Critical line no longer stands behind a closing line.
        if (skipped >= 0)
            used.removeAt(skipped);
        // Both ends are included: at cut 0 the first watch gets none of the lines, at used.size()
        // the second gets none.
        for (qsizetype cut = 0; cut <= used.size(); ++cut) {
            SCOPED_TRACE(QStringLiteral("without %1, cut at %2").arg(skipped).arg(cut).toStdString());
            const CompilerStops whole = eachLineOf(used.join('\n'));
            CompilerStops first = eachLineOf(used.mid(0, cut).join('\n'));
            first.addLater(eachLineOf(used.mid(cut).join('\n')));
            // The same lines can give different texts for different ends, so each pair is compared
            // for an unknown status, for 0, for 3 and for a crash with number 0.
            for (const CompilerExit& exit :
                 {CompilerExit{}, exited(0), exited(3), CompilerExit{true, true, 0}})
                ASSERT_EQ(first.text(exit, "/ut/System"), whole.text(exit, "/ut/System"));
        }
    }
}

// A console's many lines at once, as the compile job hands them over, give what each line alone gives.
TEST(CompilerStops, LinesAtOnceAsEachAlone) {
    for (qsizetype skipped = -1; skipped < StopLines.size(); ++skipped) {
        QStringList used = StopLines;
        if (skipped >= 0)
            used.removeAt(skipped);
        // Each start drops the lines before it, so that a later line gets its turn as the first
        // one that matters. The text holds at least one line, as the bound excludes used.size().
        for (qsizetype first = 0; first < used.size(); ++first) {
            SCOPED_TRACE(QStringLiteral("without %1, from %2").arg(skipped).arg(first).toStdString());
            const QString text = used.mid(first).join('\n');
            const CompilerStops each = eachLineOf(text);
            CompilerStops atOnce;
            atOnce.addLines(text);
            for (const CompilerExit& exit :
                 {CompilerExit{}, exited(0), exited(3), CompilerExit{true, true, 0}})
                ASSERT_EQ(atOnce.text(exit, "/ut/System"), each.text(exit, "/ut/System"));
        }
    }
}
