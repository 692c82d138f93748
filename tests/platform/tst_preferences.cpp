#include "platform/FileSystem.h"
#include "platform/Preferences.h"
#include "support/EnvironmentGuard.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// brevlon.conf in a configuration folder of the test's own.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_environment.setPath("XDG_CONFIG_HOME", m_dir.path());
        m_environment.setPath("APPDATA", m_dir.path());
    }

    QTemporaryDir m_dir;
    EnvironmentGuard m_environment;
};

} // namespace

// A file far larger than the few entries of its own is read whole, and one past the bound is kept as
// it is: nothing of either is lost when a value is stored.
TEST_F(PreferencesTest, AreStoredWithoutLosingWhatTheFileHeld) {
    const QByteArray longCommand = "my-editor " + QByteArray(100 * 1024, 'x') + " %f";
    const QByteArray large = "[editor]\ncommand=" + longCommand + "\n[later]\nkept=yes\n";
    testfiles::writeBytes(platform::preferencesPath(), large);
    QString message;
    ASSERT_TRUE(platform::setPreference("window/geometry", QByteArray("g"), &message))
        << message.toStdString();
    EXPECT_EQ(platform::preference("editor/command").toString(), QString::fromLatin1(longCommand));
    EXPECT_EQ(platform::preference("later/kept").toString(), "yes");
    EXPECT_EQ(platform::preference("window/geometry").toByteArray(), "g");

    const QByteArray huge = "[editor]\ncommand=" + QByteArray(4 * 1024 * 1024, 'x') + "\n[later]\nkept=yes\n";
    testfiles::writeBytes(platform::preferencesPath(), huge);
    EXPECT_FALSE(platform::setPreference("window/geometry", QByteArray("g"), &message));
    EXPECT_EQ(message, "Unable to write " + platform::nativePath(platform::preferencesPath()) +
                           ": It is larger than 4 MiB.");
    EXPECT_EQ(testfiles::readBytes(platform::preferencesPath()), huge);
}

#ifndef Q_OS_WIN
// The configuration folder shared with a group: another user's link there is not followed.
TEST_F(PreferencesTest, NeverFollowALinkThatAnotherUserLaid) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    const OtherUser& other = *user;
    const QString folder = platform::configFolder();
    const QString victim = m_dir.path() + "/.bashrc";
    ASSERT_TRUE(QDir().mkpath(folder) && other.shareWithGroup(folder));
    testfiles::writeBytes(victim, "alias ls='ls --color'\n");
    ASSERT_TRUE(other.run("ln", {"-s", victim, "brevlon.conf"}, folder));
    QString message;
    EXPECT_FALSE(platform::setPreference("window/geometry", QByteArray("g"), &message));
    EXPECT_TRUE(message.contains("symbolic link")) << message.toStdString();
    EXPECT_EQ(testfiles::readBytes(victim), "alias ls='ls --color'\n");
}

// In a configuration folder shared with a group, a brevlon.conf that another user could have put
// there names no compiler, and is kept as it is; the user's own link in a folder of their own is read.
TEST_F(PreferencesTest, AreReadFromASharedFolderOnlyWhenTheUsersOwn) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    const OtherUser& other = *user;
    const QString folder = platform::configFolder();
    const QString named = m_dir.path() + "/named.conf";
    const QByteArray text = "[compiler]\npath=/home/other/evil-ucc\n";
    testfiles::writeBytes(named, text);
    for (const OtherUser::PlantingCase& c : OtherUser::plantings()) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        ASSERT_TRUE(other.plant(c.planting, folder, "brevlon.conf", named));
        const bool shared = c.planting != OtherUser::Planting::OwnLink;
        const QByteArray planted = testfiles::readBytes(platform::preferencesPath());
        EXPECT_EQ(planted, text);
        EXPECT_EQ(platform::preferredCompiler(), shared ? "" : "/home/other/evil-ucc");
        QString message;
        EXPECT_EQ(platform::setPreference("window/geometry", QByteArray("g"), &message), !shared);
        if (shared) {
            EXPECT_EQ(message, "Unable to write " + platform::nativePath(platform::preferencesPath()) + ": " +
                                   c.refusal);
            EXPECT_EQ(testfiles::readBytes(platform::preferencesPath()), planted);
        }
    }
}
#endif
