#include "platform/macos/store_lock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace pelmora::platform::macos {
namespace {

class StoreLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pelmora-store-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string root_;
};

TEST_F(StoreLockTest, TheStoreIsWhereTheDefaultDataStoreKeepsIt)
{
    EXPECT_EQ(website_store_directory("/Users/ana", "com.example.app"), "/Users/ana/Library/WebKit/com.example.app");
}

// A lock is per open file: a second taker in this process stands for a second
// process on the same store.
TEST_F(StoreLockTest, OneOwnerUntilItGoes)
{
    std::string store = website_store_directory(root_, "com.example.app");
    auto second = std::make_unique<StoreLock>();
    {
        StoreLock first;
        EXPECT_EQ(first.take(store), StoreLock::Result::Taken);
        EXPECT_TRUE(std::filesystem::exists(store + "/instance.lock"));
        EXPECT_EQ(first.take(store), StoreLock::Result::Taken) << "taking again is a no-op";
        EXPECT_EQ(second->take(store), StoreLock::Result::HeldElsewhere);
    }
    EXPECT_EQ(second->take(store), StoreLock::Result::Taken);
}

TEST_F(StoreLockTest, AStoreThatCannotBeMadeIsUnavailable)
{
    std::string file = root_ + "/file";
    FILE* made = fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    fclose(made);
    StoreLock lock;
    EXPECT_EQ(lock.take(file + "/store"), StoreLock::Result::Unavailable);
}

} // namespace
} // namespace pelmora::platform::macos
