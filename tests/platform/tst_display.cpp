#include "platform/Display.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace {

#ifdef Q_OS_LINUX
const char* const DisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// The display variables as a case sets them, put back afterwards.
class DisplayVariablesSet {
public:
    DisplayVariablesSet(const char* display, const char* wayland, const char* platform) {
        const char* values[] = {display, wayland, platform};
        for (int i = 0; i < 3; ++i) {
            m_saved.push_back({qEnvironmentVariableIsSet(DisplayVariables[i]), qgetenv(DisplayVariables[i])});
            if (values[i])
                qputenv(DisplayVariables[i], values[i]);
            else
                qunsetenv(DisplayVariables[i]);
        }
    }
    ~DisplayVariablesSet() {
        for (int i = 0; i < 3; ++i) {
            if (m_saved[i].first)
                qputenv(DisplayVariables[i], m_saved[i].second);
            else
                qunsetenv(DisplayVariables[i]);
        }
    }

private:
    std::vector<std::pair<bool, QByteArray>> m_saved;
};

TEST(Display, FoundThroughTheVariablesOrAPluginThatNeedsNone) {
    const struct {
        const char* name;
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<const char*> arguments;
        bool available;
    } cases[] = {
        {"Nothing", nullptr, nullptr, nullptr, {}, false},
        {"EmptyDisplay", "", "", nullptr, {}, false},
        {"X11", ":0", nullptr, nullptr, {}, true},
        {"Wayland", nullptr, "wayland-0", nullptr, {}, true},
        {"Offscreen", nullptr, nullptr, "offscreen", {}, true},
        {"VncWithOptions", nullptr, nullptr, "vnc:size=800x600", {}, true},
        {"XcbWithoutDisplay", nullptr, "wayland-0", "xcb", {}, false},
        {"WaylandWithoutSocket", ":0", nullptr, "wayland", {}, false},
        {"ListWithOneThatStarts", nullptr, nullptr, "wayland;xcb;offscreen", {}, true},
        {"ListWithNoneThatStarts", nullptr, nullptr, "wayland;xcb", {}, false},
        {"PlatformArgument", nullptr, nullptr, nullptr, {"-platform", "minimal"}, true},
        {"ArgumentBeforeVariable", ":0", nullptr, "offscreen", {"-platform", "xcb:x=1"}, true},
        {"ArgumentNeedsDisplay", nullptr, nullptr, "offscreen", {"-platform", "xcb"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayVariablesSet set(c.display, c.wayland, c.platform);
        std::vector<char*> argv = {const_cast<char*>("brevlon")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        EXPECT_EQ(platform::displayAvailable(int(argv.size()) - 1, argv.data()), c.available);
    }
}
#endif

#ifdef Q_OS_WIN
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
