// Run (F5) on the real window: the compile of what changed, the stand-in game or server after it, its
// output in the console with the script warnings marked, F8 and Enter to their functions, Stop,
// Run as Dedicated Server and Run Settings.
#include "../compile/GameFolder.h"
#include "../compile/StandInGame.h"
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"
#include "app/SourceEditor.h"
#include "platform/Preferences.h"
#include "support/RecordingProgramStarter.h"
#include "support/ScriptedChoiceQuestions.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The URL is one argument made of the map and two options, each after a question mark. SetUp
// stores it as the run URL, and the tests look for it whole in the recorded runs.
const QString Url = QStringLiteral("DM-Rankin?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator");
const QByteArray GameIni = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
// One program serves as compiler and as dedicated server, so the script has a part for each. The
// doubled backslashes leave the escapes as text in the script, while the plain \n ends a script
// line.
const QByteArray CompilesMyPkg = "when make\nout Compiling MyPkg\\r\\n\nbuild MyPkg.u\n"
                                 "log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n"
                                 "when server\nout the server\\n\n";
#ifdef Q_OS_WIN
const QString CompilerName = QStringLiteral("ucc.exe");
#else
const QString CompilerName = QStringLiteral("ucc-bin");
#endif

// Sets the scene for a run: a game folder with the sources of MyPkg, an editor command and a
// stored URL. Each test then installs the compiler and game scripts it needs, calls gameWindow()
// and presses F5, and reads the result from the console, the boxes and the recorded starts.
class RunWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.write("UT2004.ini", GameIni);
        testfiles::writeBytes(sources() + "/Classes/MyMutator.uc", standin::MyMutatorSource);
        testfiles::writeBytes(sources() + "/Classes/MyController.uc", standin::MyControllerSource);
        // The tests rely on this form: the editor gets "--line", the line number and the path as
        // three separate arguments, in that order.
        sourceeditor::setCommand("myeditor --line %l %f");
        QString message;
        // Ends the set-up with the reason if the URL is refused, since the recorded runs are
        // compared with it.
        ASSERT_TRUE(platform::setRunUrl(Url, &message)) << message.toStdString();
    }
    void TearDown() override {
        sourceeditor::setCommand(QString());
        MainWindowTest::TearDown();
    }

    QString sources() const { return game.rootPath() + "/UT2004/MyPkg"; }
    // Native separators, because the path is compared as text with the argument that the editor
    // receives.
    QString file(const char* name) const { return QDir::toNativeSeparators(sources() + "/Classes/" + name); }
    // The window pointed at the game and its package.
    MainWindow& gameWindow() {
        MainWindow& w = shownWindow();
        control<QLineEdit>("TxtDirectory")->setText(game.directory());
        control<QLineEdit>("TxtCustomU")->setText("MyPkg.u");
        return w;
    }
    // Keeps the path of the installed program, because the stop test looks for process files in
    // the same folder.
    void installGame(const QByteArray& script) { program = game.installGame(script); }
    // Presses F5 and waits until the compile and the game it starts have ended.
    bool runToItsEnd() {
        // The wait ends at the first moment when neither flag is set. It therefore relies on the
        // window leaving no gap between the end of the compile and the start of the game that the
        // event loop could see.
        QTest::keyClick(&window(), Qt::Key_F5);
        return QTest::qWaitFor([this] { return !window().compileRunning() && !window().gameRunning(); },
                               60000);
    }
    ConsoleView* console() { return control<ConsoleView>("TxtOutput"); }
    QStringList consoleLines() { return console()->toPlainText().split('\n'); }
    // The console's first line that is the text, or -1.
    qsizetype lineOf(const QString& text) {
        // Compares whole lines, so a warning with a prefix is not found by its bare message. For a
        // repeated line the result is its first occurrence.
        const ConsoleLines& lines = console()->lines();
        for (qsizetype line = 0; line < lines.count(); ++line) {
            if (lines.text(line) == text)
                return line;
        }
        return -1;
    }
    QString caretLine() { return console()->lines().text(console()->caret().line); }
    void caretToLine(qsizetype line) { console()->setCaret({line, 0}); }
    // Gives an empty list when no program was started, so that the comparison fails instead of
    // last() being called on an empty list.
    QStringList lastEditorArguments() const {
        return m_starter.starts().isEmpty() ? QStringList() : m_starter.starts().last().arguments;
    }

    // As members these exist before SetUp runs and until after TearDown, so they cover the whole
    // life of the window in a test.
    GameFolder game;
    QString program; // the stand-in game's
    RecordingProgramStarter m_starter;
    ScriptedChoiceQuestions m_questions;
};

