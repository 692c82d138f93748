// From a failed run's problem lines to the source: the marks, F8 and Shift+F8, Enter and a
// double-click, the source editor's command, on the real window with the stand-in compiler.
#include "MainWindowFixture.h"
#include "app/ConsoleFeed.h"
#include "app/ConsoleView.h"
#include "app/SourceEditor.h"
#include "platform/EnvironmentGuards.h"
#include "platform/FileSystem.h"
#include "support/DrawnColours.h"
#include "support/RecordingProgramStarter.h"
#include "support/ScriptedChoiceQuestions.h"
#include "support/UnderWine.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

// The game folder on drive C: of a test Wine prefix; blanks, ";" and "%l" in its name.
const QString Game = QStringLiteral("C:\\UT 2004; %l\\");
const QString Mutator = Game + "MyPkg\\Classes\\MyMutator.uc";
// "C:" here is only a placeholder for the drive: the tests pass these lines through on() before
// they use them.
const QString ErrorLine1 = Mutator + "(12) : Error, Bad command or expression";
// Written in other letter case than on disk, as UCC.log writes it
const QString WarningLine =
    "Warning: c:\\ut 2004; %l\\mypkg\\classes\\mymessage.uc(3) : Warning, 'X' : unreferenced local variable";
// The problem lines carry the numbers 12, 3 and 7, so an opened line number tells which problem
// was followed.
const QString ErrorLine2 = Game + "MyPkg\\Classes\\MyMessage.uc(7) : Error, Missing ';'";
// The fixture creates no Gone folder, so this line is a well-formed problem whose file cannot be
// found.
const QString MissingLine = Game + "Gone\\Classes\\Gone.uc(5) : Error, gone";

// A script line of the stand-in compiler that writes the text and a line break.
QByteArray out(const QString& text) {
    return "out " + QString(text).replace("\\", "\\\\").toLocal8Bit() + "\\r\\n\n";
}

// The editor's arguments alike, the file's letter case compared as the platform's file names are.
bool sameArguments(const QStringList& got, const QStringList& expected) {
#ifdef Q_OS_WIN
    // Joined into one string so that a single comparison can ignore letter case.
    return got.join('\n').compare(expected.join('\n'), Qt::CaseInsensitive) == 0;
#else
    // Exact here, so a warning written in lower case must still give the file's name as it is on
    // disk.
    return got == expected;
#endif
}

class ErrorNavigationTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_wine = std::make_unique<WineDrive>();
        ASSERT_TRUE(m_wine->ok());
        m_bin = m_wine->prefix() + "/bin";
        QDir().mkpath(m_bin);
#ifdef Q_OS_WIN
        // The stand-in compiler still finds its DLLs, Qt's and the compiler's runtime, wherever PATH
        // found them.
        m_path.set("PATH",
                   QFile::encodeName(QDir::toNativeSeparators(m_bin) + ";" + qEnvironmentVariable("PATH")));
#else
        // PATH is this one folder, so the editors and viewers found are just those a test puts
        // there.
        m_path.set("PATH", QFile::encodeName(m_bin));
