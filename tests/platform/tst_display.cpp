/*
 * Asks platform::displayAvailable whether a graphical start could work under many settings of the
 * display variables, command line and plugin folder. The Linux fixture first opens real listening
 * sockets for X11 and Wayland, and each case then sets the environment, builds an argument list
 * and compares the answer. Availability therefore depends on a server that listens, not only on a
 * variable being set. On Windows the answer is expected to be yes whatever the platform argument.
 */
#include "platform/Display.h"
#include "support/EnvironmentGuard.h"
#include "support/ListeningSockets.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

#ifdef Q_OS_LINUX
// The order matters: DisplayVariablesSet pairs its values with these names by position.
const char* const DisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};

// The display variables as a case sets them (a null value unsets one), put back afterwards.
class DisplayVariablesSet {
public:
    // Takes at most four values, one for each name above; with fewer, the remaining variables stay
    // as they are.
    explicit DisplayVariablesSet(const std::vector<QByteArray>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            m_guard.set(DisplayVariables[i], values[i]);
    }

private:
    EnvironmentGuard m_guard;
};

// X displays that answer, locally and over TCP, one that nobody serves, a Wayland compositor's
// socket in a runtime folder, and a folder of platform plugins with Qt's Wayland plugin.
class Display : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid() && m_plugins.isValid() && m_noPlugins.isValid());
        // Each request starts one above the number taken before it, so the three displays differ.
        // If the first gets 150, the second is asked for from 151.
        const DisplayNumber& local = m_localX.emplace(150);
        ASSERT_TRUE(local.valid() && m_localX->serveLocal());
        const DisplayNumber& tcp = m_tcpX.emplace(local.number() + 1);
        ASSERT_TRUE(tcp.valid() && m_tcpX->serveTcp());
        // Reserved but not served, which gives a display name that can be relied on to have no
        // server.
        const DisplayNumber& dead = m_deadX.emplace(tcp.number() + 1);
        ASSERT_TRUE(dead.valid());
        m_served = local.name();
        // With a name such as :151 this reads localhost:151.0, a display with host and screen.
        m_servedTcp = "localhost" + tcp.name() + ".0";
        m_dead = dead.name();
        ASSERT_TRUE(m_wayland.listenLocal(QFile::encodeName(m_runtime.path()) + "/wayland-7", false));
        // The content is only a word: the file has to be found by its name, not loaded as a
        // plugin.
        testfiles::writeBytes(m_plugins.path() + "/libqwayland-generic.so", "plugin");
    }

    QByteArray runtime() const { return QFile::encodeName(m_runtime.path()); }
    QStringList plugins(bool wayland) const { return {(wayland ? m_plugins : m_noPlugins).path()}; }

    QByteArray m_served, m_servedTcp, m_dead;

private:
    QTemporaryDir m_runtime, m_plugins, m_noPlugins;
    std::optional<DisplayNumber> m_localX, m_tcpX, m_deadX;
    // Declared after the folders and so destroyed before them, which closes the socket before its
    // folder is removed.
    ListeningSocket m_wayland;
};

// The rows also fix the precedence. A -platform argument beats QT_QPA_PLATFORM, which beats the
// choice made from DISPLAY and WAYLAND_DISPLAY: with offscreen in the variable and -platform xcb
// but no DISPLAY, the answer is no. A list such as wayland;xcb;offscreen is good if one entry can
// start. The text after a colon, as in vnc:size=800x600, is options and does not change which
// platform is meant.
TEST_F(Display, FoundWhereAServerAnswersOrAPluginNeedsNone) {
    const QByteArray none; // unset
    const QByteArray wayland = "wayland-7";
    const struct {
        const char* name;
        QByteArray display, wayland, platform;
        std::vector<const char*> arguments;
        bool waylandPlugin;
        bool available;
    } cases[] = {
        {"Nothing", none, none, none, {}, true, false},
        {"EmptyDisplay", "", "", none, {}, true, false},
        {"X11", m_served, none, none, {}, false, true},
        {"X11WithScreen", m_served + ".0", none, none, {}, false, true},
        {"X11UnixHost", "unix" + m_served, none, none, {}, false, true},
        {"X11OverTcp", m_servedTcp, none, none, {}, false, true},
        {"X11NobodyServes", m_dead, none, none, {}, true, false},
        {"X11NobodyServesOverTcp", "127.0.0.1" + m_dead, none, none, {}, true, false},
        {"X11Unreadable", "nonsense", none, none, {}, true, false},
        {"Wayland", none, wayland, none, {}, true, true},
        {"WaylandWithoutItsPlugin", none, wayland, none, {}, false, false},
        {"WaylandWithoutASocket", none, "wayland-8", none, {}, true, false},
        {"WaylandByItsPath", none, runtime() + "/wayland-7", none, {}, true, true},
        {"DeadX11ButWayland", m_dead, wayland, none, {}, true, true},
        {"Offscreen", none, none, "offscreen", {}, false, true},
        {"VncWithOptions", none, none, "vnc:size=800x600", {}, false, true},
        {"XcbWithoutDisplay", none, wayland, "xcb", {}, true, false},
        {"XcbNobodyServes", m_dead, none, "xcb", {}, true, false},
        {"WaylandAskedWithoutItsVariable", m_served, none, "wayland", {}, true, false},
        {"WaylandEglWithoutPlugin", m_served, wayland, "wayland-egl", {}, false, false},
        {"ListWithOneThatStarts", none, none, "wayland;xcb;offscreen", {}, true, true},
        {"ListWithNoneThatStarts", m_dead, none, "wayland;xcb", {}, true, false},
        {"PlatformArgument", none, none, none, {"-platform", "minimal"}, false, true},
        {"ArgumentBeforeVariable", m_served, none, "offscreen", {"-platform", "xcb:x=1"}, false, true},
        {"ArgumentNeedsDisplay", none, none, "offscreen", {"-platform", "xcb"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The runtime folder is set in every case, so a bare socket name fails only because its
        // socket or plugin is absent.
        const DisplayVariablesSet set({c.display, c.wayland, c.platform, runtime()});
        std::vector<char*> argv = {const_cast<char*>("brevlon")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        // argv ends in a null pointer that the count leaves out: with -platform and xcb there are
        // four entries and the count passed is 3.
        argv.push_back(nullptr);
        EXPECT_EQ(platform::displayAvailable(int(argv.size()) - 1, argv.data(), plugins(c.waylandPlugin)),
                  c.available);
    }
}

// The socket still listens and the plugin is there, but without XDG_RUNTIME_DIR the bare name
// wayland-7 cannot be turned into a path.
TEST_F(Display, WaylandNeedsARuntimeFolderForASocketName) {
    const DisplayVariablesSet set({QByteArray(), "wayland-7", QByteArray(), QByteArray()});
    char* argv[] = {const_cast<char*>("brevlon"), nullptr};
    EXPECT_FALSE(platform::displayAvailable(1, argv, plugins(true)));
}
#endif

#ifdef Q_OS_WIN
// A plain TEST can use this suite name because the fixture of the same name is compiled only on
// Linux; GoogleTest does not allow both kinds in one suite.
TEST(Display, WindowsAlwaysHasOne) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    char* plain[] = {const_cast<char*>("brevlon"), nullptr};
    EXPECT_TRUE(platform::displayAvailable(1, plain));
    char* xcb[] = {const_cast<char*>("brevlon"), const_cast<char*>("-platform"), const_cast<char*>("xcb"),
                   nullptr};
    EXPECT_TRUE(platform::displayAvailable(3, xcb)) << "no X11 variables are looked at";
}
#endif

} // namespace