TEST_F(RunWindow, F5CompilesWhatChangedThenRunsTheGameWithItsWarningsMarked) {
    game.installCompiler(CompilesMyPkg, CompilerName);
    installGame(standin::gameScript());
    gameWindow();
    ASSERT_TRUE(runToItsEnd());
    const QStringList runs = game.recordedRuns();
    // The compile has to come first and the game second. The game gets the URL as its one
    // argument, shown by the single pair of brackets in the record.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs.first().startsWith("[make]"));
    EXPECT_EQ(runs.last(), "[" + Url + "]");
    EXPECT_TRUE(boxes().shown().isEmpty()) << "no question, and no success box before the game";

    const QStringList lines = consoleLines();
    // All the repeats stay in the console; it is the summary at the end that folds them into one
    // line with "1001 x".
    EXPECT_EQ(lines.count("Warning: " + QString::fromLatin1(standin::ModifyPlayer)), 1001);
    EXPECT_FALSE(lines.contains("Compiling MyPkg")) << "the game's output replaced the compile's";
    const qsizetype modifyPlayer = lineOf("Warning: " + QString::fromLatin1(standin::ModifyPlayer));
    const qsizetype spawnCopy = lineOf("Warning: " + QString::fromLatin1(standin::SpawnCopy));
    const QString beginState = QString::fromLatin1(standin::BeginState);
#ifdef Q_OS_WIN
    // Printed and logged: Windows keeps no order between the two, and either copy may be the one shown
    const qsizetype beginStateLine = qMax(lineOf(beginState), lineOf("Warning: " + beginState));
#else
    const qsizetype beginStateLine = lineOf(beginState);
#endif
    ASSERT_TRUE(modifyPlayer >= 0 && spawnCopy >= 0 && beginStateLine >= 0);
    // The mark depends on the sources: MyPkg has them in this folder, so its warning is marked.
    // The one from Engine has none, gets no severity and is passed over by F8 further down.
    EXPECT_EQ(console()->lines().severity(modifyPlayer), Problem::Severity::Warning);
    EXPECT_EQ(console()->lines().severity(spawnCopy), std::nullopt) << "no sources of the game's Engine";
    // The heading and four entries close the output. The most frequent entry comes first, and the
    // counts are padded to the width of 1001 so that they line up.
    EXPECT_EQ(
        lines.mid(lines.size() - 5),
        QStringList({"Script warnings, most frequent first:",
                     "1001 x Accessed None 'PlayerReplicationInfo' in MyPkg.MyMutator.ModifyPlayer:0048",
                     "   4 x Accessed None 'Copy' in Engine.Pickup.SpawnCopy:0048",
                     "   1 x Accessed None 'PlayerReplicationInfo' in "
                     "MyPkg.MyController.Spectating.BeginState:0023",
                     "   1 x Accessed array 'Scores' out of bounds (1/0) in MyPkg.MyMutator.Tick:01F2"}));

    // F8 from the start goes to the first warning, Shift+F8 round to the last, Enter opens a line
    caretToLine(0);
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_EQ(console()->caret().line, modifyPlayer);
    // The warning names a function and an offset, not a source line. The line passed to the editor
    // therefore has to be worked out from the source file.
    EXPECT_EQ(lastEditorArguments(),
              QStringList({"--line", QString::number(standin::ModifyPlayerLine), file("MyMutator.uc")}));
    // The thousand repeats are one stop: the next is the next warning
    QTest::keyClick(&window(), Qt::Key_F8);
    // The next stop is neither a repeat nor the unmarked SpawnCopy line, but the warning from
    // MyController.
    EXPECT_EQ(console()->caret().line, beginStateLine);
    EXPECT_EQ(lastEditorArguments(),
              QStringList({"--line", QString::number(standin::BeginStateLine), file("MyController.uc")}));
    caretToLine(0);
    QTest::keyClick(&window(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(caretLine(), "ScriptWarning: " + QString::fromLatin1(standin::Tick));
    EXPECT_EQ(lastEditorArguments(),
              QStringList({"--line", QString::number(standin::TickLine), file("MyMutator.uc")}));
    caretToLine(beginStateLine);
    // Enter is sent to the console and not to the window as F8 is: it acts on the line that holds
    // the caret.
    QTest::keyClick(console(), Qt::Key_Return);
    EXPECT_EQ(lastEditorArguments(),
              QStringList({"--line", QString::number(standin::BeginStateLine), file("MyController.uc")}));
    EXPECT_TRUE(boxes().shown().isEmpty());
}

TEST_F(RunWindow, F5RunsAnUpToDatePackageWithoutCompiling) {
    game.installCompiler(CompilesMyPkg, CompilerName);
    game.write("MyPkg.u", "built");
    QFile package(game.file("MyPkg.u"));
    // Qt can change a file's time only while the file is open.
    ASSERT_TRUE(package.open(QIODevice::ReadWrite));
    // A minute ahead makes the package clearly newer than the sources that SetUp has just written,
    // even where file times are coarse.
    ASSERT_TRUE(
        package.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    package.close();
    installGame("out playing\\n\n");
    gameWindow();
    ASSERT_TRUE(runToItsEnd());
    // A single record without "[make]" shows that the compiler was not started at all.
    EXPECT_EQ(game.recordedRuns(), QStringList{"[" + Url + "]"});
    EXPECT_TRUE(boxes().shown().isEmpty()) << "no \"is up to date\" box";
    EXPECT_TRUE(consoleLines().contains("playing"));
}

TEST_F(RunWindow, AFailedCompileRunsNoGame) {
    game.installCompiler("when make\nlog Log: Failure - 1 error(s), 0 warning(s)\\r\\n\n", CompilerName);
    installGame("out playing\\n\n");
    gameWindow();
    ASSERT_TRUE(runToItsEnd());
    const QStringList runs = game.recordedRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.first().startsWith("[make]"));
    // The box shows what follows "Log:" in the compiler's line, with its leading space.
    EXPECT_EQ(boxes().texts(), QStringList{" Failure - 1 error(s), 0 warning(s)"}) << "the compile's own box";
}

TEST_F(RunWindow, AGameThatCannotStartSaysWhy) {
    game.installCompiler(CompilesMyPkg, CompilerName);
    // No game is installed here, so the compile succeeds and the run fails when the program is
    // looked for. The same message must also be kept as the last error.
    gameWindow();
    ASSERT_TRUE(runToItsEnd());
    ASSERT_EQ(boxes().texts().size(), 1);
    EXPECT_TRUE(boxes().texts().first().startsWith("No game program found in " + game.directory()))
        << boxes().texts().first().toStdString();
    EXPECT_EQ(window().lastError(), boxes().texts().first());
}

TEST_F(RunWindow, StopEndsTheGameAndWhatItStarted) {
    game.installCompiler(CompilesMyPkg, CompilerName);
    // The sleep keeps the game alive until Stop is pressed. "linger" comes before the output, so
    // it has been carried out once "started" is in the console.
    installGame("linger\nout started\\n\nsleep 30000\n");
    gameWindow();
    QTest::keyClick(&window(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return consoleLines().contains("started"); }, 30000));
    QAction* stop = control<QAction>("mnuStop");
    EXPECT_TRUE(window().gameRunning());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(stop->text(), "S&top Running");
    EXPECT_FALSE(control<QPushButton>("cmdCustomFile")->isEnabled());
    // With Run and Compile File disabled, no second program can be started beside the running
    // game.
    EXPECT_FALSE(control<QAction>("mnuRun")->isEnabled());
    EXPECT_NE(window().cursor().shape(), Qt::BusyCursor) << "a game is no wait";
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window().gameRunning(); }, 10000));
    EXPECT_EQ(consoleLines().last(), "Stopped.");
    EXPECT_EQ(stop->text(), "S&top Compiling");
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(control<QPushButton>("cmdCustomFile")->isEnabled());
#ifdef Q_OS_UNIX
    const QString folder = QFileInfo(program).absolutePath();
    const qint64 child = testfiles::readBytes(folder + "/child.pid").trimmed().toLongLong();
    const qint64 grandchild = testfiles::readBytes(folder + "/grandchild.pid").trimmed().toLongLong();
    // A missing or empty file reads as 0, which names no child process, so the numbers are checked
    // before the processes are looked for.
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(processEnds(child));
    EXPECT_TRUE(processEnds(grandchild));
