/*
 * Runs the command registry with a headless shell and a pool of two workers. A test adds a module,
 * routes a call by its `plugin:module|command` text, and gets the reply through a promise that
 * Routed ties to the call's resolver, whichever thread answers. Commands that run on the main loop
 * answer only once the test's own thread has turned that loop with shell.run_pending(). Other
 * tests fix the messages for unknown names, the order of modules, and the app module's answers.
 */
#include "bridge/registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "bridge/services.h"
#include "commands/app_module.h"
#include "platform/headless/shell_impl.h"

namespace pelmora::commands {
namespace {

using bridge::Registry;

// Carries one call and its reply. The resolver captures `this`, so the object must stay in place
// until the answer has come. It serves a single call, since a promise takes one value and gives
// out its future once.
struct Routed {
    std::promise<bridge::CallReply> reply;
    bridge::AdmittedCall call(std::string command, bridge::Body body = json::Value::object())
    {
        bridge::CallRequest request;
        request.command = std::move(command);
        request.body = std::move(body);
        return bridge::AdmittedCall {
            .request = std::move(request),
            .caller = { "main", "main" },
            .grants = {},
            .resolver
            = bridge::Resolver([this](bridge::CallReply answer) { reply.set_value(std::move(answer)); }),
        };
    }
    // Blocks without turning the shell's loop, so it suits commands that answer on a worker or
    // inside route(). A test that has taken the future itself cannot call this as well.
    bridge::CallReply wait() { return reply.get_future().get(); }
};

// A reply of another kind gives `(success)`, so it shows up as a mismatch and not as an exception.
std::string failure_of(const bridge::CallReply& reply)
{
    const auto* failure = std::get_if<bridge::reply::Failure>(&reply);
    return failure ? failure->message : "(success)";
}

// Members are built from top to bottom and destroyed in reverse. `services` is made from `shell`,
// and `registry` from `pool` and `services`, so each has to stand below what it is given.
class RegistryTest : public ::testing::Test {
protected:
    platform::headless::ShellImpl shell;
    bridge::Services services { shell };
    tasks::TaskPool pool { 2 };
    Registry registry { pool, services };
};

// The command's row says where it runs: on a worker, at once on the routing
// (main) thread, or on the main thread in a later turn of its loop.
TEST_F(RegistryTest, RoutesToTheModuleWithTheBareNameWhereTheRowSays)
{
    std::thread::id routing_thread = std::this_thread::get_id();
    // One handler serves all three rows below, so a difference in the outcome can come only from
    // the row's RunsOn value.
    auto twice = [routing_thread](Invocation call) {
        auto value = call.arg<int32_t>("value");
        if (!value)
            return std::move(call.resolver).reject(value.error());
        json::Value answer { { "command", call.command }, { "window", call.window_label },
            { "value", *value * 2 }, { "on_worker", std::this_thread::get_id() != routing_thread } };
        std::move(call.resolver).resolve(answer);
    };
    ASSERT_TRUE(registry.add(Module("echo",
        {
            { "twice", RunsOn::worker, twice },
            { "twice_here", RunsOn::main_thread, twice },
            { "twice_later", RunsOn::main_loop, twice },
        })));

    struct Case {
        std::string_view command;
        bool on_worker;
        bool answered_in_route; // before route() returns
    };
    const Case cases[] = {
        { "twice", true, false },
        { "twice_here", false, true },
        { "twice_later", false, false },
    };
    for (const Case& c : cases) {
        Routed ok;
        // Taken here instead of calling ok.wait(), which would block this thread and so keep a
        // main_loop command from ever running.
        auto answer = ok.reply.get_future();
        // The command name ends at the second `|`: `plugin:echo|twice|ignored` runs `twice`, and
        // that bare name is what the handler sees.
        registry.route(
            ok.call("plugin:echo|" + std::string(c.command) + "|ignored", json::Value { { "value", 21 } }));
        // The other rows get no check for being unanswered: a worker may well finish before
        // route() returns, so the result would vary from run to run.
        if (c.answered_in_route) {
            EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready) << c.command;
        }
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            shell.run_pending();
        // 21 doubled is 42. The answer is compared as text, so the order of its keys counts too.
        std::string expected = R"({"command":")" + std::string(c.command)
            + R"(","window":"main","value":42,"on_worker":)" + (c.on_worker ? "true" : "false") + "}";
        EXPECT_EQ(std::get<bridge::reply::Json>(answer.get()).text, expected);
    }

    // A bytes payload has no keys to look up, so `call.arg` gives an error and the handler rejects
    // with it.
    Routed bad_args;
    registry.route(bad_args.call("plugin:echo|twice", bridge::Bytes { 1 }));
    EXPECT_EQ(failure_of(bad_args.wait()),
        "invalid args `value` for command `twice`: command twice expected a value "
        "for key value but the IPC call used a bytes payload");
}

