// The event module as pages use it: listen, unlisten, emit and emit_to through
// the bridge, and what the web views are given to evaluate.

#include "app_fixture.h"

#include "base/task_pool.h"
#include "bridge/event_scripts.h"
#include "bridge/registry.h"
#include "commands/event_module.h"

#include <future>

namespace pelmora::events_test {
namespace {

using bridge::TargetDescriptor;

json::Value listen_body(std::string_view event, const TargetDescriptor& target, uint32_t handler = 9)
{
    return { { "event", event }, { "target", bridge::to_json(target) }, { "handler", handler } };
}

std::string listen_script(
    std::string_view event, uint32_t id, const TargetDescriptor& target, uint32_t handler = 9)
{
    return bridge::listen_script(event, id, bridge::to_json(target).dump(), handler);
}

class EventModule : public AppFixture { };

TEST_F(EventModule, ListenEvaluatesTheListenScriptThenAnswersIdsFromZero)
{
    EXPECT_EQ(call("plugin:event|listen", listen_body("a", TargetDescriptor::window("main"))), ok("0"));
    EXPECT_EQ(call("plugin:event|listen", listen_body("", TargetDescriptor::any(), 12)), ok("1"));
    EXPECT_EQ(call("plugin:event|listen", listen_body("ß/数:٣", TargetDescriptor::app())), ok("2"));

    EXPECT_EQ(scripts_of(main),
        (std::vector<std::string> { listen_script("a", 0, TargetDescriptor::window("main")),
            listen_script("", 1, TargetDescriptor::any(), 12),
            listen_script("ß/数:٣", 2, TargetDescriptor::app()) }));
    EXPECT_TRUE(side->evaluated_scripts().empty());
    EXPECT_EQ(events().page_listeners().size(), 3u);
}

TEST_F(EventModule, RefusesBadArgumentsAndRecordsNothing)
{
    const std::string bad_name
        = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
    struct Case {
        std::string_view command;
        json::Value body;
        std::string message;
    };
    const Case cases[] = {
        { "listen", listen_body("has space", TargetDescriptor::any()),
            "invalid args `event` for command `listen`: " + bad_name },
        { "listen", { { "event", "a" }, { "target", { { "label", "main" } } }, { "handler", 1 } },
            "invalid args `target` for command `listen`: missing field `kind`" },
        { "listen", { { "event", "a" }, { "target", { { "kind", "Any" } } } },
            "invalid args `handler` for command `listen`: command listen missing required key handler" },
        { "listen", { { "event", "a" }, { "target", { { "kind", "Any" } } }, { "handler", -1 } },
            "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u32" },
        { "unlisten", { { "event", "a.b" }, { "eventId", 0 } },
            "invalid args `event` for command `unlisten`: " + bad_name },
        { "unlisten", { { "event", "a" } },
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId" },
        { "emit", { { "payload", 1 } },
            "invalid args `event` for command `emit`: command emit missing required key event" },
        { "emit", { { "event", "a b" } }, "invalid args `event` for command `emit`: " + bad_name },
        { "emit_to", { { "event", "a" }, { "target", { { "kind", "Window" } } } },
            "invalid args `target` for command `emit_to`: missing field `label`" },
        { "emit_to", { { "event", "a!" }, { "target", { { "kind", "App" } } } },
            "invalid args `event` for command `emit_to`: " + bad_name },
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("plugin:event|" + std::string(c.command), c.body), error(c.message)) << c.body.dump();
    EXPECT_EQ(events().page_listeners().size(), 0u);
    EXPECT_TRUE(main->evaluated_scripts().empty());
    // A refused listen takes no id.
    EXPECT_EQ(call("plugin:event|listen", listen_body("a", TargetDescriptor::any())), ok("0"));
}

TEST_F(EventModule, EmitReachesEveryListenerWithOneScriptPerWebView)
{
    // ids: main 0 Window main, 1 App, 2 Webview side; side 3 Any; side 4 another event.
    call("plugin:event|listen", listen_body("ping", TargetDescriptor::window("main")));
    call("plugin:event|listen", listen_body("ping", TargetDescriptor::app()));
    call("plugin:event|listen", listen_body("ping", TargetDescriptor::webview("side")));
    record_listener(side, "ping", TargetDescriptor::any());
    record_listener(side, "pong", TargetDescriptor::any());
    size_t main_seen = main->evaluated_scripts().size();
    size_t side_seen = side->evaluated_scripts().size();

    // The payload left out arrives as null. The emitting page's own listeners
    // are delivered with the answer (its callback is 1); no script for them.
    EXPECT_EQ(
        call("plugin:event|emit", { { "event", "ping" } }), carrying(R"([null,"ping",null,"0-2",0,[]])"));
    EXPECT_EQ(call("plugin:event|emit", { { "event", "ping" }, { "payload", { { "n", 1 } } } }),
        carrying(R"([null,"ping",{"n":1},"0-2",1,[1]])"));
    EXPECT_EQ(scripts_of(main, main_seen), std::vector<std::string> {});
    EXPECT_EQ(scripts_of(side, side_seen),
        (std::vector<std::string> {
            emit_script("ping", "null", { 3 }), emit_script("ping", R"({"n":1})", { 3 }) }));

    // An event nobody listens to evaluates nothing.
    EXPECT_EQ(call("plugin:event|emit", { { "event", "nobody" }, { "payload", "x" } }), ok("null"));
    EXPECT_EQ(main->evaluated_scripts().size(), main_seen);
}

TEST_F(EventModule, EmitToDeliversThroughTheFilterOfItsTarget)
{
    // main: 0 Window main, 1 Webview main, 2 App, 3 Window side; side: 4 Any, 5 AnyLabel main.
    for (const auto& target : { TargetDescriptor::window("main"), TargetDescriptor::webview("main"),
             TargetDescriptor::app(), TargetDescriptor::window("side") })
        call("plugin:event|listen", listen_body("e", target));
    record_listener(side, "e", TargetDescriptor::any());
    record_listener(side, "e", TargetDescriptor::any_label("main"));

    struct Case {
        TargetDescriptor target;
        std::vector<uint32_t> main_ids;
        std::vector<uint32_t> side_ids;
    };
    const Case cases[] = {
        { TargetDescriptor::any_label("main"), { 0, 1 }, { 4, 5 } },
        { TargetDescriptor::window("main"), { 0 }, { 4, 5 } },
        { TargetDescriptor::webview("main"), { 1 }, { 4, 5 } },
        { TargetDescriptor::webview_window("main"), {}, { 4, 5 } },
        { TargetDescriptor::app(), { 2 }, { 4 } },
        { TargetDescriptor::any(), { 0, 1, 2, 3 }, { 4, 5 } },
        { TargetDescriptor::window("nowhere"), {}, { 4 } },
    };
    for (const Case& c : cases) {
        size_t main_seen = main->evaluated_scripts().size();
        size_t side_seen = side->evaluated_scripts().size();
        json::Value body = { { "target", bridge::to_json(c.target) }, { "event", "e" }, { "payload", true } };
        Answer answer = call("plugin:event|emit_to", body);
        EXPECT_TRUE(answer.ok) << body.dump();
        // The emitting page's (main's) listeners through the answer, the others by script.
        EXPECT_EQ(carried_ids(answer), bridge::listener_id_runs(c.main_ids)) << body.dump();
        EXPECT_EQ(scripts_of(main, main_seen), std::vector<std::string> {}) << body.dump();
        EXPECT_EQ(scripts_of(side, side_seen),
            c.side_ids.empty() ? std::vector<std::string> {}
                               : std::vector<std::string> { emit_script("e", "true", c.side_ids) })
            << body.dump();
    }
}

TEST_F(EventModule, UnlistenRemovesTheRecordWhereverItIs)
{
    call("plugin:event|listen", listen_body("e", TargetDescriptor::any()));
    record_listener(side, "e", TargetDescriptor::any());
    // Another event's name, an unknown id: nothing to do, still null.
    EXPECT_EQ(call("plugin:event|unlisten", { { "event", "f" }, { "eventId", 1 } }), ok("null"));
    EXPECT_EQ(call("plugin:event|unlisten", { { "event", "e" }, { "eventId", 77 } }), ok("null"));
    // From main, about side's listener.
    EXPECT_EQ(call("plugin:event|unlisten", { { "event", "e" }, { "eventId", 1 } }), ok("null"));

    size_t side_seen = side->evaluated_scripts().size();
    EXPECT_EQ(carried_ids(call("plugin:event|emit", { { "event", "e" } })), "0");
    EXPECT_EQ(scripts_of(side, side_seen), std::vector<std::string> {});
    // Ids are not reused.
    EXPECT_EQ(call("plugin:event|listen", listen_body("e", TargetDescriptor::any())), ok("2"));
}

TEST_F(EventModule, OnceAPageWasSentACarriedDeliveryEveryDeliveryToItNamesItsPlace)
{
    call("plugin:event|listen", listen_body("e", TargetDescriptor::any()));
    record_listener(side, "e", TargetDescriptor::any());
    size_t main_seen = main->evaluated_scripts().size();

    // Before any carried delivery, a delivery by script has no place.
    ASSERT_TRUE(events().emit("e", 1));
    EXPECT_EQ(scripts_of(main, main_seen), std::vector<std::string> { emit_script("e", "1", { 0 }) });

    // Then each one takes the next number and names the carried answers before
    // it by their callbacks: main's calls use callback 1. Side, never sent a
    // carried delivery, keeps plain scripts.
    EXPECT_EQ(call("plugin:event|emit", { { "event", "e" }, { "payload", 2 } }),
        carrying(R"([null,"e",2,"0",0,[]])"));
    size_t side_seen = side->evaluated_scripts().size();
    ASSERT_TRUE(events().emit("e", 3));
    EXPECT_EQ(main->evaluated_scripts().back(),
        bridge::emit_script("e", "3", std::vector<uint32_t> { 0 }, bridge::DeliveryOrder { 1, { 1 } }));
    EXPECT_EQ(scripts_of(side, side_seen), std::vector<std::string> { emit_script("e", "3", { 1 }) });
    EXPECT_EQ(call("plugin:event|emit", { { "event", "e" }, { "payload", 4 } }),
        carrying(R"([null,"e",4,"0",2,[1]])"));

    // Only the latest carried answers are named.
    for (int i = 0; i < 40; ++i)
        call("plugin:event|emit", { { "event", "e" } });
    auto last = json::Value::parse(call("plugin:event|emit", { { "event", "e" } }).body);
    EXPECT_EQ(last.at(4), 43);
    EXPECT_EQ(last.at(5).size(), bridge::Events::remembered_carriers);
}

// An emit over the message channel carries the emitting page's deliveries in
// its reply, in the same place among the page's deliveries as over the scheme,
// so the page runs its listeners before it settles the call on either path.
TEST_F(EventModule, AnEmitOverTheMessageChannelCarriesTheCallersDeliveriesInItsReply)
{
    call("plugin:event|listen", listen_body("e", TargetDescriptor::any()));
    size_t main_seen = main->evaluated_scripts().size();
    EXPECT_EQ(
        post("plugin:event|emit", { { "event", "e" }, { "payload", 1 } }), R"([true,null,"e",1,"0",0,[]])");
    EXPECT_EQ(call("plugin:event|emit", { { "event", "e" }, { "payload", 2 } }),
        carrying(R"([null,"e",2,"0",1,[1]])"));
    EXPECT_EQ(post("plugin:event|emit", { { "event", "e" }, { "payload", 3 } }),
        R"([true,null,"e",3,"0",2,[1,1]])");
    // Nothing went to main as a script; a call that emits to nobody carries nothing.
    EXPECT_EQ(scripts_of(main, main_seen), std::vector<std::string> {});
    EXPECT_EQ(post("plugin:event|emit", { { "event", "other" } }), "[true,null]");
}

// Without a reply, the answering script carries the delivery the same way.
TEST_F(EventModule, AnEmitAnsweredByEvaluationRunsTheCallersListenersBeforeItsAnswer)
{
    call("plugin:event|listen", listen_body("e", TargetDescriptor::any()));
    EXPECT_EQ(call("plugin:event|emit", { { "event", "e" }, { "payload", 1 } }),
        carrying(R"([null,"e",1,"0",0,[]])"));
    size_t main_seen = main->evaluated_scripts().size();
    post_unreplied("plugin:event|emit", { { "event", "e" }, { "payload", 2 } });
    bridge::CarriedDelivery delivery { "e", "2", "0", bridge::DeliveryOrder { 1, { 1 } } };
    EXPECT_EQ(scripts_of(main, main_seen),
        std::vector<std::string> { bridge::carried_answer_script(delivery, 1, "null") });
}

// The order kept for a web view goes with it: web views that come and go leave
// nothing behind.
TEST_F(EventModule, DeliveryOrderIsForgottenWithItsWebView)
{
    for (int i = 0; i < 1000; ++i) {
        std::string label = "view-" + std::to_string(i);
        auto* webview = make_window(label);
        ASSERT_NE(webview, nullptr);
        record_listener(webview, "e", TargetDescriptor::any());
        auto carried = events().deliver("e", "null", bridge::EventFilter::everyone(),
            bridge::Events::Carrier { .webview_label = label, .callback = 1 });
        ASSERT_TRUE(carried);
        EXPECT_EQ(events().ordered_webview_count(), 1u);
        webview->window().destroy();
        shell.run_pending();
        EXPECT_EQ(events().ordered_webview_count(), 0u);
    }
}

TEST_F(EventModule, HostListenersAreReachedByPageEmissions)
{
    std::vector<std::string> heard;
    auto record = [&](const bridge::HostEvent& event) {
        heard.push_back(std::string(event.event) + " " + std::string(event.payload_json) + " #"
            + std::to_string(event.id));
    };
    ASSERT_EQ(events().listen("e", TargetDescriptor::app(), record), 0u);
    ASSERT_EQ(events().listen("e", TargetDescriptor::window("side"), record), 1u);
    EXPECT_EQ(events().listen("a b", TargetDescriptor::any(), record).error(),
        "only alphanumeric, '-', '/', ':', '_' permitted for event names: a b");
    // Host and page listeners share the counter.
    EXPECT_EQ(call("plugin:event|listen", listen_body("e", TargetDescriptor::any())), ok("2"));

    call("plugin:event|emit", { { "event", "e" }, { "payload", 5 } });
    call("plugin:event|emit_to", { { "target", { { "kind", "App" } } }, { "event", "e" } });
    call("plugin:event|emit_to",
        { { "target", { { "kind", "AnyLabel" }, { "label", "side" } } }, { "event", "e" } });
    EXPECT_EQ(heard, (std::vector<std::string> { "e 5 #0", "e 5 #1", "e null #0", "e null #1" }));

    EXPECT_TRUE(events().unlisten(0));
    EXPECT_FALSE(events().unlisten(0));
    EXPECT_TRUE(events().emit("e", "text"));
    EXPECT_EQ(heard.back(), R"(e "text" #1)");
    EXPECT_EQ(events().emit("no way", nullptr).error(),
        "only alphanumeric, '-', '/', ':', '_' permitted for event names: no way");
}

// A listen whose web view has gone since the call was made answers as any
// call from a vanished web view does, and records nothing.
TEST_F(EventModule, ListenFromAGoneWebViewRecordsNothing)
{
    tasks::TaskPool pool { 1 };
    bridge::Registry registry { pool, app.bridge().services() };
    ASSERT_TRUE(registry.add(commands::event_module()));
    std::promise<bridge::CallReply> reply;
    bridge::CallRequest request;
    request.command = "plugin:event|listen";
    request.body = listen_body("e", TargetDescriptor::any());
    registry.route({ .request = std::move(request),
        .caller = { "gone", "gone" },
        .grants = {},
        .resolver
        = bridge::Resolver([&](bridge::CallReply answer) { reply.set_value(std::move(answer)); }) });
    auto answer = reply.get_future();
    while (answer.wait_for(1ms) != std::future_status::ready)
        shell.run_pending();
    bridge::CallReply result = answer.get();
    auto* failure = std::get_if<bridge::reply::Failure>(&result);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->message, "failed to acquire webview reference");
    EXPECT_EQ(events().page_listeners().size(), 0u);
}

} // namespace
} // namespace pelmora::events_test
