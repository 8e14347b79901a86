#include <gtest/gtest.h>

#include "platform/x11/X11Connection.h"
#include "tests/support/TestXServer.h"

namespace {

// Sends a request that the server refuses: mapping a window id that names no window.
void sendRefused(const X11Connection& connection) { XMapWindow(connection.display(), XAllocID(connection.display())); }

// A call's trap counts the refusals of the requests it sent itself while set, and no others: not
// those of the connection's earlier requests that the server answers meanwhile, nor those of
// another connection of the process.
TEST(X11ErrorTrap, CountsOnlyTheRefusalsOfItsOwnRequests) {
    ASSERT_TRUE(testXServer()->ready()) << testXServer()->failure();
    X11Connection mine(testXServer()->displayName());
    X11Connection other(testXServer()->displayName());
    ASSERT_TRUE(mine.connected());
    ASSERT_TRUE(other.connected());

    struct Case {
        const char* what;
        bool refusedBefore;   // an earlier request, its answer not yet read when the trap is set
        bool refusedOnOther;  // on the other connection while the trap is set
        bool refusedInside;   // the trap's own request
        bool failed;
    };
    const Case cases[] = {
        {"nothing refused", false, false, false, false},
        {"an earlier request refused", true, false, false, false},
        {"another connection's request refused", false, true, false, false},
        {"its own request refused", false, false, true, true},
        {"its own among the others", true, true, true, true},
    };
    for (const Case& c : cases) {
        if (c.refusedBefore) {
            sendRefused(mine);
            XFlush(mine.display());
        }
        const X11ErrorTrap trap(mine);
        if (c.refusedOnOther) {
            sendRefused(other);
            XSync(other.display(), False);
        }
        if (c.refusedInside) {
            sendRefused(mine);
        } else {
            XNoOp(mine.display());
        }
        EXPECT_EQ(trap.failed(), c.failed) << c.what;
    }
}

}  // namespace