// A command that throws on the main thread answers like one that ends early,
// and the thread that routed it goes on.
TEST_F(RegistryTest, AThrowingMainThreadCommandStillAnswers)
{
    ASSERT_TRUE(registry.add(Module("echo",
        { { "throws", RunsOn::main_thread, [](Invocation) { throw std::runtime_error("broken"); } } })));
    Routed routed;
    // If the exception got out of route(), it would end this test before the reply is looked at.
    registry.route(routed.call("plugin:echo|throws"));
    EXPECT_EQ(failure_of(routed.wait()), bridge::unanswered_message);
}

TEST_F(RegistryTest, AnswersForWhatIsNotThere)
{
    ASSERT_TRUE(registry.add(Module("echo", {})));
    struct Case {
        std::string command;
        std::string_view message;
    };
    // `plugin:echo` has no `|`, so the command name is empty, hence the double space in the
    // message; `plugin:` leaves the module name empty in the same way. The prefix is matched with
    // case, so `Plugin:echo|x` is taken as a plain command and quoted whole.
    const Case cases[] = {
        { "plugin:tray|new", "plugin tray not found" },
        { "plugin:echo|missing", "Command missing not found" },
        { "plugin:echo", "Command  not found" },
        { "plugin:", "plugin  not found" },
        { "", "Command  not found" },
        { "Plugin:echo|x", "Command Plugin:echo|x not found" },
    };
    for (const Case& c : cases) {
        Routed routed;
        registry.route(routed.call(c.command));
        EXPECT_EQ(failure_of(routed.wait()), c.message) << c.command;
    }
}

TEST_F(RegistryTest, KeepsRegistrationOrderAndRefusesDuplicates)
{
    ASSERT_TRUE(registry.add(Module("b", {})));
    ASSERT_TRUE(registry.add(Module("a", {})));
    auto again = registry.add(Module("b", {}));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "module b is already registered");
    // `b` went in before `a`, so a sorted list would be caught, and the refused second `b` leaves
    // no entry.
    EXPECT_EQ(registry.names(), (std::vector<std::string_view> { "b", "a" }));
}

TEST_F(RegistryTest, AppModuleAnswersItsInformationCommands)
{
    ASSERT_TRUE(registry.add(app_module()));
    struct Case {
        std::string_view command;
        std::string_view json;
    };
    // The `json` column is raw JSON text: a string answer keeps its quotes.
    const Case cases[] = {
        { "name", R"("Pelmora")" },
        { "version", R"("0.1.0")" },
        { "pelmora_version", R"("0.1.0")" },
        { "identifier", R"("com.quellbrook.hq.pelmora")" },
        { "bundle_type", "null" },
        { "supports_multiple_windows", "true" },
    };
    for (const Case& c : cases) {
        Routed routed;
        registry.route(routed.call("plugin:app|" + std::string(c.command)));
        auto reply = routed.wait();
        ASSERT_TRUE(std::holds_alternative<bridge::reply::Json>(reply))
            << c.command << ": " << failure_of(reply);
        EXPECT_EQ(std::get<bridge::reply::Json>(reply).text, c.json) << c.command;
    }
}

} // namespace
} // namespace pelmora::commands
