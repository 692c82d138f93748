#include "MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class Commands : public MainWindowTest {};

TEST_F(Commands, DisplayLastErrorFromTheButtonAndTheMenu) {
    const struct {
        const char* lastError;
        const char* shown;
    } cases[] = {
        {"", "No compiling error has occured during this session"},
        {"x", "No compiling error has occured during this session"},
        {"ab", "ab"},
        {"Failed to execute ucc make!\r\nline two", "Failed to execute ucc make!\r\nline two"},
    };
    shownWindow();
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(control<QPushButton>("cmdLastError"), Qt::LeftButton); },
        [this] { control<QAction>("mnuLastError")->trigger(); },
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.lastError);
            boxes().reset();
            modUCC::LastError = c.lastError;
            way();
            ASSERT_EQ(boxes().shown().size(), 1);
            const platform::MessageRequest& box = boxes().shown().first();
            EXPECT_EQ(box.text, c.shown);
            EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(box.icon, platform::MessageIcon::None);
            EXPECT_EQ(box.caption, "Brevlon");
        }
    }
}

TEST_F(Commands, AboutNamesTheProgramAndItsVersion) {
    window();
    control<QAction>("mnuAbout")->trigger();
    ASSERT_EQ(boxes().shown().size(), 1);
    const platform::MessageRequest& box = boxes().shown().first();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Brevlon " BREVLON_VERSION))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("http")) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("www")) << box.text.toStdString();
    EXPECT_EQ(box.caption, "Brevlon");
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
}

TEST_F(Commands, ResetDefaultsRestoresFieldsAndSavesButKeepsTheLogList) {
    const QString game = folderText("game");
    testfiles::writeBytes(realPath("game/System/Server.log"), "x");
    writeSettings(testfiles::crlfLines(
        {"h", "Mine.u", (game + "\\").toLocal8Bit().constData(), "x.ini", "Server.log"}));
    window();
    control<QCheckBox>("chkDelete")->setChecked(false);
    control<QCheckBox>("chkEditPackages")->setChecked(false);
    ASSERT_EQ(control<QComboBox>("cmbLogs")->count(), 1);

    control<QAction>("mnuReset")->trigger();
    EXPECT_EQ(control<QLineEdit>("TxtDirectory")->text(), "C:\\UT2004\\");
    EXPECT_EQ(control<QLineEdit>("TxtINI")->text(), "");
    EXPECT_EQ(control<QLineEdit>("TxtCustomU")->text(), "fake.u");
    EXPECT_EQ(window().selectedLog(), "UCC.log");
    EXPECT_TRUE(control<QCheckBox>("chkDelete")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkEditPackages")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 1);
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "Server.log");
    EXPECT_EQ(settingsBytes(), defaultsFile());
    EXPECT_TRUE(boxes().shown().isEmpty());
}

TEST_F(Commands, ClosingSavesTheFieldsWhicheverWayTheWindowCloses) {
    const std::function<void(FrmBrevlon&)> ways[] = {
        [](FrmBrevlon& w) { w.close(); },
        [this](FrmBrevlon&) { control<QAction>("mnuQuit")->trigger(); },
    };
    for (const auto& way : ways) {
        resetWindow();
        shownWindow();
        control<QLineEdit>("TxtCustomU")->setText("Other.u");
        control<QLineEdit>("TxtDirectory")->setText("D:\\UT\\");
        control<QLineEdit>("TxtINI")->setText("my.ini");
        window().setSelectedLog("Server.log");
        way(window());
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(settingsBytes(), testfiles::crlfLines({"***UCC configuration file by Vantorbellix***",
                                                         "Other.u", "D:\\UT\\", "my.ini", "Server.log"}));
    }
}

TEST_F(Commands, CloseDuringACompileWaitsForTheOutermostCommand) {
    shownWindow();
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool hiddenInside = false;
    bool flagInside = false;
    bool flagBeforeClose = true;
    window().runCompileCommand([&](CompileHost& host) {
        window().runCompileCommand([&](CompileHost& inner) {
            flagBeforeClose = inner.closeRequested();
            control<QLineEdit>("TxtCustomU")->setText("Closing.u");
            window().close();
            hiddenInside = !window().isVisible();
            flagInside = inner.closeRequested();
        });
        // The inner command has returned, the outer one is still on the stack
        EXPECT_TRUE(host.closeRequested());
        EXPECT_EQ(lastWindowClosed.count(), 0);
    });
    EXPECT_FALSE(flagBeforeClose);
    EXPECT_TRUE(hiddenInside);
    EXPECT_TRUE(flagInside);
    EXPECT_EQ(settingsBytes(), testfiles::crlfLines({"***UCC configuration file by Vantorbellix***",
                                                     "Closing.u", "C:\\UT2004\\", "", "UCC.log"}));
    EXPECT_EQ(lastWindowClosed.count(), 1) << "the program ends once the command has returned";
}

TEST_F(Commands, CloseWithoutACommandClosesAtOnce) {
    shownWindow();
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().closeRequested());
    EXPECT_EQ(lastWindowClosed.count(), 1);
}

} // namespace