#endif
        for (const char* name : {"MyMutator.uc", "MyMessage.uc"})
            testfiles::writeBytes(gameFolder() + "/MyPkg/Classes/" + name, "class X;\r\n");
        // The game folder's name contains "%l" as well, so filling in the file before the line
        // number would damage the path.
        sourceeditor::setCommand("myeditor --line %l %f");
    }
    // Undone in the reverse order of SetUp: the command, the drive, then the base fixture.
    void TearDown() override {
        sourceeditor::setCommand(QString());
        m_wine.reset();
        MainWindowTest::TearDown();
    }

    // The folder that the Game constant names, as a path on this machine's file system.
    QString gameFolder() const {
        return m_wine->driveC() + "/UT 2004; %l";
    }
    // The file as the editor should get it: native, letter case as on disk.
    QString file(const char* name) const {
        return QDir::toNativeSeparators(gameFolder() + "/MyPkg/Classes/" + name);
    }
    // The text with its "C:\\" on the test's drive.
    QString on(const QString& text) const {
        return m_wine->onDrive(text);
    }

    // Runs "Run default UCC Make" with a compiler writing these lines and failing.
    void runFailing(const QStringList& lines) {
        QByteArray script;
        for (const QString& line : lines)
            script += out(line);
        script += "log Log: Failure - 2 error(s)\n";
        // The compiler must be in place before the click that starts it.
        GameFolderInstall(script);
        control<QLineEdit>("TxtDirectory")->setText(on(Game));
        boxes().reset();
        QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
        ASSERT_TRUE(waitForCompile());
    }
    void runTheUsualFailure() {
        runFailing({"Log: Compiling MyMutator", on(ErrorLine1), on(WarningLine), on(ErrorLine2), "end"});
    }

    void GameFolderInstall(const QByteArray& script) {
        const QString system = gameFolder() + "/System";
        QDir().mkpath(system);
        // QFile::copy does not overwrite, and a test may install a second script in the same
        // folder.
        QFile::remove(system + "/ucc.exe");
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), system + "/ucc.exe"));
        // The script goes beside the program, in the compiler's own folder.
        testfiles::writeBytes(system + "/fakeucc-script.txt", script);
    }

    ConsoleView* console() {
        return control<ConsoleView>("TxtOutput");
    }
    QString selectedLine() {
        return console()->selectedText();
    }
    QString lineText(qsizetype line) {
        return console()->lines().text(line);
    }
    QList<RecordingProgramStarter::Start> starts() const {
        return m_starter.starts();
    }

    // A pointer, because the drive is made only after the base fixture's SetUp and dropped before
    // its TearDown.
    std::unique_ptr<WineDrive> m_wine;
    QString m_bin;
    EnvironmentGuard m_path;
    RecordingProgramStarter m_starter;
    ScriptedChoiceQuestions m_questions;
};

TEST_F(ErrorNavigationTest, ProblemLinesAreMarkedByTheirSeverity) {
    shownWindow();
    runTheUsualFailure();
    const QList<std::optional<Problem::Severity>> expected = {std::nullopt, Problem::Severity::Error,
                                                              Problem::Severity::Warning,
                                                              Problem::Severity::Error, std::nullopt};
    console()->setCaret({4, 0}); // no selection over the lines
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(lineText(i).toStdString());
        EXPECT_EQ(console()->lines().severity(i), expected.at(i));
        const QColor colour = expected.at(i) ? ConsoleView::colourOf(*expected.at(i), console()->palette())
                                             : console()->palette().color(QPalette::Text);
        // The set must hold exactly one colour, so the whole line is drawn in it and not just a
        // part.
        EXPECT_EQ(drawnColours(*console(), i), QSet<QRgb>{colour.rgb()});
    }
}

TEST_F(ErrorNavigationTest, AFailedRunSelectsTheFirstErrorThenF8GoesRound) {
    shownWindow();
    runTheUsualFailure();
    EXPECT_FALSE(boxes().shown().isEmpty()) << "the summary came first";
    EXPECT_EQ(selectedLine(), on(ErrorLine1));
    EXPECT_TRUE(console()->viewport()->rect().intersects(console()->rectOf(console()->caret())));
    EXPECT_TRUE(starts().isEmpty()) << "the editor is not opened by itself";

    const struct {
        Qt::KeyboardModifiers modifiers;
        QString line;
        const char* file;
        const char* lineNumber;
    } steps[] = {
        {Qt::NoModifier, on(WarningLine), "MyMessage.uc", "3"},
        {Qt::NoModifier, on(ErrorLine2), "MyMessage.uc", "7"},
        {Qt::NoModifier, on(ErrorLine1), "MyMutator.uc", "12"},
        {Qt::ShiftModifier, on(ErrorLine2), "MyMessage.uc", "7"},
        {Qt::ShiftModifier, on(WarningLine), "MyMessage.uc", "3"},
        {Qt::ShiftModifier, on(ErrorLine1), "MyMutator.uc", "12"},
        {Qt::ShiftModifier, on(ErrorLine2), "MyMessage.uc", "7"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line.toStdString());
        QTest::keyClick(&window(), Qt::Key_F8, step.modifiers);
        EXPECT_EQ(selectedLine(), step.line);
        ASSERT_FALSE(starts().isEmpty());
        EXPECT_EQ(starts().last().program, "myeditor");
        EXPECT_EQ(starts().last().window, platform::StartedWindow::Normal)
            << "the editor's window is its own";
        EXPECT_TRUE(sameArguments(starts().last().arguments, {"--line", step.lineNumber, file(step.file)}))
            << starts().last().arguments.join(' ').toStdString();
    }
    // Seven key presses, seven starts: a step opens its file once, also when it goes round the
    // end.
    EXPECT_EQ(starts().size(), std::size(steps));
    EXPECT_TRUE(boxes().texts().filter("Unable").isEmpty());
}

