/*
 * Checks how displayStatus decides, before a GUI starts, whether a display can be reached. The
 * Linux fixture serves X displays and a Wayland socket of its own, and each case sets the
 * environment variables, the -platform argument and the plugin folder before asking. Results thus
 * depend on the sockets the test holds and not on the session it runs in. On Windows the answer is
 * Found whatever is asked for.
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
// The order is that of the values given to DisplayVariablesSet, which are matched by position.
const char* const DisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};

// The display variables as a case sets them (a null value unsets one), put back afterwards.
class DisplayVariablesSet {
public:
    // Takes at most four values, one for each name above; with fewer, the remaining variables are
    // left as they are.
    explicit DisplayVariablesSet(const std::vector<QByteArray>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            m_guard.set(DisplayVariables[i], values[i]);
    }

private:
    // Restores the variables when the object goes, at the end of each turn of a case loop.
    EnvironmentGuard m_guard;
};

// X displays that answer, locally and over TCP, one that nobody serves, a Wayland compositor's
// socket in a runtime folder, and a folder of platform plugins with Qt's Wayland plugin.
class Display : public ::testing::Test {
protected:
    // Each display number is asked for from one past the number before, starting at 150, so the
    // three differ. The dead one is claimed but not served: connecting to it has to fail.
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid() && m_plugins.isValid() && m_noPlugins.isValid());
        const DisplayNumber& local = m_localX.emplace(150);
        ASSERT_TRUE(local.valid() && m_localX->serveLocal());
        const DisplayNumber& tcp = m_tcpX.emplace(local.number() + 1);
        ASSERT_TRUE(tcp.valid() && m_tcpX->serveTcp());
        const DisplayNumber& dead = m_deadX.emplace(tcp.number() + 1);
        ASSERT_TRUE(dead.valid());
        m_served = local.name();
        // The full host:display.screen form, so the host and screen parts have to be read as well.
        m_servedTcp = "localhost" + tcp.name() + ".0";
        m_dead = dead.name();
        ASSERT_TRUE(m_wayland.listenLocal(QFile::encodeName(m_runtime.path()) + "/wayland-7", false));
        // The file is no real library, so the plugin can only be recognised by its name, not by
        // loading it.
        testfiles::writeBytes(m_plugins.path() + "/libqwayland-generic.so", "plugin");
    }

    QByteArray runtime() const { return QFile::encodeName(m_runtime.path()); }
    QStringList plugins(bool wayland) const { return {(wayland ? m_plugins : m_noPlugins).path()}; }

    QByteArray m_served, m_servedTcp, m_dead;

private:
    // m_noPlugins stays empty and stands for an installation without the Wayland plugin.
    QTemporaryDir m_runtime, m_plugins, m_noPlugins;
    // Optional because each number depends on the one before and is only chosen in SetUp; serving
    // lasts as long as these members.
    std::optional<DisplayNumber> m_localX, m_tcpX, m_deadX;
    ListeningSocket m_wayland;
};

// Found where a server answers or a plugin needs none; a Wayland session without Qt's plugin is
// told apart from no session at all.
TEST_F(Display, FoundWhereAServerAnswersOrAPluginNeedsNone) {
    // A null value unsets the variable, while "" leaves it set but empty; the first two cases want
    // the same answer for both.
    const QByteArray none; // unset
    const QByteArray wayland = "wayland-7";
    using platform::DisplayStatus;
    constexpr DisplayStatus Found = DisplayStatus::Found;
    constexpr DisplayStatus NotFound = DisplayStatus::NotFound;
    constexpr DisplayStatus NoPlugin = DisplayStatus::WaylandPluginMissing;
    // The argument wins over QT_QPA_PLATFORM: in ArgumentNeedsDisplay the variable's offscreen
    // alone would be Found, but the argument's xcb has no display. In a list one platform that can
    // start is enough, as offscreen is after wayland and xcb. A missing plugin is reported only if
    // the socket is there and no X display answers, so "wayland-8" without the plugin is NotFound.
    const struct {
        const char* name;
        QByteArray display, wayland, platform;
        std::vector<const char*> arguments;
        bool waylandPlugin;
        DisplayStatus status;
    } cases[] = {
        {"Nothing", none, none, none, {}, true, NotFound},
        {"EmptyDisplay", "", "", none, {}, true, NotFound},
        {"X11", m_served, none, none, {}, false, Found},
        {"X11WithScreen", m_served + ".0", none, none, {}, false, Found},
        {"X11UnixHost", "unix" + m_served, none, none, {}, false, Found},
        {"X11OverTcp", m_servedTcp, none, none, {}, false, Found},
        {"X11NobodyServes", m_dead, none, none, {}, true, NotFound},
        {"X11NobodyServesOverTcp", "127.0.0.1" + m_dead, none, none, {}, true, NotFound},
        {"X11Unreadable", "nonsense", none, none, {}, true, NotFound},
        {"Wayland", none, wayland, none, {}, true, Found},
        {"WaylandWithoutItsPlugin", none, wayland, none, {}, false, NoPlugin},
        {"WaylandWithoutASocket", none, "wayland-8", none, {}, true, NotFound},
        {"WaylandByItsPath", none, runtime() + "/wayland-7", none, {}, true, Found},
        {"DeadX11ButWayland", m_dead, wayland, none, {}, true, Found},
        {"Offscreen", none, none, "offscreen", {}, false, Found},
        {"VncWithOptions", none, none, "vnc:size=800x600", {}, false, Found},
        {"XcbWithoutDisplay", none, wayland, "xcb", {}, true, NotFound},
        {"XcbNobodyServes", m_dead, none, "xcb", {}, true, NotFound},
        {"WaylandAskedWithoutItsVariable", m_served, none, "wayland", {}, true, NotFound},
        {"WaylandEglWithoutPlugin", m_served, wayland, "wayland-egl", {}, false, NoPlugin},
        {"ListWithOneThatStarts", none, none, "wayland;xcb;offscreen", {}, true, Found},
        {"ListWithNoneThatStarts", m_dead, none, "wayland;xcb", {}, true, NotFound},
        {"PlatformArgument", none, none, none, {"-platform", "minimal"}, false, Found},
        {"ArgumentBeforeVariable", m_served, none, "offscreen", {"-platform", "xcb:x=1"}, false, Found},
        {"ArgumentNeedsDisplay", none, none, "offscreen", {"-platform", "xcb"}, false, NotFound},
        {"WaylandWithoutItsPluginAndDeadX11", m_dead, wayland, none, {}, false, NoPlugin},
        {"WaylandWithoutItsPluginButX11", m_served, wayland, none, {}, false, Found},
        {"XcbAskedInAWaylandSessionWithoutPlugin", none, wayland, "xcb", {}, false, NotFound},
        {"WaylandWithoutPluginOrSocket", none, "wayland-8", none, {}, false, NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The runtime folder is always set here, since a bare socket name such as "wayland-7" is
        // looked up in it.
        const DisplayVariablesSet set({c.display, c.wayland, c.platform, runtime()});
        std::vector<char*> argv = {const_cast<char*>("brevlon")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        // Ends the array with a null pointer as main's argv does; the count passed below leaves it
        // out.
        argv.push_back(nullptr);
        EXPECT_EQ(platform::displayStatus(int(argv.size()) - 1, argv.data(), plugins(c.waylandPlugin)),
                  c.status);
    }
}

// The socket is up and the plugin is present, so the unset XDG_RUNTIME_DIR alone makes the
// difference to the Wayland case above.
TEST_F(Display, WaylandNeedsARuntimeFolderForASocketName) {
    const DisplayVariablesSet set({QByteArray(), "wayland-7", QByteArray(), QByteArray()});
    char* argv[] = {const_cast<char*>("brevlon"), nullptr};
    EXPECT_EQ(platform::displayStatus(1, argv, plugins(true)), platform::DisplayStatus::NotFound);
}
#endif

#ifdef Q_OS_WIN
// A plain TEST can use this suite name because the fixture class of the same name exists only on
// Linux.
TEST(Display, WindowsAlwaysHasOne) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        qunsetenv(name);
    char* plain[] = {const_cast<char*>("brevlon"), nullptr};
    EXPECT_EQ(platform::displayStatus(1, plain), platform::DisplayStatus::Found);
    // On Linux, asking for xcb without DISPLAY gives NotFound; here the same request must not
    // matter.
    char* xcb[] = {const_cast<char*>("brevlon"), const_cast<char*>("-platform"), const_cast<char*>("xcb"),
                   nullptr};
    EXPECT_EQ(platform::displayStatus(3, xcb), platform::DisplayStatus::Found)
        << "no X11 variables are looked at";
}
#endif

} // namespace
