/*
 * Runs a command to its answer and gives tests something they can compare. ModuleHarness wires a
 * headless shell, services, a two-worker pool and a registry holding four modules. call() routes
 * an admitted request, pumps the shell until the resolver has fulfilled a promise, then folds the
 * reply into an Answer: parsed JSON, or a string.
 */
#pragma once

// Calls into the registered modules the way the bridge makes them: through the
// registry, on pool workers, with the main thread (the test's thread) pumping
// the headless shell while it waits.

#include <chrono>
#include <future>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "base/task_pool.h"
#include "bridge/registry.h"
#include "bridge/services.h"
#include "commands/app_module.h"
#include "commands/image_module.h"
#include "commands/path_module.h"
#include "commands/resources_module.h"
#include "platform/headless/shell_impl.h"

namespace pelmora::commands::testing {

struct Caller {
    std::string webview { "main" };
    std::string window { "main" };
};

// What a page would see: the answer's JSON, or the failure message.
struct Answer {
    // The order matters: ok() takes index 0 for success.
    std::variant<json::Value, std::string> value;

    bool ok() const { return value.index() == 0; }
    const json::Value& json() const { return std::get<json::Value>(value); }
    std::string failure() const
    {
        return ok() ? "(success: " + json().dump() + ")" : std::get<std::string>(value);
    }
};

class ModuleHarness {
public:
    // Declaration order matters: services takes the shell, and registry takes pool and services,
    // so these must be constructed before it and destroyed after it.
    platform::headless::ShellImpl shell;
    bridge::Services services { shell };
    tasks::TaskPool pool { 2 };
    bridge::Registry registry { pool, services };

    // The environment the path module sees.
    static path::Environment test_environment()
    {
        path::Environment env;
        env.variables = { { "HOME", "/home/tester" } };
        env.resource_dir = "/opt/pelmora/lib/pelmora";
        return env;
    }

    ModuleHarness()
    {
        for (Module module :
            { path_module(test_environment), app_module(), resources_module(), image_module() })
            EXPECT_TRUE(registry.add(std::move(module)));
    }

    Answer call(std::string command, bridge::Body body = json::Value::object(), Caller caller = {})
    {
        // The resolver captures reply by reference, so this frame has to stay until the answer is
        // set; the loop below sees to that.
        std::promise<bridge::CallReply> reply;
        auto future = reply.get_future();
        bridge::CallRequest request;
        request.command = std::move(command);
        request.body = std::move(body);
        registry.route(bridge::AdmittedCall {
            .request = std::move(request),
            .caller
            = { .webview_label = std::move(caller.webview), .window_label = std::move(caller.window) },
            .grants = {},
            .resolver
            = bridge::Resolver([&reply](bridge::CallReply answer) { reply.set_value(std::move(answer)); }),
        });
        // Blocking in get() alone would stall a command that needs the main thread. There is no
        // time limit: a command that does not answer hangs the test.
        while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            shell.run_pending();
        bridge::CallReply answer = future.get();
        if (auto* failure = std::get_if<bridge::reply::Failure>(&answer))
            return { failure->message };
        if (auto* text = std::get_if<bridge::reply::Json>(&answer))
            return { json::Value::parse(text->text) };
        // Lands in the string alternative, so ok() is false for a raw reply.
        return { std::string("(raw bytes)") };
    }
};

} // namespace pelmora::commands::testing
