// Event names, target descriptors and which listeners an emission reaches.

#include "bridge/event_filter.h"
#include "bridge/event_name.h"
#include "bridge/event_target.h"
#include "bridge/listener_table.h"

#include <gtest/gtest.h>

namespace pelmora::bridge {
namespace {

// Validity is judged on decoded characters, so a multi-byte letter passes while bytes that are not
// UTF-8 are refused.
TEST(EventName, LettersAndDigitsOfAnyScriptAndFourMarks)
{
    struct Case {
        std::string_view name;
        bool valid;
    };
    // The empty name counts as valid. U+FFFD is refused even when it is properly encoded, so text
    // that a lenient decoder has already repaired does not pass. The NUL case gives its length, 4,
    // because a string_view built from the bare literal would stop at the NUL and test the valid
    // name nul instead.
    const Case cases[] = {
        { "", true },
        { "pelmora://close-requested", true },
        { "a-b/c:d_e09", true },
        { "событие", true }, // Cyrillic letters
        { "イベント数字", true }, // kana and Han
        { "χ٣۴Ⅻ½", true }, // Greek letter, Arabic-Indic digits, Roman numeral, fraction
        { "has space", false },
        { "dot.ted", false },
        { "tab\t", false },
        { "emoji😀", false },
        { "a+b", false },
        { "\xff\xfe", false }, // not UTF-8
        { "\xef\xbf\xbd", false }, // U+FFFD itself
        { std::string_view("nul\0", 4), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;

    EXPECT_EQ(host_event_name_refusal("a b"),
        "only alphanumeric, '-', '/', ':', '_' permitted for event names: a b");
    auto refused = json::read<EventName>("a b");
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error(), "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    // A value that is not a string fails on its type, before the name rule applies, so the error
    // speaks of integer 7 and not of characters.
    EXPECT_EQ(json::read<EventName>(7).error(), "invalid type: integer `7`, expected a string");
    EXPECT_EQ(json::read<EventName>("")->value, "");
}

// The kind decides whether label is looked at, so {"kind":true} is reported for its kind although
// it lacks a label too.
TEST(TargetDescriptor, ReadsTheTagFirstThenTheLabelItsKindNeeds)
{
    struct Case {
        const char* json;
        std::expected<TargetDescriptor, std::string> outcome;
    };
    const std::string kinds
        = "expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`";
    // App takes no label, so a label of the wrong type, 5, passes there, while Webview refuses 1.
    // Member order and unknown members such as extra make no difference, an empty label is
    // accepted, and kinds are case-sensitive: window is not Window.
    const Case cases[] = {
        { R"({"kind":"Any"})", TargetDescriptor::any() },
        { R"({"label":5,"kind":"App"})", TargetDescriptor::app() },
        { R"({"kind":"AnyLabel","label":"main","extra":[]})", TargetDescriptor::any_label("main") },
        { R"({"kind":"Window","label":"main"})", TargetDescriptor::window("main") },
        { R"({"kind":"Webview","label":""})", TargetDescriptor::webview("") },
        { R"({"label":"x","kind":"WebviewWindow"})", TargetDescriptor::webview_window("x") },
        { R"({"label":"main"})", std::unexpected("missing field `kind`") },
        { R"({"kind":"window","label":"main"})", std::unexpected("unknown variant `window`, " + kinds) },
        { R"({"kind":"Window"})", std::unexpected("missing field `label`") },
        { R"({"kind":"Webview","label":1})",
            std::unexpected("invalid type: integer `1`, expected a string") },
        { R"({"kind":true})", std::unexpected("invalid type: boolean `true`, expected variant identifier") },
        { R"("Any")",
            std::unexpected(
                "invalid type: string \"Any\", expected internally tagged enum TargetDescriptor") },
        { "null", std::unexpected("invalid type: null, expected internally tagged enum TargetDescriptor") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::read<TargetDescriptor>(json::Value::parse(c.json)), c.outcome) << c.json;
}

TEST(TargetDescriptor, WritesKindAndOnlyTheLabelsItHas)
{
    EXPECT_EQ(to_json(TargetDescriptor::any()).dump(), R"({"kind":"Any"})");
    EXPECT_EQ(to_json(TargetDescriptor::app()).dump(), R"({"kind":"App"})");
    EXPECT_EQ(to_json(TargetDescriptor::webview_window("main")).dump(),
        R"({"kind":"WebviewWindow","label":"main"})");
    // The text must come back byte for byte, which fixes kind before label and leaves the
    // apostrophe unescaped.
    for (const char* text : { R"({"kind":"AnyLabel","label":"a'b"})", R"({"kind":"Webview","label":"w"})" }) {
        auto read = json::read<TargetDescriptor>(json::Value::parse(text));
        ASSERT_TRUE(read);
        EXPECT_EQ(to_json(*read).dump(), text);
    }
}

// Columns: listener targets. Rows: an emission and the columns it reaches ('x').
TEST(EventFilter, EachEmissionReachesTheListenersOfItsTable)
{
    // The order here is the column order of the reached strings below, so adding or moving a
    // listener shifts their columns.
    const TargetDescriptor listeners[] = {
        TargetDescriptor::any(),
        TargetDescriptor::any_label("L"),
        TargetDescriptor::window("L"),
        TargetDescriptor::webview("L"),
        TargetDescriptor::webview_window("L"),
        TargetDescriptor::app(),
        TargetDescriptor::any_label("M"),
        TargetDescriptor::window("M"),
        TargetDescriptor::webview("M"),
        TargetDescriptor::webview_window("M"),
    };
    struct Row {
        const char* emission;
        EventFilter filter;
        std::string_view reached;
    };
    // A targeted emission and a filter with the same label differ. emit_to Window L gives xxx:
    // Any, AnyLabel L and Window L, but not WebviewWindow L. The window filter gives x.x.x: it
    // takes in WebviewWindow L and leaves out AnyLabel L.
    const Row rows[] = {
        { "emit", EventFilter::everyone(), "xxxxxxxxxx" },
        { "emit_to Any", EventFilter::to(TargetDescriptor::any()), "xxxxxxxxxx" },
        { "emit_to AnyLabel L", EventFilter::to(TargetDescriptor::any_label("L")), "xxxxx....." },
        { "emit_to Window L", EventFilter::to(TargetDescriptor::window("L")), "xxx......." },
        { "emit_to Webview L", EventFilter::to(TargetDescriptor::webview("L")), "xx.x......" },
        { "emit_to WebviewWindow L", EventFilter::to(TargetDescriptor::webview_window("L")), "xx..x....." },
        { "emit_to App", EventFilter::to(TargetDescriptor::app()), "x....x...." },
        { "window filter L", EventFilter::window("L"), "x.x.x....." },
        { "web view filter L", EventFilter::webview("L"), "x..xx....." },
    };
    for (const Row& row : rows) {
        std::string reached;
        for (const TargetDescriptor& listener : listeners)
            reached += row.filter.reaches(listener) ? 'x' : '.';
        EXPECT_EQ(reached, row.reached) << row.emission;
        // Any is reached by every emission, but named only by "no filter".
        EXPECT_EQ(row.filter.names(TargetDescriptor::any()), row.filter.is_everyone()) << row.emission;
    }
}

TEST(ListenerTable, CollectsIdsPerWebViewAndRemovesByIdInAnyWebView)
{
    ListenerTable table;
    // The arguments are the web view that listens, the event, the id and the target. Ids are
    // unique across the web views here, which lets remove work without naming one.
    table.record("main", "e", 0, TargetDescriptor::window("main"));
    table.record("main", "e", 3, TargetDescriptor::any());
    table.record("main", "other-event", 1, TargetDescriptor::any());
    table.record("side", "e", 2, TargetDescriptor::window("side"));
    table.record("side", "e", 4, TargetDescriptor::app());

    using Matches = ListenerTable::Matches;
    EXPECT_EQ(table.matching("e", EventFilter::everyone()),
        (Matches { { "main", { 0, 3 } }, { "side", { 2, 4 } } }));
    // The filter is held against the target and not against the web view that recorded it: id 0
    // names window main and id 3 is Any. Nothing under side matches, so side is left out and does
    // not appear with an empty list.
    EXPECT_EQ(table.matching("e", EventFilter::window("main")), (Matches { { "main", { 0, 3 } } }));
    EXPECT_EQ(table.matching("e", EventFilter::to(TargetDescriptor::app())),
        (Matches { { "main", { 3 } }, { "side", { 4 } } }));
    EXPECT_EQ(table.matching("E", EventFilter::everyone()), Matches {});

    // any_named asks for a listener that names the window, which is stricter than being reached:
    // id 2 names side, while the Any listener, id 3, would not count.
    EXPECT_TRUE(table.any_named("e", EventFilter::window("side")));
    EXPECT_FALSE(table.any_named("other-event", EventFilter::window("main"))); // only an Any listener

    // Removal needs event and id to agree, and its result tells whether something was removed, so
    // taking id 2 out a second time gives false.
    EXPECT_FALSE(table.remove("other-event", 2)); // id 2 is under "e"
    EXPECT_TRUE(table.remove("e", 2));
    EXPECT_FALSE(table.remove("e", 2));
    EXPECT_FALSE(table.any_named("e", EventFilter::window("side")));
    EXPECT_EQ(table.size(), 4u);

    // Ids recorded out of order still match in increasing order; an id recorded
    // again takes its new target.
    table.record("main", "e", 1, TargetDescriptor::any());
    table.record("main", "e", 0, TargetDescriptor::app());
    // Id 0 now aims at App and drops out of the window filter, leaving 1 and 3, yet it appears
    // once in the unfiltered match because the new target replaced the old one.
    EXPECT_EQ(table.matching("e", EventFilter::window("main")), (Matches { { "main", { 1, 3 } } }));
    EXPECT_EQ(table.matching("e", EventFilter::everyone()),
        (Matches { { "main", { 0, 1, 3 } }, { "side", { 4 } } }));
    EXPECT_TRUE(table.remove("e", 1));
    EXPECT_EQ(
        table.matching("e", EventFilter::everyone()), (Matches { { "main", { 0, 3 } }, { "side", { 4 } } }));
}

} // namespace
} // namespace pelmora::bridge
