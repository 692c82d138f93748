#include "platform/Display.h"
#include "support/EnvironmentGuard.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

#ifdef Q_OS_LINUX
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
        EnvironmentGuard environment;
        environment.set("DISPLAY", c.display);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        environment.set("QT_QPA_PLATFORM", c.platform);
        std::vector<char*> argv = {const_cast<char*>("brevlon")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        EXPECT_EQ(platform::displayAvailable(int(argv.size()) - 1, argv.data()), c.available);
    }
}
#endif

} // namespace
