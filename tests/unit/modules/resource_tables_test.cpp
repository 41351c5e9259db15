/*
 * Checks how resource ids are handed out, looked up and closed, and when the resources behind them
 * are destroyed. Scripted id sources make draws predictable, so a test can force a collision or
 * put one id in several tables; without a script the tables draw random ids. The shared owners
 * stand for a web view, the window around it and the application, and their tables are separate.
 * Cleanup is followed through table counts and a counter raised in a test resource's destructor.
 */
#include "bridge/resource_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <thread>
#include <vector>

namespace pelmora::bridge {
namespace {

struct Thing : Resource { };
struct OtherThing : Resource { };

// Ids from a script, so collisions and shared ids can be arranged.
ResourceTables::IdSource scripted(std::deque<ResourceId> ids)
{
    // mutable lets the lambda use up its own deque. front() on an empty deque is undefined, so a
    // script needs an id for every draw, repeats included.
    return [ids = std::move(ids)]() mutable {
        ResourceId next = ids.front();
        ids.pop_front();
        return next;
    };
}

const ResourceOwner page = ResourceOwner::webview("page", "frame");
const ResourceOwner frame = ResourceOwner::window("frame");
const ResourceOwner app = ResourceOwner::application();

template<typename T> std::string failure_of(const std::expected<std::shared_ptr<T>, std::string>& found)
{
    // A hit becomes "(found)", which matches none of the expected errors, so a lookup that should
    // fail cannot pass unnoticed.
    return found ? "(found)" : found.error();
}

TEST(ResourceTables, DrawsAgainWhileTheTableHoldsTheId)
{
    // The first add takes 7. The second draws 7 twice, finds it held, and settles on 9. The last 7
    // goes to the frame's table.
    ResourceTables tables(scripted({ 7, 7, 7, 9, 7 }));
    EXPECT_EQ(tables.add(page, std::make_shared<Thing>()), 7u);
    EXPECT_EQ(tables.add(page, std::make_shared<Thing>()), 9u);
    // Another table may hold the same id.
    EXPECT_EQ(tables.add(frame, std::make_shared<Thing>()), 7u);
}

TEST(ResourceTables, IdsFromTheRandomSourceAreDistinctAcrossThreads)
{
    ResourceTables tables;
    std::vector<std::vector<ResourceId>> drawn(4);
    {
        // The jthreads join at the end of this block, so drawn is complete before it is read. Each
        // thread appends to its own vector; the tables are what they share.
        std::vector<std::jthread> threads;
        for (auto& ids : drawn)
            threads.emplace_back([&tables, &ids] {
                for (int i = 0; i < 250; ++i)
                    ids.push_back(tables.add(page, std::make_shared<Thing>()));
            });
    }
    std::set<ResourceId> all;
    for (const auto& ids : drawn)
        all.insert(ids.begin(), ids.end());
    // Four threads with 250 adds each; a duplicate would shrink the set.
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_EQ(tables.count(page), 1000u);
    // Not handed out in order: random ids are not a counter.
    EXPECT_FALSE(std::ranges::is_sorted(drawn[0]));
}

TEST(ResourceTables, LookupIsTypedAndPerTable)
{
    ResourceTables tables(scripted({ 5, 6 }));
    auto thing = std::make_shared<Thing>();
    tables.add(page, thing);
    tables.add(page, std::make_shared<OtherThing>());

    EXPECT_EQ(tables.get<Thing>(page, 5).value(), thing);
    EXPECT_EQ(failure_of(tables.get<Thing>(page, 6)), "The resource id 6 is invalid."); // another kind there
    EXPECT_EQ(failure_of(tables.get<OtherThing>(page, 5)), "The resource id 5 is invalid.");
    EXPECT_EQ(failure_of(tables.get<Thing>(page, 8)), "The resource id 8 is invalid."); // nothing there
    // The window's table and another web view's table are other tables.
    EXPECT_EQ(failure_of(tables.get<Thing>(frame, 5)), "The resource id 5 is invalid.");
    EXPECT_EQ(failure_of(tables.get<Thing>(ResourceOwner::webview("other", "frame"), 5)),
        "The resource id 5 is invalid.");
}

TEST(ResourceTables, CloseSearchesWebViewThenWindowThenApplication)
{
    ResourceTables tables(scripted({ 5, 5, 5 }));
    tables.add(app, std::make_shared<Thing>());
    tables.add(frame, std::make_shared<Thing>());
    tables.add(page, std::make_shared<Thing>());

    // Rows give counts in the order page, frame, app. Id 5 starts in all three, so each close
    // removes one and leaves the outer ones.
    const std::vector<size_t> expected_counts[] = { { 0, 1, 1 }, { 0, 0, 1 }, { 0, 0, 0 } };
    for (const auto& counts : expected_counts) {
        ASSERT_TRUE(tables.close("page", "frame", 5));
        EXPECT_EQ((std::vector { tables.count(page), tables.count(frame), tables.count(app) }), counts);
    }
    auto again = tables.close("page", "frame", 5);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "The resource id 5 is invalid.");
}

// Counts the tables while being destroyed: a resource released under the
// tables' lock would deadlock here.
struct Reentrant : Resource {
    ResourceTables* tables;
    // Shared, so a destructor can still count after the test's own pointer has gone.
    std::shared_ptr<int> released;
    Reentrant(ResourceTables* t, std::shared_ptr<int> r)
        : tables(t)
        , released(std::move(r))
    {
    }
    ~Reentrant() override
    {
        (void)tables->count(app);
        ++*released;
    }
};

TEST(ResourceTables, OwnersGoingAwayEmptyTheirTables)
{
    ResourceTables tables;
    auto released = std::make_shared<int>(0);
    auto add = [&](const ResourceOwner& owner) {
        tables.add(owner, std::make_shared<Reentrant>(&tables, released));
    };
    const ResourceOwner sibling = ResourceOwner::webview("sibling", "frame");
    const ResourceOwner moved = ResourceOwner::webview("moved", "frame");
    const ResourceOwner elsewhere = ResourceOwner::webview("elsewhere", "other-frame");
    for (const ResourceOwner* owner : { &page, &sibling, &moved, &elsewhere, &frame, &app })
        add(*owner);
    // Closed resources are released too, outside the lock.
    auto rid = tables.add(page, std::make_shared<Reentrant>(&tables, released));
    ASSERT_TRUE(tables.close("page", "frame", rid));
    EXPECT_EQ(*released, 1);

    // One resource is left in page's table after the close, so the total goes from 1 to 2.
    tables.on_webview_destroyed("page");
    EXPECT_EQ(tables.count(page), 0u);
    EXPECT_EQ(tables.count(sibling), 1u);
    EXPECT_EQ(*released, 2);

    // The move comes first so that moved no longer belongs to frame. Destroying frame then
    // releases the window's own resource and sibling's: 2 + 2 = 4.
    tables.on_webview_moved("moved", "other-frame");
    tables.on_window_destroyed("frame");
    EXPECT_EQ(tables.count(frame), 0u);
    EXPECT_EQ(tables.count(sibling), 0u);
    EXPECT_EQ(tables.count(moved), 1u);
    EXPECT_EQ(tables.count(elsewhere), 1u);
    EXPECT_EQ(tables.count(app), 1u);
    EXPECT_EQ(*released, 4);

    // What remains is moved, elsewhere and app, with one resource each: 4 + 3 = 7.
    EXPECT_EQ(tables.clear_all(), 3u);
    for (const ResourceOwner* owner : { &moved, &elsewhere, &app })
        EXPECT_EQ(tables.count(*owner), 0u);
    EXPECT_EQ(*released, 7);
}

} // namespace
} // namespace pelmora::bridge
