/*
 * Checks the application's standard menu once it is installed and drawn: its labels, shortcuts,
 * roles and icons, and what each pick does to the window, the shell and the page. The fixture
 * installs the menu before each test, and the tests then pick items by their path of labels or
 * look up the drawn nodes. Later tests replace the menu through the page's commands and check that
 * the bar, the registered Window and Help submenus and the returned menu still agree.
 */
#include "menu_harness.h"

#include "commands/menu/standard_menu.h"
#include "shell/application_menu.h"

namespace pelmora::commands::testing {
namespace {

// The standard menu installed as at start, drawn in `main`'s menu bar.
class InstalledMenu : public MenuHarness {
protected:
    // Installing only registers the menu. The second call draws it in the windows that are already
    // open. A constructor cannot use the ASSERT macros, so a failure here is recorded and the test
    // goes on.
    InstalledMenu()
    {
        EXPECT_TRUE(shell::install_application_menu(shell, *menus));
        menus->show_menus();
    }

    // Finds a drawn node by its labels from the bar downwards. The reference is into the window's
    // current bar, so tests look a node up again after changing the menu.
    const platform::MenuNode& node(std::initializer_list<std::string_view> labels)
    {
        const platform::MenuNode* found
            = platform::headless::find_menu_node(*main_window->menu_bar(), labels);
        EXPECT_NE(found, nullptr);
        // Stands in when the path is not found, so that callers still get a valid reference after
        // the failure has been recorded. It is static because a local would be gone on return.
        static const platform::MenuNode none;
        return found ? *found : none;
    }
};

TEST_F(InstalledMenu, ReadsAsTheStandardApplicationMenu)
{
    // In this notation brackets hold the items of a submenu and a dash is a separator, so "Help[]"
    // is a submenu with nothing in it.
    EXPECT_EQ(bar_outline(),
        "Pelmora[About Pelmora, -, Services, -, Hide Pelmora, Hide Others, -, Quit Pelmora], "
        "File[Close Window], "
        "Edit[Undo, Redo, -, Cut, Copy, Paste, Select All], "
        "View[Toggle Full Screen], "
        "Window[Minimize, Zoom, -, Close Window], "
        "Help[]");
    // Every submenu and item is enabled.
    std::function<void(const std::vector<platform::MenuNode>&)> all_enabled
        = [&](const std::vector<platform::MenuNode>& items) {
              // The lambda calls itself through the std::function variable, which it captures by
              // reference, to reach every depth.
              for (const auto& item : items) {
                  EXPECT_TRUE(item.enabled) << item.label;
                  all_enabled(item.children);
              }
          };
    all_enabled(*main_window->menu_bar());
    // The Window and Help submenus carry the fixed ids; the registered ones are they.
    EXPECT_EQ(menus->windows_menu()->id, "__pelmora_window_menu__");
    EXPECT_EQ(menus->help_menu()->id, "__pelmora_help_menu__");
    // The ids alone would not prove this, since a menu from create_default carries the same ones.
    // The keys show that the registered submenu is the very one in the bar.
    EXPECT_EQ(menus->windows_menu()->key, node({ "Window" }).key);
    EXPECT_EQ(menus->help_menu()->key, node({ "Help" }).key);
}

TEST_F(InstalledMenu, ShortcutsUseCtrlForCommand)
{
    // Written as modifiers then key: C for the Command family (Ctrl here), S, A.
    auto written = [](const std::optional<platform::KeyChord>& chord) -> std::string {
        if (!chord)
            return "none";
        std::string out;
        // Control and command are written differently, so a shortcut that sets the wrong one of
        // the two fails instead of reading the same.
        if (chord->control)
            out += "Ctrl+";
        if (chord->command)
            out += "C+";
        if (chord->shift)
            out += "S+";
        if (chord->alt)
            out += "A+";
        return out + chord->key;
    };
    // A path of labels in the bar and the shortcut expected there, or "none". Close Window is
    // listed under both File and Window, which is why a label alone would not do.
    struct Case {
        std::initializer_list<std::string_view> path;
        std::string_view shortcut;
    };
    const Case cases[] = {
        { { "Pelmora", "About Pelmora" }, "none" },
        { { "Pelmora", "Services" }, "none" },
        { { "Pelmora", "Hide Pelmora" }, "C+h" },
        { { "Pelmora", "Hide Others" }, "C+A+h" },
        { { "Pelmora", "Quit Pelmora" }, "C+q" },
        { { "File", "Close Window" }, "C+w" },
        { { "Window", "Close Window" }, "C+w" },
        { { "Edit", "Undo" }, "C+z" },
        { { "Edit", "Redo" }, "C+S+z" },
        { { "Edit", "Cut" }, "C+x" },
        { { "Edit", "Copy" }, "C+c" },
        { { "Edit", "Paste" }, "C+v" },
        { { "Edit", "Select All" }, "C+a" },
        { { "View", "Toggle Full Screen" }, "F11" },
        { { "Window", "Minimize" }, "C+m" },
        { { "Window", "Zoom" }, "none" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(node(c.path).shortcut), c.shortcut) << *std::prev(c.path.end());
}

// The window records each editing command, so one comparison at the end checks both the mapping
// and the order of the six picks.
TEST_F(InstalledMenu, EditingItemsActOnTheFocusedPage)
{
    for (std::string_view label : { "Undo", "Redo", "Cut", "Copy", "Paste", "Select All" })
        pick({ "Edit", label });
    using enum platform::EditingCommand;
    EXPECT_EQ(main_window->editing_commands(), (std::vector { Undo, Redo, Cut, Copy, Paste, SelectAll }));
}

TEST_F(InstalledMenu, WindowItemsActOnTheWindowTheyArePickedIn)
{
    // Zoom and Toggle Full Screen are toggles: the second pick undoes the first.
    pick({ "Window", "Zoom" });
    EXPECT_TRUE(main_window->is_maximized());
    pick({ "Window", "Zoom" });
    EXPECT_FALSE(main_window->is_maximized());
    pick({ "View", "Toggle Full Screen" });
    EXPECT_TRUE(main_window->is_fullscreen());
    pick({ "View", "Toggle Full Screen" });
    EXPECT_FALSE(main_window->is_fullscreen());
    pick({ "Window", "Minimize" });
    EXPECT_TRUE(main_window->is_minimized());
    // Restored so that the minimized state checked after Hide can only come from Hide.
    main_window->unminimize();

    // Hide minimizes every window, so the desktop can still bring them back.
    auto other = shell.create_window(platform::headless::window_params("other"), {});
    pick({ "Pelmora", "Hide Pelmora" });
    EXPECT_TRUE(main_window->is_minimized());
    EXPECT_TRUE((*other)->is_minimized());
    // Still visible, because the windows are minimized and not hidden.
    EXPECT_TRUE(main_window->is_visible());

    pick({ "File", "Close Window" });
    pick({ "Window", "Close Window" });
    // Both items only ask for the close. The window is still there after the first request, so the
    // second one arrives too, and neither ends the application.
    EXPECT_EQ(window_events, (std::vector<std::string> { "main close requested", "main close requested" }));
    EXPECT_EQ(quits, 0);
}

TEST_F(InstalledMenu, QuitEndsAtOnceWithoutACloseRequest)
{
    pick({ "Pelmora", "Quit Pelmora" });
    EXPECT_EQ(quits, 1);
    // Quitting does not go through the windows, so none of them gets the chance to refuse.
    EXPECT_TRUE(window_events.empty());
}

TEST_F(InstalledMenu, AboutOpensThePanelWithNameAndVersion)
{
    pick({ "Pelmora", "About Pelmora" });
    ASSERT_EQ(shell.about_panels().size(), 1u);
    const auto& shown = shell.about_panels()[0];
    // The panel belongs to the window whose menu was used.
    EXPECT_EQ(shown.parent_label, "main");
    EXPECT_EQ(shown.panel.name, "Pelmora");
    EXPECT_EQ(shown.panel.version, "0.1.0");
    EXPECT_FALSE(shown.panel.copyright);
    EXPECT_FALSE(shown.panel.short_version);
    EXPECT_EQ(shown.panel.icon.width, 32u); // the default window icon
}

// Fields a page leaves out of its About record fall back to the application's own values. A record
// with only a name keeps version 0.1.0 and the default icon of width 32.
TEST_F(InstalledMenu, AboutRecordsOfPagesFillThePanel)
{
    struct Case {
        json::Value item;
        std::string name;
        std::optional<std::string> version;
        std::optional<std::string> copyright;
        uint32_t icon_width;
        // These two have default values so that rows which do not set them can end early.
        std::optional<std::string> comments {};
        std::optional<std::string> credits {};
    };
    const Case cases[] = {
        { json::Value::parse(R"({"About": null})"), "Pelmora", "0.1.0", std::nullopt, 32 },
        { json::Value::parse(
              R"({"About": {"name": "Tool", "copyright": "(c) Someone", "website": "https://x.example"}})"),
            "Tool", "0.1.0", "(c) Someone", 32 },
        { json::Value::parse(
              R"({"About": {"version": "9", "icon": {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}}})"),
            "Pelmora", "9", std::nullopt, 1 },
        { json::Value::parse(R"({"About": {"comments": "Notes for the team", "credits": "Ada\nGrace"}})"),
            "Pelmora", "0.1.0", std::nullopt, 32, "Notes for the team", "Ada\nGrace" },
    };
    for (const Case& c : cases) {
        json::Value about = made("Predefined", { { "item", c.item } });
        json::Value menu = made("Menu", { { "items", { { rid_of(about), "Predefined" } } } });
        // Each row replaces the window's menu, so the bar holds just the About item of this pass.
        ASSERT_TRUE(call("plugin:menu|set_as_window_menu", { { "rid", rid_of(menu) } }).ok());
        // The label is read back from the item and not written out here, so the pick does not
        // depend on how a record affects it.
        pick({ call("plugin:menu|text", target(about, "Predefined")).json().get<std::string>() });
        // Panels add up over the rows, so the newest is the last.
        const auto& shown = shell.about_panels().back();
        EXPECT_EQ(shown.panel.name, c.name) << c.item.dump();
        EXPECT_EQ(shown.panel.version, c.version) << c.item.dump();
        EXPECT_EQ(shown.panel.copyright, c.copyright) << c.item.dump();
        EXPECT_EQ(shown.panel.icon.width, c.icon_width) << c.item.dump();
        EXPECT_EQ(shown.panel.comments, c.comments) << c.item.dump();
        EXPECT_EQ(shown.panel.credits, c.credits) << c.item.dump();
    }
}

// The standard items are carried out by the application itself, and a page gets no report of a
// pick it has no handler for.
TEST_F(InstalledMenu, NothingOfItReachesThePages)
{
    size_t before = main_view->evaluated_scripts().size();
    pick({ "Pelmora", "Services" });
    pick({ "Pelmora", "Hide Others" });
    pick({ "Edit", "Copy" });
    pick({ "Window", "Zoom" });
    pick({ "Pelmora", "About Pelmora" });
    EXPECT_EQ(scripts_from(before), std::vector<std::string> {});
    // Submenus themselves are not picked.
    ASSERT_TRUE(shell.activate_menu_item(*main_window, node({ "Edit" }).key));
    EXPECT_EQ(main_window->editing_commands(), std::vector { platform::EditingCommand::Copy });
}

TEST_F(InstalledMenu, SetAsAppMenuAnswersTheStandardMenu)
{
    json::Value menu = made("Menu", { { "items", { { { "text", "Mine" } } } } });
    json::Value replaced = call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).json();
    // With the standard menu installed there is something to replace, so the answer is a pair and
    // not null.
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(bar_outline(), "Mine");
    // The standard menu came back to the page as a menu it can use again.
    json::Value help
        = call("plugin:menu|get", target(replaced, "Menu", { { "id", "__pelmora_help_menu__" } })).json();
    EXPECT_EQ(help[2], "Submenu");
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(replaced) } }).ok());
    // Equal keys mean that the original menu is back in the bar, not a copy of it, so the
    // registered Help submenu is still the one shown.
    EXPECT_EQ(node({ "Help" }).key, menus->help_menu()->key);
}

