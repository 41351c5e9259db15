/*
 * Checks that a body runs to its end on a new thread with the name and stack size asked for, or
 * that the system's error comes back and the body does not run.
 */
#include "base/thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace pelmora::thread {
namespace {

TEST(Thread, RunsTheBodyOnANamedThreadWithTheGivenStack)
{
    const pthread_t caller = pthread_self();
    bool ran = false;
    bool other_thread = false;
    std::string name;
    size_t stack_size = 0;

    // The name has 15 characters, the longest Linux accepts, and the stack is 8 * 1024 * 1024
    // bytes. The locals need no lock because they are read after the join.
    auto result = run_and_join({ .name = "pelmora-context", .stack_size = 8388608 }, [&] {
        ran = true;
        other_thread = !pthread_equal(pthread_self(), caller);
        char buffer[32] {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
    });

    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(other_thread);
    EXPECT_EQ(name, "pelmora-context");
    EXPECT_EQ(stack_size, 8388608u);
}

TEST(Thread, ReportsTheSystemErrorWhenTheThreadCannotBeCreated)
{
    bool ran = false;
    // Smaller than PTHREAD_STACK_MIN: refused with EINVAL.
    auto result = run_and_join({ .name = "tiny", .stack_size = 1 }, [&] { ran = true; });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Invalid argument (os error 22)");
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace pelmora::thread
