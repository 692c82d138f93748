#include "compile/Problems.h"
#include "platform/EnvironmentGuards.h"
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
    void SetUp() override {
        ASSERT_TRUE(wine.ok());
        ASSERT_TRUE(QFile::link("/", wine.prefix() + "/dosdevices/z:"));
        testfiles::writeBytes(source(), "class MyMutator extends Mutator;\r\n");
    }

    // The real file behind C:\UT2004\MyPkg\Classes\MyMutator.uc.
    QString source() const { return wine.driveC() + "/UT2004/MyPkg/Classes/MyMutator.uc"; }
    QString systemFolder() const { return wine.driveC() + "/UT2004/System"; }
    // The line with its "C:\\" on the test's drive.
    QString line(const char* text) const { return wine.onDrive(QString::fromLatin1(text)); }

    WineDrive wine;
};

#ifdef Q_OS_WIN
const Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
const Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

// The file a parsed path names, compared through the links of the Wine prefix.
QString realFile(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

TEST_F(ProblemLines, GiveFileLineSeverityAndText) {
    QDir().mkpath(systemFolder());
#ifndef Q_OS_WIN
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
        const std::optional<Problem> problem = parseProblemLine(c.line, systemFolder());
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(QString::compare(realFile(problem->file), realFile(source()), FileNameCase), 0)
            << realFile(problem->file).toStdString();
        EXPECT_TRUE(QDir::fromNativeSeparators(problem->file)
                        .endsWith("UT2004/MyPkg/Classes/MyMutator.uc", FileNameCase))
            << problem->file.toStdString();
        EXPECT_EQ(problem->line, c.lineNumber);
        EXPECT_EQ(problem->severity, c.severity);
        EXPECT_EQ(problem->text.toStdString(), c.text.toStdString());
        EXPECT_EQ(problemSeverity(c.line), c.severity);
    }
}

TEST_F(ProblemLines, KeepTheWrittenPathOfAMissingFile) {
    const std::optional<Problem> problem =
        parseProblemLine(line("C:\\UT2004\\Gone\\Classes\\Gone.uc(1) : Error, e"), systemFolder());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->pathText, line("C:\\UT2004\\Gone\\Classes\\Gone.uc"));
    EXPECT_FALSE(QFileInfo::exists(problem->file));
    EXPECT_TRUE(problem->file.contains("Gone.uc")) << problem->file.toStdString();
}

TEST_F(ProblemLines, OtherLinesAreNoProblems) {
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
        EXPECT_FALSE(problemSeverity(QString(line)).has_value());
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
    ASSERT_EQ(consoleProblems.problems().size(), 2);
    EXPECT_EQ(consoleProblems.problemOn(console.at(1)), consoleProblems.problems().at(1));
    EXPECT_FALSE(consoleProblems.problemOn(console.at(3)).has_value());
    EXPECT_FALSE(consoleProblems.problemOn(line("C:\\UT2004\\B.uc(1) : Error, never printed")).has_value());
    const QList<Problem> problems = collectProblems(log, consoleProblems.problems(), systemFolder());
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems.at(0).text, "b");
    EXPECT_EQ(problems.at(1).text, "a");
    EXPECT_EQ(problems.at(2).text, "c");
    EXPECT_EQ(gnuProblemLine(problems.at(0)), problems.at(0).file + ":2: error: b");
    EXPECT_EQ(gnuProblemLine(problems.at(1)), problems.at(1).file + ":1: warning: a");
}

} // namespace