TEST_F(InstalledMenu, ItemsTheSystemCarriesOutAreMarkedWithTheirRole)
{
    // Each path is named in its own call: a list of paths would outlive the
    // arrays behind its initializer lists.
    using platform::SystemRole;
    // Roles are set on the items and submenus left to the system. Quit, Copy and Zoom have none,
    // because the application acts on their picks itself.
    EXPECT_EQ(node({ "Pelmora", "Services" }).role, SystemRole::Services);
    EXPECT_EQ(node({ "Pelmora", "Hide Pelmora" }).role, SystemRole::Hide);
    EXPECT_EQ(node({ "Pelmora", "Hide Others" }).role, SystemRole::HideOthers);
    EXPECT_EQ(node({ "Window" }).role, SystemRole::WindowsMenu);
    EXPECT_EQ(node({ "Help" }).role, SystemRole::HelpMenu);
    EXPECT_EQ(node({ "Pelmora", "Quit Pelmora" }).role, SystemRole::None);
    EXPECT_EQ(node({ "Edit", "Copy" }).role, SystemRole::None);
    EXPECT_EQ(node({ "Window", "Zoom" }).role, SystemRole::None);
}

TEST_F(InstalledMenu, AnotherRegisteredWindowMenuTakesTheRoleAtOnce)
{
    json::Value menu = made("Menu");
    ASSERT_TRUE(call("plugin:menu|append",
        target(menu, "Menu", { { "items", { { { "text", "Tools" }, { "items", json::Value::array() } } } } }))
                    .ok());
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).ok());
    // Being an ordinary submenu of the installed menu gives no role. Only the registration below
    // does.
    EXPECT_EQ(node({ "Tools" }).role, platform::SystemRole::None);
    json::Value tools = call("plugin:menu|items", target(menu, "Menu")).json()[0];
    ASSERT_TRUE(call("plugin:menu|set_as_windows_menu_for_nsapp", { { "rid", rid_of(tools) } }).ok());
    // The role shows in the bar without the menu being installed again.
    EXPECT_EQ(node({ "Tools" }).role, platform::SystemRole::WindowsMenu);
}

// One icon name from the page fills two fields of the node, so each platform can read the name it
// knows.
TEST_F(InstalledMenu, NativeIconsAreDrawnByBothTheirNames)
{
    json::Value menu = made("Menu");
    json::Value items = { { { "text", "Tools" },
        { "items", { { { "text", "Open" }, { "icon", "Folder" } }, { { "text", "Plain" } } } } } };
    ASSERT_TRUE(call("plugin:menu|append", target(menu, "Menu", { { "items", items } })).ok());
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).ok());
    EXPECT_EQ(node({ "Tools", "Open" }).icon_name, "folder"); // the freedesktop name
    EXPECT_EQ(node({ "Tools", "Open" }).native_icon, "Folder"); // the name a Mac's images carry
    // An item without an icon has an empty name, not a default one.
    EXPECT_EQ(node({ "Tools", "Plain" }).native_icon, "");
}

} // namespace
} // namespace pelmora::commands::testing
