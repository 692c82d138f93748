// The demo installation from click to summary: the real main window compiles the demo package with
// the demo compiler, laid out from the repository's demo folder.
#include "app/ConsoleView.h"
#include "app/MainWindow.h"
#include "app/SettingsFile.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "support/EnvironmentGuard.h"
#include "support/RecordingProgramStarter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const kCoreHeading = "----------------------------Core - Release----------------------------";
const char* const kLastStockHeading =
    "--------------------------UTV2004s - Release--------------------------";
const char* const kMyPkgHeading = "---------------------------MyPkg - Release----------------------------";

// Built from the path this source had when it was compiled, so the checkout must still be there
// when the test runs.
QString demoTemplate() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../demo");
}

// Copies the files of a folder tree; dot files (the repository's attributes) stay behind.
void copyTree(const QString& from, const QString& to) {
    // QDir::Files without QDir::Hidden is what leaves the dot files out. Only files are visited,
    // so an empty folder is not recreated.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source folder is kept: from/System/UT2004.ini becomes
        // to/System/UT2004.ini.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // QFile::copy creates no folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so the target tree must be a fresh one.
        ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(target);
    }
}

// Splits at CR LF only. A line ended by a bare LF stays joined to the next one and then fails an
// exact comparison with a single line.
QStringList crlfSplit(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes).split(QStringLiteral("\r\n"));
}

class DemoFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::current().reset();
        // The demo compiler without the pauses that let a user watch it
        m_fast = std::make_unique<EnvironmentGuard>("FAKEUCC_FAST", "1");
        ASSERT_TRUE(m_root.isValid());
        // Checked before the copy, so a missing demo folder fails here and not later as an empty
        // game.
        ASSERT_TRUE(QFileInfo(demoTemplate() + QStringLiteral("/System/UT2004.ini")).isFile());
        m_game = m_root.path() + QStringLiteral("/UT2004");
        copyTree(demoTemplate(), m_game);
        const QString compiler = systemFile(QStringLiteral("ucc.exe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), compiler));
        // Without the execute permission the copy could not be started on Unix.
        QFile(compiler).setPermissions(QFile(compiler).permissions() | QFileDevice::ExeOwner);

        // A named variable, because the list below takes constData() and the bytes must live until
        // the file is written.
        const QByteArray directory = (m_game + QLatin1Char('\\')).toLocal8Bit();
        testfiles::writeBytes(platform::nativePath(settingsfile::path()),
                              testfiles::crlfLines({"***UCC configuration file by Vantorbellix***", "MyPkg.u",
                                                    directory.constData(), "", "UCC.log"}));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        // The tests send real mouse and key events, so the window has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Runs even when an assertion ended SetUp early, so the window may not exist yet.
    void TearDown() override {
        if (m_window)
            m_window->close();
        m_fast.reset();
    }

    QString systemFile(const QString& name) const { return m_game + QStringLiteral("/System/") + name; }

    // Matches the object name and the type together: a renamed control and one of another class
    // both give null. The expectation records the failure but does not stop the test.
    template <typename T> T* control(const char* name) {
        T* widget = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Clicks "Compile File" and answers Yes; returns the console text the run left.
    QString compile() {
        ScriptedMessageBoxes::current().reset();
        // Queued before the click, since the click is what brings up the question.
        ScriptedMessageBoxes::current().answerNext(platform::MessageAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
        // Keeps the event loop turning until the run ends, for at most 60 seconds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->compileRunning(); }, 60000));
        return control<ConsoleView>("TxtOutput")->toPlainText();
    }

    QStringList boxTexts() const { return ScriptedMessageBoxes::current().texts(); }

    // Members are destroyed in reverse order, so the window is gone before the temporary folder is
    // removed.
    QTemporaryDir m_root;
    QString m_game;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<EnvironmentGuard> m_fast;
};

TEST_F(DemoFlow, CompilesTheDemoPackageThenSkipsItOnceBuilt) {
    const QByteArray gameConfig = testfiles::readBytes(systemFile(QStringLiteral("UT2004.ini")));
    // With a package already there, the first run could be skipped like the second.
    ASSERT_FALSE(QFileInfo::exists(systemFile(QStringLiteral("MyPkg.u"))));

    const QString firstRun = compile();
    EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("Are you sure you want to compile?"),
                                       QStringLiteral("Compiling was successful! Warnings: 1, Errors: 0")}));
    const qsizetype core = firstRun.indexOf(QLatin1String(kCoreHeading));
    const qsizetype lastStock = firstRun.indexOf(QLatin1String(kLastStockHeading));
    const qsizetype myPkg = firstRun.indexOf(QLatin1String(kMyPkgHeading));
    // indexOf gives -1 for a missing heading; with core at 0 or above and each position larger
    // than the last, all three must be present.
    EXPECT_TRUE(core >= 0 && core < lastStock && lastStock < myPkg) << qPrintable(firstRun);
    // The configuration also holds ";EditPackages=MyPkg": a commented entry builds nothing.
    EXPECT_EQ(firstRun.count(QLatin1String(kMyPkgHeading)), 1);
    // Several headings but one analysis: the stock packages are passed over and MyPkg alone is
    // compiled.
    EXPECT_EQ(firstRun.count(QLatin1String("Analyzing...")), 1);
    EXPECT_TRUE(firstRun.contains(
        QLatin1String("MyMutator.uc(11) : Warning, 'Spare' : unreferenced local variable")));
    EXPECT_TRUE(firstRun.contains(QLatin1String("Success - 0 error(s), 1 warning(s)")));

    const QStringList generated = crlfSplit(testfiles::readBytes(systemFile(QStringLiteral("brevlon.ini"))));
    // Compares whole lines, so the commented ";EditPackages=MyPkg" would not satisfy it.
    EXPECT_TRUE(generated.contains(QStringLiteral("EditPackages=MyPkg"))) << qPrintable(generated.join('\n'));
    // The package is added to the generated brevlon.ini; the game's own configuration must stay
    // the same byte for byte.
    EXPECT_EQ(testfiles::readBytes(systemFile(QStringLiteral("UT2004.ini"))), gameConfig);
    const QByteArray package = testfiles::readBytes(systemFile(QStringLiteral("MyPkg.u")));
    EXPECT_FALSE(package.isEmpty());

    auto* keep = control<QCheckBox>("chkDelete");
    QStyleOptionButton option;
    option.initFrom(keep);
    // Aims at the tick square itself, because the middle of a wide check box can lie beyond its
    // label, where a click does nothing.
    const QPoint indicator =
        keep->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, keep).center();
    QTest::mouseClick(keep, Qt::LeftButton, {}, indicator);
    ASSERT_FALSE(keep->isChecked());

    const QString secondRun = compile();
    EXPECT_EQ(boxTexts(),
              QStringList(
                  {QStringLiteral("Are you sure you want to compile?"),
                   QStringLiteral("Compiling was successful! Warnings: 0, Errors: 0"),
                   QStringLiteral("MyPkg.u was not built: the compiler skipped it.\nThe old MyPkg.u was kept "
                                  "(\"Delete If Exists\" is off), so there was nothing to build.")}));
    // A skipped package still gets its heading; what is missing is the analysis and its warning,
    // hence "Warnings: 0" above.
    EXPECT_TRUE(secondRun.contains(QLatin1String(kMyPkgHeading))) << qPrintable(secondRun);
    EXPECT_FALSE(secondRun.contains(QLatin1String("Analyzing"))) << qPrintable(secondRun);
    EXPECT_FALSE(secondRun.contains(QLatin1String("Spare")));
    EXPECT_EQ(testfiles::readBytes(systemFile(QStringLiteral("MyPkg.u"))), package);
}

