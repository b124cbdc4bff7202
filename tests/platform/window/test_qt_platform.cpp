#include "platform/window/QtPlatform.h"

#include <gtest/gtest.h>

TEST(QtPlatform, X11WhereAnXServerIsAtHandAndTheUserChoseNone)
{
    const struct {
        const char* qtQpaPlatform;
        const char* display;
        std::optional<std::string> chosen;
    } rows[] = {
        {nullptr, ":0", "xcb;wayland"}, // a Wayland session's XWayland, or X itself
        {"", ":1", "xcb;wayland"},      // set but empty is unset to Qt too
        {"wayland", ":0", std::nullopt},  {"offscreen", nullptr, std::nullopt},
        {nullptr, nullptr, std::nullopt}, // Wayland alone, or nothing: Qt decides
        {nullptr, "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.qtQpaPlatform ? row.qtQpaPlatform : "(unset)")
                                        << " / " << (row.display ? row.display : "(unset)"));
        EXPECT_EQ(platform::chosenQtPlatform(row.qtQpaPlatform, row.display), row.chosen);
    }
}
