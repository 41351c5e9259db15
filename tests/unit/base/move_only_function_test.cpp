/*
 * Checks that the wrapper holds callables that cannot be copied, forwards move-only arguments,
 * keeps the callable's state and destroys it on time.
 */
#include "base/move_only_function.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pelmora {
namespace {

int twice(int value)
{
    return value * 2;
}

TEST(MoveOnlyFunction, CallsACallableThatOnlyMoves)
{
    auto owned = std::make_unique<std::string>("held");
    MoveOnlyFunction<std::string(std::string)> join
        = [owned = std::move(owned)](std::string tail) { return *owned + tail; };
    ASSERT_TRUE(join);
    EXPECT_EQ(join("!"), "held!");

    MoveOnlyFunction<std::string(std::string)> moved = std::move(join);
    // Moving must leave the source empty, so that testing it tells whether it can still be called.
    EXPECT_FALSE(join);
    EXPECT_EQ(moved("?"), "held?");
}

TEST(MoveOnlyFunction, PassesMoveOnlyArgumentsThrough)
{
    MoveOnlyFunction<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> value) { return *value + 1; };
    EXPECT_EQ(take(std::make_unique<int>(41)), 42);
}

TEST(MoveOnlyFunction, KeepsStateAcrossCalls)
{
    MoveOnlyFunction<int()> counter = [count = 0]() mutable { return ++count; };
    counter();
    counter();
    EXPECT_EQ(counter(), 3);
}

TEST(MoveOnlyFunction, IsEmptyWhenMadeFromNothing)
{
    int (*no_function)(int) = nullptr;
    // Default construction, `nullptr` and a null function pointer must all test false; a wrapper
    // that tested true around a null pointer would crash when called.
    MoveOnlyFunction<int(int)> cases[] = { {}, nullptr, no_function };
    for (const auto& function : cases)
        EXPECT_FALSE(function);
    MoveOnlyFunction<int(int)> from_pointer = &twice;
    ASSERT_TRUE(from_pointer);
    EXPECT_EQ(from_pointer(21), 42);
}

TEST(MoveOnlyFunction, DestroysTheCallableWhenClearedOrReplaced)
{
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watch = witness;
    // The closure takes the only strong reference, so `watch` expires exactly when the closure is
    // destroyed.
    MoveOnlyFunction<void()> holder = [witness = std::move(witness)] {};
    EXPECT_FALSE(watch.expired());
    holder = nullptr;
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(holder);

    auto second = std::make_shared<int>(0);
    watch = second;
    holder = [second = std::move(second)] {};
    // Assigning a new callable must destroy the old one, yet leave the holder callable, unlike
    // assigning `nullptr`.
    holder = [] {};
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(holder);
}

} // namespace
} // namespace pelmora