#endif
}

TEST_F(RunWindow, TheDedicatedServerAndTheUrlOfRunSettingsAreKept) {
    game.installCompiler(CompilesMyPkg, CompilerName);
    installGame("out playing\\n\n");
    gameWindow();
    const QString other = QStringLiteral("DM-Antalus?game=XGame.xDeathMatch?mutator=MyPkg.MyMutator");
    // The answer is queued first, because the question is asked while trigger() is still running.
    m_questions.answerNext(other);
    control<QAction>("mnuRunSettings")->trigger();
    ASSERT_EQ(m_questions.asked().size(), 1);
    EXPECT_EQ(m_questions.asked().first().text, Url);
    EXPECT_TRUE(m_questions.asked().first().choices.contains("DM-Rankin?game=XGame.xDeathMatch"))
        << "the usual URL of UT2004";
    EXPECT_EQ(platform::runUrl(), other);

    QAction* server = control<QAction>("mnuDedicatedServer");
    ASSERT_TRUE(server->isCheckable());
    EXPECT_FALSE(server->isChecked());
    server->trigger();
    // A new window has to read the server choice back from the preferences. The run after it shows
    // that both the choice and the new URL take effect.
    resetWindow();
    gameWindow();
    EXPECT_TRUE(control<QAction>("mnuDedicatedServer")->isChecked()) << "kept for the next start";
    ASSERT_TRUE(runToItsEnd());
    const QStringList runs = game.recordedRuns();
    // The game is installed but not used: the first run is the compile, and the second starts the
    // compiler's program in its server mode with the URL as a further argument.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.last(), "[server] [" + other + "]");
    EXPECT_TRUE(consoleLines().contains("the server"));
}

} // namespace