// The console keeps the last lines of a long run; the problems of those lines still lead to their
// sources, and a problem of the dropped lines is gone with them.
TEST_F(ErrorNavigationTest, ProblemsResolveAfterTheConsoleDroppedOlderLines) {
    shownWindow();
    // As many fillers as the console keeps, so whatever came before them must be dropped.
    const int fillers = ConsoleFeed::MaxLines;
    // The repeat command has the compiler print the fillers itself, instead of a script with one
    // entry for each.
    QByteArray script =
        out(on(ErrorLine1)) + "repeat " + QByteArray::number(fillers) + " Log: Compiling X\\r\\n\n";
    for (const QString& line : {on(WarningLine), on(ErrorLine2), QStringLiteral("end")})
        script += out(line);
    script += "log Log: Failure - 2 error(s)\n";
    GameFolderInstall(script);
    control<QLineEdit>("TxtDirectory")->setText(on(Game));
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());

    // The first error, the fillers and three lines, less the lines kept
    EXPECT_EQ(lineText(0), "[4 earlier lines are not shown: the console keeps the last 200000 lines]");
    EXPECT_EQ(lineText(1), "Log: Compiling X");
    // 1 + 200000 + 1 makes 200002 lines in the view.
    EXPECT_EQ(console()->lines().count(), 1 + ConsoleFeed::MaxLines + 1)
        << "the note, the lines, the empty last one";
    // The warning stands above this error but is passed over: a failed run selects an error.
    EXPECT_EQ(selectedLine(), on(ErrorLine2)) << "the first error still shown";
    // The selected error is the last problem left, so F8 goes round to the warning, now the first
    // one.
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_EQ(selectedLine(), on(WarningLine));
    ASSERT_EQ(starts().size(), 1);
    EXPECT_TRUE(sameArguments(starts().last().arguments, {"--line", "3", file("MyMessage.uc")}))
        << starts().last().arguments.join(' ').toStdString();
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_EQ(selectedLine(), on(ErrorLine2));
    ASSERT_EQ(starts().size(), 2);
    EXPECT_TRUE(sameArguments(starts().last().arguments, {"--line", "7", file("MyMessage.uc")}))
        << starts().last().arguments.join(' ').toStdString();
}

#ifndef Q_OS_WIN
// The native 64-bit compiler of a community patch in System64, under a user "josé": it names the
// problem relative to its own folder, and F8 and Enter open the file there.
TEST_F(ErrorNavigationTest, AProblemRelativeToTheCompilersOwnFolderOpensItsFile) {
    // The bytes are the UTF-8 form of é, so the path to the game holds a letter outside ASCII.
    const QString game = realPath(QString::fromUtf8("jos\xc3\xa9/ut2004"));
    const QString source = game + "/MyPkg/Classes/MyActor.uc";
    testfiles::writeBytes(source, "class MyActor;\r\n");
    testfiles::writeBytes(game + "/System/UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
    // Taken from System64, ".." is the game folder, so the line means MyPkg/Classes/MyActor.uc
    // below it.
    const QString line = "..\\MyPkg\\Classes\\MyActor.uc(5) : Error, Bad expression";
    const QString system64 = game + "/System64";
    QDir().mkpath(system64);
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), system64 + "/ucc-bin"));
    testfiles::writeBytes(system64 + "/fakeucc-script.txt",
                          "out Log: Compiling MyPkg\\r\\n\n" + out(line) + "log Log: Failure - 1 error(s)\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game);
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_EQ(lineText(1), line);
    EXPECT_EQ(selectedLine(), line);

    // With a single problem F8 goes round to the same line and opens it again.
    QTest::keyClick(&window(), Qt::Key_F8);
    ASSERT_EQ(starts().size(), 1);
    // Compared exactly: the editor gets the full path, with the ".." resolved and the backslashes
    // turned.
    EXPECT_EQ(starts().last().arguments, QStringList({"--line", "5", source}));
    QTest::keyClick(console(), Qt::Key_Return);
    ASSERT_EQ(starts().size(), 2);
    EXPECT_EQ(starts().last().arguments, QStringList({"--line", "5", source}));
    EXPECT_TRUE(boxes().texts().filter("Unable").isEmpty());
}
#endif

