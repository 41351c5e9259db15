// What each backend provides, in one table, held against the end-to-end tests:
// a test that a Mac runs (one not marked Linux-only) and that exercises a
// capability must find the capability's macOS half, so it cannot silently
// lack it; and each half must still be where the table says.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where a backend provides a capability: a file of it and a line that does it.
// `by_engine` instead: the web engine provides it without code of ours.
struct Half {
    const char* file { nullptr };
    const char* evidence { nullptr };
    const char* by_engine { nullptr };
};

struct Capability {
    const char* name;
    Half gtk;
    Half macos;
    // Text that marks an end-to-end test as exercising the capability.
    std::vector<std::string> markers;
    // Whether a test a Mac runs exercises it today (kept true to the tests).
    bool mac_runs_a_test;
};

const std::vector<Capability>& capabilities()
{
    static const std::vector<Capability> table {
        { "quit signals (SIGTERM, SIGINT, SIGHUP)", { "platform/gtk/quit_signals.cpp", "g_unix_signal_add" },
            { "platform/macos/shell_impl.mm", "DISPATCH_SOURCE_TYPE_SIGNAL" }, { "session.client.kill(" },
            true },
        { "activation by a second launch", { "platform/gtk/shell_impl.cpp", "activation_handler_()" },
            { "platform/macos/app_delegate.mm", "_shell->reopen_requested()" }, { "second launch" }, false },
        { "the website store lock", { "platform/gtk/shell_impl.cpp", "store_lock_.take(" },
            { "platform/macos/shell_impl.mm", "store_lock_.take(" }, { "already running" }, false },
        { "the page's alert, confirm, prompt and file chooser",
            { nullptr, nullptr, "WebKitGTK shows its own dialogs for a page" },
            { "platform/macos/webview_views.mm", "runJavaScriptAlertPanelWithMessage" },
            { "alert(", "confirm(", "prompt(", "type=\"file\"" }, false },
        { "the cursor the core asks for", { "platform/gtk/window_cursor.cpp", "WindowImpl::set_cursor_icon" },
            { "platform/macos/webview_views.mm", "reapply_cursor()" }, { "set_cursor_icon" }, false },
        { "window drags started by the page",
            { "platform/gtk/window_cursor.cpp", "gtk_window_begin_move_drag" },
            { "platform/macos/window_impl.mm", "performWindowDragWithEvent:last_mouse_down_" },
            { "start_dragging", "start_resize_dragging" }, false },
        { "the end of a content process", { "platform/gtk/webview_impl.cpp", "web-process-terminated" },
            { "platform/macos/webview_views.mm", "webViewWebContentProcessDidTerminate" },
            { "killed content process" }, false },
    };
    return table;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path source_dir { PELMORA_SOURCE_DIR };

struct EndToEndTest {
    std::string where; // file: first words of the title
    std::string text; // the test's whole source
    bool linux_only;
};

// Each test(...) of tests/e2e/*.test.mjs. Linux-only: its options name x11Only or linuxOnly
// (directly or through a name defined from it) or the GTK window probe.
std::vector<EndToEndTest> end_to_end_tests()
{
    std::vector<EndToEndTest> out;
    const std::regex start(R"((^|\n)[ \t]*test\()");
    const std::regex linux_only_name(R"((?:const|let)\s+(\w+)\s*=[^;]*(?:x11Only|linuxOnly))");
    for (const auto& entry : fs::directory_iterator(source_dir / "tests/e2e")) {
        std::string name = entry.path().filename().string();
        if (!name.ends_with(".test.mjs"))
            continue;
        std::string text = read_file(entry.path());
        std::set<std::string> linux_only_words { "x11Only", "linuxOnly", "probeSkip" };
        for (std::sregex_iterator it(text.begin(), text.end(), linux_only_name), end; it != end; ++it)
            linux_only_words.insert((*it)[1].str());
        std::vector<size_t> starts;
        for (std::sregex_iterator it(text.begin(), text.end(), start), end; it != end; ++it)
            starts.push_back(static_cast<size_t>(it->position() + it->length()));
        for (size_t i = 0; i < starts.size(); ++i) {
            size_t to = i + 1 < starts.size() ? starts[i + 1] : text.size();
            std::string block = text.substr(starts[i], to - starts[i]);
            // The options come before the test's function.
            std::string options = block.substr(0, block.find("async"));
            bool linux_only = false;
            for (const std::string& word : linux_only_words)
                linux_only = linux_only || options.find(word) != std::string::npos;
            out.push_back({ name + ": " + block.substr(0, 60), block, linux_only });
        }
    }
    return out;
}

void expect_half(const char* backend, const Capability& capability, const Half& half)
{
    if (half.by_engine) {
        EXPECT_FALSE(std::string(half.by_engine).empty());
        return;
    }
    ASSERT_NE(half.file, nullptr) << backend << " lacks " << capability.name;
    std::string text = read_file(source_dir / half.file);
    EXPECT_FALSE(text.empty()) << half.file << " is missing";
    EXPECT_NE(text.find(half.evidence), std::string::npos)
        << backend << ": " << capability.name << ": `" << half.evidence << "` is no longer in " << half.file;
}

TEST(BackendParity, EachBackendHalfIsWhereTheTableSays)
{
    for (const Capability& capability : capabilities()) {
        expect_half("GTK", capability, capability.gtk);
        expect_half("macOS", capability, capability.macos);
    }
}

TEST(BackendParity, EveryEndToEndTestAMacRunsFindsItsMacHalf)
{
    auto tests = end_to_end_tests();
    ASSERT_GT(tests.size(), 20u) << "the end-to-end tests were not found or not split";
    for (const Capability& capability : capabilities()) {
        bool mac_runs_one = false;
        for (const EndToEndTest& test : tests) {
            bool exercises = false;
            for (const std::string& marker : capability.markers)
                exercises = exercises || test.text.find(marker) != std::string::npos;
            if (!exercises || test.linux_only)
                continue;
            mac_runs_one = true;
            EXPECT_TRUE(capability.macos.file || capability.macos.by_engine)
                << test.where << " runs on a Mac and needs " << capability.name
                << ", which the macOS backend lacks";
        }
        EXPECT_EQ(mac_runs_one, capability.mac_runs_a_test)
            << capability.name << ": the table says a test a Mac runs "
            << (capability.mac_runs_a_test ? "exercises it; none does" : "does not exercise it; one does");
    }
}

// The split itself: the signals tests run on a Mac, the X11-driven ones do not.
TEST(BackendParity, LinuxOnlyMarkersAreRead)
{
    auto tests = end_to_end_tests();
    bool signals_on_mac = false;
    bool xdotool_linux_only = true;
    for (const EndToEndTest& test : tests) {
        if (test.where.starts_with("signals.test.mjs"))
            signals_on_mac = signals_on_mac || !test.linux_only;
        if (test.where.starts_with("menu.test.mjs") && test.text.find("byXdotool }") != std::string::npos)
            xdotool_linux_only = xdotool_linux_only && test.linux_only;
    }
    EXPECT_TRUE(signals_on_mac);
    EXPECT_TRUE(xdotool_linux_only);
}

} // namespace
