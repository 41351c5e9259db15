/*
 * Checks the scripts injected into a page at start, built from one set of values. The assembled
 * list is examined for order, wrapping and filled placeholders, and the pieces behind it for their
 * names. Several tests address entries by position: 1 is the invocation script, 2 the metadata, 3
 * the bundle, and 4 onwards the module scripts. A change of order therefore breaks more than the
 * order test.
 */
#include "bridge/event_scripts.h"
#include "bridge/scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelmora::bridge {
namespace {

// The key holds no quote or backslash, so it shows up unescaped in the output and can be counted
// as plain text.
ScriptValues main_values()
{
    return ScriptValues { .os_name = "linux",
        .invoke_key = "Qm7.y]Ex2?wU<ZbE&a0!",
        .window_label = "main",
        .webview_label = "main" };
}

// Moves on by one character after a hit, so overlapping matches count: "aa" occurs twice in "aaa".
size_t count(const std::string& text, std::string_view part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(InitScripts, InjectionOrder)
{
    const std::vector<std::string> entries = assemble_init_scripts(main_values());
    ASSERT_EQ(entries.size(), 8u);
    // Each entry is recognised by what it alone defines.
    const std::vector<std::string_view> defines = {
        "\"isPelmora\"",
        "\"postMessage\"",
        "\"metadata\"",
        "\"__PELMORA_PATTERN__\"",
        "\"path\"",
        "\"__PELMORA_EVENT_INTERNALS__\"",
        "data-pelmora-drag-region",
        "plugin:webview|print",
    };
    // Compares in both directions: marker j must be in entry i when i equals j and absent
    // otherwise. A swapped pair or a script injected twice fails here.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].empty()) << i;
        // A leftover marker would mean a placeholder that was never given its value.
        EXPECT_EQ(entries[i].find("__TEMPLATE_"), std::string::npos) << i;
        for (size_t j = 0; j < defines.size(); ++j)
            EXPECT_EQ(entries[i].find(defines[j]) != std::string::npos, i == j) << i << " " << defines[j];
    }
}

TEST(InitScripts, BundleKeepsItsPiecesInOrder)
{
    const std::string bundle = assemble_init_scripts(main_values())[3];
    EXPECT_TRUE(bundle.starts_with("(function () {\n"));
    EXPECT_TRUE(bundle.ends_with("})();\n"));
    const std::vector<std::string_view> in_order
        = { "__PELMORA_PATTERN__", "\"ipc\"", "\"invoke\"", "__internal_unstable_listeners_function_id__" };
    // Starting from 0 works because the bundle opens with its function wrapper, so even the first
    // piece sits further in. Only the first occurrence of a piece is compared.
    size_t previous = 0;
    for (std::string_view piece : in_order) {
        size_t at = bundle.find(piece);
        ASSERT_NE(at, std::string::npos) << piece;
        EXPECT_GT(at, previous) << piece;
        previous = at;
    }
}

TEST(InitScripts, ModuleScriptsAreEachWrapped)
{
    const std::vector<std::string> entries = assemble_init_scripts(main_values());
    // The newline before the closing brace matters: without it, a script ending in a line comment
    // would swallow the closer.
    for (size_t i = 4; i < entries.size(); ++i) {
        EXPECT_TRUE(entries[i].starts_with("(function () { ")) << i;
        EXPECT_TRUE(entries[i].ends_with("\n })();")) << i;
    }
}

TEST(InitScripts, KeyAppearsOnceAndOnlyInTheInvocationScript)
{
    const ScriptValues values = main_values();
    const std::vector<std::string> entries = assemble_init_scripts(values);
    // Exactly one copy, in entry 1; a second one elsewhere would expose the key to other scripts'
    // text.
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(count(entries[i], values.invoke_key), i == 1 ? 1u : 0u) << i;
    EXPECT_NE(
        entries[1].find("const invokeKey = JSON.parse('\"Qm7.y]Ex2?wU<ZbE&a0!\"');"), std::string::npos);
}

TEST(InitScripts, ValuesAreWrittenAsTheirKindRequires)
{
    ScriptValues values = main_values();
    values.window_label = "w'in\"dow";
    values.webview_label = "view";
    // This key is escaped twice. JSON turns its backslash into two, the single-quoted literal
    // turns those into four, and the apostrophe gains a backslash only in the second step.
    values.invoke_key = "a'b\\c";
    const std::vector<std::string> entries = assemble_init_scripts(values);
    EXPECT_NE(entries[1].find(R"(JSON.parse('"a\'b\\\\c"'))"), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find(R"(const osName = JSON.parse('"linux"');)"), std::string::npos);
    // The label is a bare JSON string here, without JSON.parse, so the double quote is escaped and
    // the apostrophe is not.
    EXPECT_NE(entries[2].find(R"({ label: "w'in\"dow" })"), std::string::npos) << entries[2];
    EXPECT_NE(entries[3].find(R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"), std::string::npos);
    EXPECT_NE(entries[4].find(R"(sep: JSON.parse('"/"'), delimiter: JSON.parse('":"'))"), std::string::npos);
    // The function text is pasted in unchanged, so a plain search finds it.
    EXPECT_NE(entries[5].find(std::string(unregister_listener_fn())), std::string::npos);
}

TEST(InitScripts, PiecesComeInInjectionOrderWithEmptyFreezePiece)
{
    std::vector<std::string_view> names;
    // There are twelve pieces for eight entries: the five from freeze_prototype to event_dispatch
    // stand where the list has its single bundle.
    for (const ScriptPiece& piece : init_script_pieces(main_values())) {
        names.push_back(piece.name);
        // The equality works both ways: freeze_prototype must be empty, and no other piece may be.
        EXPECT_EQ(piece.text.empty(), piece.name == "freeze_prototype") << piece.name;
    }
    const std::vector<std::string_view> expected
        = { "bootstrap", "invocation", "metadata", "freeze_prototype", "pattern", "ipc", "core",
              "event_dispatch", "path", "event", "window", "webview" };
    EXPECT_EQ(names, expected);
}

} // namespace
} // namespace pelmora::bridge
