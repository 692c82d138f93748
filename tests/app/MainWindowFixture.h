#pragma once

#include "app/MainWindow.h"
#include "support/EnvironmentGuard.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Every test gets a temporary folder of its own (where "ucc.ini" lives), a configuration folder of
// its own (where the window's geometry is kept) and a Wine prefix without drives, so "C:\UT2004\"
// names nothing and no test sees the user's files.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.isValid());
        m_tempFolder = std::make_unique<TempFolderOverride>(m_temp.path());
        m_environment = std::make_unique<EnvironmentGuard>();
        m_environment->setPath("XDG_CONFIG_HOME", m_temp.path() + "/config");
        m_environment->setPath("APPDATA", m_temp.path() + "/appdata");
        m_environment->setPath("WINEPREFIX", m_temp.path() + "/no-wine");
        ScriptedMessageBoxes::current().reset();
    }

    void TearDown() override {
        m_window.reset();
        m_tempFolder.reset();
        m_environment.reset();
    }

#ifdef Q_OS_WIN
    QString settingsPath() const {
        return m_temp.path() + "/ucc.ini";
    }
#else
    QString settingsPath() const {
        return m_temp.path() + "/config/brevlon/ucc.ini";
    }
#endif
    // The temporary folder's file of earlier versions.
    QString tempSettingsPath() const {
        return m_temp.path() + "/ucc.ini";
    }
    void writeSettings(const QByteArray& bytes) const {
        testfiles::writeBytes(settingsPath(), bytes);
    }
    QByteArray settingsBytes() const {
        return testfiles::readBytes(settingsPath());
    }

    // A real folder under the test's temporary folder, as a path text with "\" separators.
    QString folderText(const QString& relative) const {
        const QString path = m_temp.path() + "/" + relative;
        QDir().mkpath(path);
        return QString(path).replace('/', '\\');
    }
    QString realPath(const QString& relative) const {
        return m_temp.path() + "/" + relative;
    }

    MainWindow& window() {
        if (!m_window)
            m_window = std::make_unique<MainWindow>();
        return *m_window;
    }

    // The next window() is a new one, as at the next start of the program.
    void resetWindow() {
        m_window.reset();
    }

    // The window shown and active, the focus where the start-up put it.
    MainWindow& shownWindow() {
        MainWindow& w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Waits until the compile that a command started has ended and its result is shown.
    bool waitForCompile() {
        return QTest::qWaitFor([this] { return !window().compileRunning(); }, 60000);
    }

    template <typename T> T* control(const char* name) {
        T* found = window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static ScriptedMessageBoxes& boxes() {
        return ScriptedMessageBoxes::current();
    }

    static QByteArray defaultsFile() {
        return testfiles::crlfLines(
            {"***UCC configuration file by Vantorbellix***", "fake.u", "C:\\UT2004\\", "", "UCC.log"});
    }

private:
    QTemporaryDir m_temp;
    std::unique_ptr<TempFolderOverride> m_tempFolder;
    std::unique_ptr<EnvironmentGuard> m_environment;
    std::unique_ptr<MainWindow> m_window;
};
