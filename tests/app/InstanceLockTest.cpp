#include "app/InstanceLock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wendrel_instance_lock_" + std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The folder does not exist yet: the lock creates it, as a first start does.
    fs::path file() const { return dir_ / "settings" / kInstanceLockFileName; }

    fs::path dir_;
};

// The lock belongs to the opened file (flock) or handle (LockFileEx), so a second opening in this
// process conflicts exactly as a second process does.
TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<InstanceLock>(file());
    ASSERT_EQ(first->state(), InstanceLock::State::Held);
    {
        InstanceLock second(file());
        EXPECT_EQ(second.state(), InstanceLock::State::HeldByOther);
        EXPECT_FALSE(second.publishWindow({":0", 7})) << "only the holder writes";
    }
    EXPECT_EQ(InstanceLock(file()).state(), InstanceLock::State::HeldByOther);
    first.reset();
    // The file stays behind; it is not what refuses a start, the lock is.
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(InstanceLock(file()).state(), InstanceLock::State::Held);
}

TEST_F(InstanceLockTest, TheHolderPublishesItsWindowForASecondStart) {
    InstanceLock holder(file());
    ASSERT_EQ(holder.state(), InstanceLock::State::Held);
    InstanceLock second(file());
    EXPECT_FALSE(second.publishedWindow().has_value()) << "nothing published yet";
    ASSERT_TRUE(holder.publishWindow({":12345.0", 0x1e00007}));
    // A later, shorter record replaces the whole earlier one.
    ASSERT_TRUE(holder.publishWindow({":3", 42}));
    const std::optional<PublishedWindow> seen = second.publishedWindow();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->display, ":3");
    EXPECT_EQ(seen->window, 42u);
}

TEST_F(InstanceLockTest, WithoutAUsableFolderThereIsNoLock) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plain-file") << "x";
    for (const fs::path& path : {fs::path(), fs::path(kInstanceLockFileName), dir_ / "plain-file" / kInstanceLockFileName}) {
        SCOPED_TRACE(path.string());
        InstanceLock lock(path);
        EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
        EXPECT_FALSE(lock.publishWindow({":0", 1}));
    }
    EXPECT_FALSE(fs::exists(kInstanceLockFileName)) << "a relative path would lock the current folder";
}

}  // namespace