TEST_F(ErrorNavigationTest, SourcesKeptElsewhereAreCompiledThroughALinkAndF8OpensTheUsersFile) {
    if (runsUnderWine())
        GTEST_SKIP() << "Wine makes no directory junctions, and Windows links the sources with one";
    // Outside the game folder, so the compiler can reach the sources only through a link.
    const QString sources = realPath("src/Elsewhere");
    testfiles::writeBytes(sources + "/Classes/Far.uc", "class Far;\r\n");
    const QString link = gameFolder() + "/Elsewhere";
    // The path is relative to the System folder, so the cat succeeds only while the link exists.
    // The error names far.uc in lower case although the file is Far.uc.
    GameFolderInstall("cat ../Elsewhere/Classes/Far.uc\n" +
                      out(on(Game + "Elsewhere\\Classes\\far.uc(4) : Error, Far off")) +
                      "log Log: Failure - 1 error(s)\n");
    shownWindow();
    ASSERT_TRUE(dropFiles(&window(), {sources + "/Classes/Far.uc"}));
    control<QLineEdit>("TxtDirectory")->setText(on(Game));
    boxes().reset();
    // Compiling the dropped file asks first; the answer has to be waiting before the click.
    boxes().answerNext(platform::MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    // The link named as the game's drive leads there
    const QStringList lines = console()->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(
        lines[0].startsWith("Sources of Elsewhere.u: " + QDir::toNativeSeparators(sources) + " (linked as "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QDir::toNativeSeparators("/UT 2004; %l/Elsewhere for this compile)")));
    EXPECT_EQ(lines[1], "class Far;") << "the compiler read the user's file through the link";
    // Both checks are needed: exists() follows a link and is false for one whose target is gone,
    // while isSymLink() still sees it.
    EXPECT_FALSE(QFileInfo(link).isSymLink() || QFileInfo::exists(link)) << "the link is gone";
    QTest::keyClick(&window(), Qt::Key_F8);
    ASSERT_EQ(starts().size(), 1);
    // The compiler named the file by way of the link, but the editor gets it in the user's own
    // folder, which is still there after the link is removed.
    EXPECT_EQ(starts().last().arguments,
              QStringList({"--line", "4", QDir::toNativeSeparators(sources + "/Classes/Far.uc")}));
}

#ifndef Q_OS_WIN
// A mod author's own link to the dropped sources is compiled through as it is: no word of a link
// made for this compile, and the link stays.
TEST_F(ErrorNavigationTest, TheUsersOwnLinkToTheDroppedSourcesStays) {
    const QString sources = realPath("src/Elsewhere");
    testfiles::writeBytes(sources + "/Classes/Far.uc", "class Far;\r\n");
    const QString link = gameFolder() + "/Elsewhere";
    // Made before the run under the package's name, in the very place where a link for the compile
    // would go.
    ASSERT_TRUE(QFile::link(sources, link));
    GameFolderInstall("cat ../Elsewhere/Classes/Far.uc\n" +
                      out(on(Game + "Elsewhere\\Classes\\far.uc(4) : Error, Far off")) +
                      "log Log: Failure - 1 error(s)\n");
    shownWindow();
    ASSERT_TRUE(dropFiles(&window(), {sources + "/Classes/Far.uc"}));
    control<QLineEdit>("TxtDirectory")->setText(on(Game));
    boxes().reset();
    boxes().answerNext(platform::MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    const QStringList lines = console()->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 1);
    // The source text comes first, so no "Sources of" line was printed ahead of it.
    EXPECT_EQ(lines[0], "class Far;") << "the compiler read the user's file through the user's link";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sources) << "the link stays";
    QTest::keyClick(&window(), Qt::Key_F8);
    ASSERT_EQ(starts().size(), 1);
    // Also through the user's own link the editor is given the file in the folder it was dropped
    // from.
    EXPECT_EQ(starts().last().arguments,
              QStringList({"--line", "4", QDir::toNativeSeparators(sources + "/Classes/Far.uc")}));
}
#endif

