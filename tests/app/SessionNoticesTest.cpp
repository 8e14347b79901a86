/*
 * Checks how the Wayland check reads its two inputs, and which startup notice lines each set of
 * display facts yields and in what order.
 */
#include "app/SessionNotices.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionNotices, WaylandSessionFromEitherVariable) {
    // An unset (null) value and an empty one both count as absent. Either variable alone marks a
    // Wayland session, even when the other one names x11.
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false}, {"", "", false},        {nullptr, "x11", false}, {"", "tty", false},
        {"wayland-0", nullptr, true}, {nullptr, "wayland", true}, {"wayland-1", "x11", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(waylandSession(c.waylandDisplay, c.sessionType), c.wayland)
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)") << " / " << (c.sessionType ? c.sessionType : "(unset)");
    }
}

TEST(SessionNotices, OneLinePerLimitInAFixedOrder) {
    EXPECT_TRUE(startupNotices(DisplayFacts{}).empty());
    // Default facts bring no notice. The first fact alone brings all three lines, in this order:
    // Wayland, then XTEST, then MIT-SHM.
    const std::vector<std::string> all = startupNotices(DisplayFacts{true, false, false});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0].find("Wayland session"), std::string::npos);
    EXPECT_NE(all[0].find("only X11"), std::string::npos);
    EXPECT_NE(all[1].find("XTEST"), std::string::npos);
    EXPECT_NE(all[2].find("MIT-SHM"), std::string::npos);
    EXPECT_NE(all[2].find("plain copies"), std::string::npos);
    for (const std::string& line : all) EXPECT_EQ(line.rfind("orvane-wendrel: ", 0), 0u) << line;
    // The second fact alone yields only the MIT-SHM line, the same text as the third line of the
    // full list.
    ASSERT_EQ(startupNotices(DisplayFacts{false, true, false}).size(), 1u);
    EXPECT_EQ(startupNotices(DisplayFacts{false, true, false})[0], all[2]);
}

}  // namespace