TEST_F(DemoFlow, AScriptWithTheWordErrorFailsTheCompile) {
    QFile script(m_game + QStringLiteral("/MyPkg/Classes/MyMessage.uc"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("// an error the demo compiler reports\r\n");
    script.close();

    const QString console = compile();
    const QString failure = QStringLiteral(" Failure - 1 error(s), 0 warning(s)");
    EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("Are you sure you want to compile?"), failure}));
    EXPECT_TRUE(console.contains(QLatin1String("MyMessage.uc(23) : Error, Unexpected 'error'")))
        << qPrintable(console);
    EXPECT_TRUE(console.contains(QLatin1String("Compile aborted due to errors.")));
    EXPECT_TRUE(control<ConsoleView>("TxtOutput")
                    ->selectedText()
                    .endsWith(QLatin1String("MyMessage.uc(23) : Error, Unexpected 'error'")))
        << "the error line is selected";
    EXPECT_FALSE(QFileInfo::exists(systemFile(QStringLiteral("MyPkg.u"))));

    // Cleared so that the list holds just the box the button brings back, with the same text as
    // the failure summary.
    ScriptedMessageBoxes::current().reset();
    QTest::mouseClick(control<QPushButton>("cmdLastError"), Qt::LeftButton);
    EXPECT_EQ(boxTexts(), QStringList({failure}));
}

} // namespace

// Run (F5) in the demo: the package compiled, then the demo game, whose script warning in the demo
// mutator is marked and leads to ModifyPlayer; the game's own Engine's stays a plain line.
TEST_F(DemoFlow, RunCompilesThenPlaysTheDemoGame) {
    // The first candidate for this machine, with its backslashes turned into slashes so it can be
    // used as a path under the game folder.
    const QString program =
        m_game + QLatin1Char('/') +
        platform::gameProgramCandidates(platform::GameTitle::UT2004, platform::runningMachine())
            .first()
            .replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(program).completeBaseName() != QLatin1String("UT2004"))
        GTEST_SKIP() << "the demo game's script is named for System/UT2004";
    QDir().mkpath(QFileInfo(program).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), program));
    RecordingProgramStarter starter;
    // No answer is queued: F5 must go through without asking anything, as the empty list below
    // confirms.
    ScriptedMessageBoxes::current().reset();
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !m_window->compileRunning() && !m_window->gameRunning(); }, 60000));
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join('\n'));
    EXPECT_TRUE(QFileInfo::exists(systemFile(QStringLiteral("MyPkg.u"))));
    ConsoleView* console = control<ConsoleView>("TxtOutput");
    const QString warning = QStringLiteral("Warning: MyMutator DM-Rankin.MyMutator0 (Function "
                                           "MyPkg.MyMutator.ModifyPlayer:0021) Accessed None 'Controller'");
    // Counts whole lines equal to the warning, so the summary line that quotes part of it is not
    // included.
    EXPECT_EQ(console->toPlainText().split('\n').count(warning), 251);
    EXPECT_TRUE(console->toPlainText().endsWith(
        QStringLiteral("251 x Accessed None 'Controller' in MyPkg.MyMutator.ModifyPlayer:0021\n"
                       "  1 x Accessed None 'Copy' in Engine.Pickup.SpawnCopy:0048")));
    // From the top of the console, F8 must stop first at the mutator's warning.
    console->setCaret({0, 0});
    QTest::keyClick(m_window.get(), Qt::Key_F8);
    EXPECT_EQ(console->lines().text(console->caret().line), warning);
    ASSERT_EQ(starter.starts().size(), 1) << "the file opens in the viewer without an editor set";
    EXPECT_EQ(QFileInfo(starter.starts().first().arguments.last()).fileName(),
              QStringLiteral("MyMutator.uc"));
}