TEST_F(ErrorNavigationTest, TheMenuItemsNeedProblemsInTheConsole) {
    shownWindow();
    auto* next = control<QAction>("mnuNextError");
    auto* previous = control<QAction>("mnuPreviousError");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(previous->isEnabled());
    // The run fails but prints no problem line, so there is nothing to step through.
    runFailing({"Log: nothing wrong here", "end"});
    EXPECT_FALSE(next->isEnabled());
    // The key must do nothing while the menu item is disabled.
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_TRUE(starts().isEmpty());
    // A second run in the same window: the items have to follow the new console content.
    runTheUsualFailure();
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
}

TEST_F(ErrorNavigationTest, EnterAndADoubleClickOnAProblemLineOpenIt) {
    shownWindow();
    runTheUsualFailure();
    console()->setCaret({2, 0});
    QTest::keyClick(console(), Qt::Key_Return);
    ASSERT_EQ(starts().size(), 1);
    EXPECT_TRUE(sameArguments(starts().last().arguments, {"--line", "3", file("MyMessage.uc")}));
    // Enter selects the whole line as well, as F8 does.
    EXPECT_EQ(selectedLine(), on(WarningLine));

    // The caret rectangle at column 0 marks the left edge of the text; 4 pixels to the right puts
    // the click on the line's first characters.
    const QPoint onLine = console()->rectOf({3, 0}).center() + QPoint(4, 0);
    QTest::mouseDClick(console()->viewport(), Qt::LeftButton, {}, onLine);
    ASSERT_EQ(starts().size(), 2);
    EXPECT_TRUE(sameArguments(starts().last().arguments, {"--line", "7", file("MyMessage.uc")}))
        << starts().last().arguments.join(' ').toStdString();
    EXPECT_EQ(selectedLine(), on(ErrorLine2));

    // On any other line Enter is a line break as before
    const qsizetype lines = console()->lines().count();
    console()->setCaret({0, console()->lines().length(0)});
    QTest::keyClick(console(), Qt::Key_Return);
    EXPECT_EQ(console()->lines().count(), lines + 1);
    EXPECT_EQ(starts().size(), 2);
}

