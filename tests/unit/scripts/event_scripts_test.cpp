/*
 * Holds the script builders to their exact output. Most tests search a long generated script for
 * the one fragment that carries the arguments, while the short callback forms are compared whole.
 * Listener ids travel as a compact string of runs, checked both on its own and inside the emit
 * script. The template class is tested last, including the calls that must throw.
 */
#include "bridge/event_scripts.h"
#include "bridge/script_template.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelmora::bridge {
namespace {

TEST(ListenScript, WritesTheValuesInPlace)
{
    // The event name is escaped for single quotes, while the target is JSON text pasted in as it
    // stands. The largest 32-bit id must print unsigned, not as -1.
    const std::string script = listen_script("it's", 4294967295u, R"({"kind":"Window","label":"main"})", 17);
    EXPECT_NE(script.find(R"(const event = 'it\'s';)"), std::string::npos) << script;
    EXPECT_NE(script.find("Object.defineProperty(table[event], 4294967295, {"), std::string::npos) << script;
    EXPECT_NE(script.find(R"(value: { target: {"kind":"Window","label":"main"}, handlerId: 17 },)"),
        std::string::npos)
        << script;
}

TEST(EmitScript, WritesEventPayloadAndIds)
{
    // 7, 8 and 9 collapse to 7-9, and the lone ids at both ends of the range stay single, which
    // gives '0,7-9,4294967295'.
    const std::vector<uint32_t> ids = { 0, 7, 8, 9, 4294967295u };
    const std::string script = emit_script("pelmora://resize", R"({"width":1,"height":2})", ids);
    EXPECT_NE(
        script.find(
            R"(dispatch({ event: 'pelmora://resize', payload: {"width":1,"height":2} }, '0,7-9,4294967295');)"),
        std::string::npos)
        << script;
    // With no listeners the script still passes a quoted empty string, so the argument never
    // disappears.
    EXPECT_NE(emit_script("e", "null", {}).find("payload: null }, '');"), std::string::npos);
}

TEST(ListenerIdRuns, JoinsConsecutiveIds)
{
    struct Case {
        std::vector<uint32_t> ids;
        std::string runs;
    };
    // Two neighbours already form a run. In the last case 4294967295 + 1 wraps to 0 in 32 bits,
    // and the ids must still not be joined.
    const std::vector<Case> cases = {
        { {}, "" },
        { { 5 }, "5" },
        { { 1, 2 }, "1-2" },
        { { 0, 2, 3, 4, 6 }, "0,2-4,6" },
        { { 4294967294u, 4294967295u }, "4294967294-4294967295" },
        { { 4294967295u, 0 }, "4294967295,0" },
    };
    for (const auto& [ids, runs] : cases)
        EXPECT_EQ(listener_id_runs(ids), runs);
}

TEST(CallbackScripts, MatchTheirFixedForms)
{
    EXPECT_EQ(run_callback_script(5, "\"x\""), R"(void window.__PELMORA_INTERNALS__.runCallback(5, "x");)");
    EXPECT_EQ(channel_message_script(9, 3, R"({"a":1})"),
        R"(void window.__PELMORA_INTERNALS__.runCallback(9, { message: {"a":1}, index: 3 });)");
    const std::vector<uint8_t> bytes = { 1, 255 };
    EXPECT_EQ(channel_bytes_script(9, 0, bytes),
        "void window.__PELMORA_INTERNALS__.runCallback(9, { message: new Uint8Array([1,255]).buffer, index: "
        "0 });");
    EXPECT_EQ(channel_end_script(9, 12),
        "void window.__PELMORA_INTERNALS__.runCallback(9, { end: true, index: 12 });");
    EXPECT_EQ(console_error_script("bad \"text\""), R"(console.error("bad \"text\"");)");
}

TEST(ChannelFetchScript, AsksForTheDataIdAsAString)
{
    // The data id 31 is quoted because it is a header value; the callback id 9 and index 2 stay
    // numbers.
    const std::string script = channel_fetch_script(9, 2, 31);
    EXPECT_NE(
        script.find(
            R"(.invoke("plugin:__PELMORA_CHANNEL__|fetch", null, { headers: { "Pelmora-Channel-Id": "31" } }))"),
        std::string::npos)
        << script;
    EXPECT_NE(script.find("bridge.runCallback(9, { message, index: 2 });"), std::string::npos) << script;
}

TEST(UnregisterListenerFn, IsAnArrowFunctionWithoutTrailingNewline)
{
    std::string_view fn = unregister_listener_fn();
    EXPECT_NE(fn.find("(event, eventId) => {"), std::string_view::npos);
    EXPECT_TRUE(fn.ends_with("}"));
}

TEST(ScriptTemplate, FillsEveryPlaceholderAndRejectsMismatches)
{
    // The four underscores between y and x close one placeholder and open the next, so the values
    // meet as "two1".
    const ScriptTemplate script("a(__TEMPLATE_x__, __TEMPLATE_y____TEMPLATE_x__);");
    EXPECT_EQ(script.render({ { "x", "1" }, { "y", "two" } }), "a(1, two1);");
    EXPECT_EQ(script.placeholder_names(), (std::vector<std::string_view> { "x", "y", "x" }));
    // A missing value and a surplus one both throw at render; an unclosed marker throws at
    // construction.
    EXPECT_THROW(script.render({ { "x", "1" } }), std::logic_error);
    EXPECT_THROW(script.render({ { "x", "1" }, { "y", "2" }, { "z", "3" } }), std::logic_error);
    EXPECT_EQ(ScriptTemplate("plain").render({}), "plain");
    EXPECT_THROW(ScriptTemplate("__TEMPLATE_open"), std::logic_error);
}

} // namespace
} // namespace pelmora::bridge
