// The installations found on the machine in the window: File > Installations Found, and the first
// start's UT Directory.
#include "../platform/EnvironmentGuards.h"
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"
#include "support/FakeInstallationPlaces.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <optional>

using testfiles::crlfLines;

namespace {

// A machine of the test's own, installed before the window is made: UT2004 with its compiler in a
// Steam library, Unreal Tournament without one in the home folder.
class InstallationsFound : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_places = std::make_unique<FakeInstallationPlaces>();
        m_places->home = realPath("machine/home");
        QDir().mkpath(m_places->home);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        m_places.reset();
    }

    QString steamGame() const {
        return realPath("machine/home/.local/share/Steam/steamapps/common/Unreal Tournament 2004");
    }
    QString homeGame() const { return realPath("machine/home/ut"); }
    void installGames() const {
        testfiles::writeBytes(steamGame() + "/System/UT2004.ini", "x");
        testfiles::writeBytes(steamGame() + "/System/ucc.exe", "MZ");
        testfiles::writeBytes(steamGame() + "/System/UCC.log", "log");
        testfiles::writeBytes(homeGame() + "/System/UnrealTournament.ini", "x");
    }
    // The folder as the UT Directory shows it.
    static QString shown(const QString& folder) {
        return QDir::toNativeSeparators(folder) + QDir::separator();
    }

    QString directory() { return control<QLineEdit>("TxtDirectory")->text(); }
    QString console() { return control<ConsoleView>("TxtOutput")->toPlainText(); }

    // Opens File, then Installations Found, with their access keys, as the user would.
    QMenu* openInstallationsMenu() {
        control<QLineEdit>("TxtINI")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return nullptr;
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_I);
        if (!QTest::qWaitFor([] {
                return QApplication::activePopupWidget() &&
                       QApplication::activePopupWidget()->objectName() == "mnuInstallations";
            }))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QStringList texts(const QMenu* menu) {
        QStringList all;
        for (const QAction* action : menu->actions())
            all.append(action->text());
        return all;
    }
    static void closeMenus() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

private:
    std::unique_ptr<FakeInstallationPlaces> m_places;
};

} // namespace

TEST_F(InstallationsFound, TheSubmenuListsEachWithItsDigitAndFillsInTheUTDirectory) {
    installGames();
    testfiles::writeBytes(realPath("machine/home/Games/R&D/System/UnrealI.u"), "x");
    const QByteArray settings = crlfLines({"h", "Mine.u", "D:\\UT\\", "", "UCC.log"});
    writeSettings(settings);
    shownWindow();

    QMenu* menu = openInstallationsMenu();
    ASSERT_NE(menu, nullptr);
    // Those with a compiler first; an "&" of a folder's name is shown, not taken for a key
    EXPECT_EQ(
        texts(menu),
        QStringList({"&1 " + QDir::toNativeSeparators(steamGame()) + " (Unreal Tournament 2004)",
                     "&2 " + QDir::toNativeSeparators(homeGame()) + " (Unreal Tournament)",
                     "&3 " + QDir::toNativeSeparators(realPath("machine/home/Games/R&&D")) + " (Unreal)"}));
    QTest::keyClick(menu, Qt::Key_2);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(directory(), shown(homeGame()));

    menu = openInstallationsMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_1);
    EXPECT_EQ(directory(), shown(steamGame()));
    // As a folder typed in the box: its logs are listed at once
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
    closeMenus();
    // The file changes when the window closes, as ever, not when an installation is chosen
    EXPECT_EQ(settingsBytes(), settings);
}

TEST_F(InstallationsFound, NoneFoundIsSaidAndTheMenuLooksAgainEachTimeItOpens) {
    writeSettings(crlfLines({"h", "Mine.u", "D:\\UT\\", "", "UCC.log"}));
    shownWindow();
    QMenu* menu = openInstallationsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(menu), QStringList{"None found"});
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    closeMenus();

    installGames();
    menu = openInstallationsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 2);
    closeMenus();
    EXPECT_EQ(directory(), "D:\\UT\\");
}

namespace {

struct FirstStartCase {
    const char* name;
    std::optional<QByteArray> settings; // none: no file yet
    bool games;                         // the machine has them
    bool defaultResolves;               // C:\UT2004\ names a folder of the Wine prefix
    bool offered;                       // the UT Directory shows the first found
};

void PrintTo(const FirstStartCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstStart : public InstallationsFound, public ::testing::WithParamInterface<FirstStartCase> {};

} // namespace

TEST_P(FirstStart, ShowsTheFirstFoundOnlyWhenNoSettingsFileAndNoDefaultFolder) {
    const FirstStartCase& c = GetParam();
#ifdef Q_OS_WIN
    if (c.defaultResolves)
        GTEST_SKIP() << "C: is the machine's own drive";
#endif
    if (c.games)
        installGames();
    if (c.settings)
        writeSettings(*c.settings);
    std::optional<WineDrive> wine;
    if (c.defaultResolves) {
        wine.emplace();
        ASSERT_TRUE(wine->ok());
        QDir().mkpath(wine->driveC() + "/UT2004");
    }

    window();

    if (c.offered) {
        EXPECT_EQ(directory(), shown(steamGame()));
        EXPECT_EQ(console(), "UT Directory: Unreal Tournament 2004 found at " +
                                 QDir::toNativeSeparators(steamGame()) + " (Steam library " +
                                 QDir::toNativeSeparators(realPath("machine/home/.local/share/Steam")) +
                                 "). File > Installations Found lists all 2 found.");
        EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
    } else {
        EXPECT_EQ(directory(), c.settings && c.settings->count('\n') >= 4 ? "D:\\UT\\" : "C:\\UT2004\\");
        EXPECT_TRUE(console().isEmpty()) << console().toStdString();
    }
    // The file the start wrote or found is the one it would be without the search
    EXPECT_EQ(settingsBytes(), c.settings && c.settings->count('\n') >= 4 ? *c.settings : defaultsFile());
    EXPECT_TRUE(boxes().shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStart,
    ::testing::Values(FirstStartCase{"noSettingsFile", std::nullopt, true, false, true},
                      FirstStartCase{"noSettingsFileNothingFound", std::nullopt, false, false, false},
                      FirstStartCase{"noSettingsFileTheDefaultFolderThere", std::nullopt, true, true, false},
                      FirstStartCase{"settingsFile", crlfLines({"h", "Mine.u", "D:\\UT\\", "", "UCC.log"}),
                                     true, false, false},
                      // Too short to be taken, so the defaults apply and replace it: but it was there
                      FirstStartCase{"shortSettingsFile", crlfLines({"h", "Mine.u", "D:\\UT\\"}), true, false,
                                     false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstallationsFound, TheFirstStartsChoiceIsSavedWhenTheWindowCloses) {
    testfiles::writeBytes(homeGame() + "/System/UnrealTournament.ini", "x");
    window();
    EXPECT_EQ(console(), "UT Directory: Unreal Tournament found at " + QDir::toNativeSeparators(homeGame()) +
                             " (home folder).");
    window().close();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "fake.u",
                                          shown(homeGame()).toUtf8().constData(), "", "UCC.log"}));
    resetWindow();
    EXPECT_EQ(directory(), shown(homeGame()));
    EXPECT_TRUE(console().isEmpty());
}