TEST_F(ErrorNavigationTest, TheEditorsCommandLineGetsTheFileAsOneArgument) {
    shownWindow();
    runTheUsualFailure();
    const QString mutator = file("MyMutator.uc");
    // The placeholders are filled in inside a word too: "%f:%l" becomes the path followed by
    // ":12". Quotes hold a word with blanks together and are dropped. The path has blanks, ";" and
    // "%l" in it and must still arrive as one argument.
    const struct {
        const char* command;
        QString program;
        QStringList arguments;
    } cases[] = {
        {"myeditor --line %l %f", "myeditor", {"--line", "12", mutator}},
        {"code -g %f:%l", "code", {"-g", mutator + ":12"}},
        {"notepad++ -n%l %f", "notepad++", {"-n12", mutator}},
        {"\"/opt/my editor/ed\" \"+%l\" %f", "/opt/my editor/ed", {"+12", mutator}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Takes effect at the next Enter, in the same window and without another run.
        sourceeditor::setCommand(c.command);
        QTest::keyClick(console(), Qt::Key_Return);
        ASSERT_FALSE(starts().isEmpty());
        EXPECT_EQ(starts().last().program, c.program);
        EXPECT_EQ(starts().last().arguments, c.arguments);
    }
    EXPECT_EQ(starts().size(), std::size(cases));
}

TEST_F(ErrorNavigationTest, AMissingFileOrAnEditorThatDoesNotStartIsReported) {
    shownWindow();
    runFailing({on(ErrorLine1), on(MissingLine)});
    QTest::keyClick(&window(), Qt::Key_F8);
    // The problem is selected even though its file cannot be opened.
    EXPECT_EQ(selectedLine(), on(MissingLine));
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_EQ(boxes().texts().last(),
              "Unable to find " + platform::nativePath(on(Game) + "Gone\\Classes\\Gone.uc"));
    // The path must hold no separator of the other platform: no backslash where "/" is used, and
    // the reverse on Windows.
    EXPECT_FALSE(boxes().texts().last().contains(QDir::separator() == '/' ? '\\' : '/')) << "native";

    m_starter.failStarts();
    // Goes round from the missing file to the first error. Its file exists, so this time the start
    // itself is attempted, recorded and reported as failed.
    QTest::keyClick(&window(), Qt::Key_F8);
    ASSERT_EQ(starts().size(), 1);
    EXPECT_EQ(boxes().texts().last(), "Unable to start myeditor to show " + file("MyMutator.uc"));
}

TEST_F(ErrorNavigationTest, WithoutAnEditorTheLogViewersProgramShowsTheFile) {
#ifdef Q_OS_WIN
    const QString viewer = QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE");
    if (!QFileInfo::exists(viewer))
        GTEST_SKIP() << "no Notepad";
#else
    // Placed in the only folder on PATH, so the search finds this one and not the system's.
    const QString viewer = m_bin + "/xdg-open";
    testfiles::writeBytes(viewer, "#!/bin/sh\n");
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    sourceeditor::setCommand(QString());
    shownWindow();
    runTheUsualFailure();
    QTest::keyClick(console(), Qt::Key_Return);
    ASSERT_EQ(starts().size(), 1);
    EXPECT_EQ(starts().first().program, viewer);
    // The file alone, without the line number: this program is not started through an editor
    // command that could place it.
    EXPECT_EQ(starts().first().arguments, QStringList({file("MyMutator.uc")}));

    // The desktop knows no program for the file: the box says so, and where to choose an editor
    const QString remedy =
        "Choose your source editor in Actions > Source Editor... to open problems at their line.";
    ASSERT_TRUE(starts().first().failed);
    // Calls the function the window passed along with the start, as if the viewer had started and
    // then ended with an error. That gives "Unable to open", while a program that never starts
    // gives "Unable to start" below.
    starts().first().failed("exited with status 4");
    EXPECT_EQ(boxes().texts().last(),
              "Unable to open " + file("MyMutator.uc") + ": " + viewer + " exited with status 4.\n" + remedy);
    EXPECT_EQ(boxes().shown().last().icon, platform::MessageIcon::Critical);
    m_starter.failStarts();
    QTest::keyClick(console(), Qt::Key_Return);
    EXPECT_EQ(boxes().texts().last(),
              "Unable to start " + viewer + " to show " + file("MyMutator.uc") + "\n" + remedy);
    // The advice above names this menu item, so its text without the mnemonic mark has to match.
    EXPECT_EQ(control<QAction>("mnuSourceEditor")->text().remove('&'), "Source Editor...");
}

TEST_F(ErrorNavigationTest, TheSourceEditorIsChosenFromTheEditorsOnPathAndKeptInThePreferences) {
#ifdef Q_OS_WIN
    // Found through PATHEXT, as VS Code's code.cmd is.
    for (const char* program : {"kate.bat", "code.cmd"})
        testfiles::writeBytes(m_bin + "/" + program, "@echo off\r\n");
#else
    // Only executable files count as programs on a Unix PATH, hence the permissions.
    for (const char* program : {"kate", "code"}) {
        testfiles::writeBytes(m_bin + "/" + program, "#!/bin/sh\n");
        QFile::setPermissions(m_bin + "/" + program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
#endif
    sourceeditor::setCommand(QString());
    window();
    // Kept to show at the end that none of the choices touched this file.
    const QByteArray settings = settingsBytes();
    // Opens the preferences anew at each call, so a value read here was really stored by the
    // window. A missing key gives an invalid value.
    auto stored = [] {
        return QSettings(platform::configFolder() + "/brevlon.conf", QSettings::IniFormat)
            .value("editor/command");
    };
    auto* item = control<QAction>("mnuSourceEditor");

    m_questions.answerNext("kate --line %l %f");
    item->trigger();
    ASSERT_EQ(m_questions.asked().size(), 1);
    const platform::ChoiceQuestion& first = m_questions.asked().first();
    EXPECT_EQ(first.caption, "Source Editor");
    // Both programs are offered, code first although kate was created first, each with its own way
    // of taking a file and a line.
    EXPECT_EQ(first.choices, QStringList({"code -g %f:%l", "kate --line %l %f"}));
    // With no command set, the question proposes the first choice.
    EXPECT_EQ(first.text, "code -g %f:%l");
    EXPECT_EQ(stored().toString(), "kate --line %l %f");

    // A cancelled question leaves the stored command as it was; the text offered was that command,
    // not the first choice.
    m_questions.cancelNext();
    item->trigger();
    EXPECT_EQ(m_questions.asked().last().text, "kate --line %l %f");
    EXPECT_EQ(stored().toString(), "kate --line %l %f");

    // An answer of blanks only clears the choice: the key is removed, not stored as an empty
    // command.
    m_questions.answerNext("  ");
    item->trigger();
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(settingsBytes(), settings) << "never in the settings file";
}

} // namespace
