/*
 * Sends the menu commands to the harness as a page would and checks their JSON answers, the exact
 * wording of their failures, and the menu bar and context menus that the headless window records.
 * A created entry comes back as a rid and an id. The references handed out by items, get and
 * remove_at add the kind as a third element, and both forms go through target to address the entry
 * in a later call. Tests that watch what reaches the page run the pending work first, note the
 * script count, and then compare only the scripts after that mark.
 */
#include "menu_harness.h"

#include "commands/menu/standard_menu.h"

#include <set>

namespace pelmora::commands::testing {
namespace {

using MenuModule = MenuHarness;

// Compares ordered lists, so this pins both the set of commands and their order in the module. The
// order is alphabetical, and a new command has to be entered here at its sorted place.
TEST_F(MenuModule, ServesTheTwentyTwoMenuCommands)
{
    const auto* module = registry.find("menu");
    // Must stop the test, not just record a failure, because the loop below dereferences the
    // pointer.
    ASSERT_NE(module, nullptr);
    std::vector<std::string_view> names;
    for (const auto& command : module->commands())
        names.push_back(command.name);
    EXPECT_EQ(names,
        (std::vector<std::string_view> { "append", "create_default", "get", "insert", "is_checked",
            "is_enabled", "items", "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
            "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
            "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text", "text" }));
}

// Creates one entry for each row, then reads its state back through the query commands. The
// expected values are what a page sees, not what it sent.
TEST_F(MenuModule, NewMakesEachKindWithItsOptions)
{
    // One creation and the answers expected from it. Kinds that have no enabled or checked state
    // leave those fields empty.
    struct Case {
        std::string_view kind;
        json::Value options;
        std::string_view text; // "" for a Menu, which has none
        // Empty means the question is not put at all. Menu and Predefined entries refuse
        // is_enabled, so asking would give a failure rather than a value.
        std::optional<bool> enabled;
        // Set only for Check rows. A Check made without the key is expected to answer false, not
        // null.
        std::optional<bool> checked;
    };
    // Labels come back without their mnemonic marks: a single & is dropped and a doubled one
    // stands for a literal &, so "&Save && Close" reads "Save & Close". Predefined rows show the
    // default labels, which may differ from the item name (Maximize reads "Zoom"), and that a text
    // given by the page replaces the default after the same treatment ("Dup&licate" reads
    // "Duplicate").
    const Case cases[] = {
        { "Menu", nullptr, "", std::nullopt, std::nullopt },
        { "Menu", { { "items", { { { "text", "a" } } } } }, "", std::nullopt, std::nullopt },
        { "MenuItem", { { "text", "&Save && Close" }, { "enabled", false } }, "Save & Close", false,
            std::nullopt },
        { "MenuItem", nullptr, "", true, std::nullopt },
        { "Submenu", { { "text", "F&ile" }, { "items", json::Value::array() } }, "File", true, std::nullopt },
        { "Check", { { "text", "Wrap" }, { "checked", true } }, "Wrap", true, true },
        { "Check", { { "text", "Wrap" } }, "Wrap", true, false },
        { "Icon", { { "text", "Add" }, { "icon", "Add" } }, "Add", true, std::nullopt },
        { "Predefined", { { "item", "Copy" } }, "Copy", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "SelectAll" } }, "Select All", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "CloseWindow" } }, "Close Window", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "Maximize" } }, "Zoom", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "Fullscreen" } }, "Toggle Full Screen", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "Quit" } }, "Quit Pelmora", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "Hide" } }, "Hide Pelmora", std::nullopt, std::nullopt },
        { "Predefined", { { "item", { { "About", nullptr } } } }, "About Pelmora", std::nullopt,
            std::nullopt },
        { "Predefined", { { "item", "Separator" } }, "", std::nullopt, std::nullopt },
        { "Predefined", { { "item", "Copy" }, { "text", "Dup&licate" } }, "Duplicate", std::nullopt,
            std::nullopt },
    };
    for (const Case& c : cases) {
        // Adds the kind and options to each failure in this pass, since the rows all share the
        // same expectations below.
        SCOPED_TRACE(std::string(c.kind) + " " + c.options.dump());
        json::Value made_entry = made(c.kind, c.options);
        ASSERT_TRUE(made_entry.is_array());
        // A creation answers only rid and id. The page already knows the kind, so it is not
        // repeated as it is in references.
        EXPECT_EQ(made_entry.size(), 2u);
        // A Menu has no text, and the command refuses that kind, so the empty string in its rows
        // is never compared.
        if (c.kind != "Menu") {
            EXPECT_EQ(call("plugin:menu|text", target(made_entry, c.kind)).json(), c.text);
        }
        if (c.enabled) {
            EXPECT_EQ(call("plugin:menu|is_enabled", target(made_entry, c.kind)).json(), *c.enabled);
        }
        if (c.checked) {
            // This command takes a rid without a kind, because only a Check can answer it.
            EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(made_entry) } }).json(), *c.checked);
        }
    }
}

// Generated ids are decimal strings drawn from a counter shared by the kinds, so a Menu and a
// MenuItem never get the same one.
TEST_F(MenuModule, MenuIdsComeFromOneCounterOrFromTheOptions)
{
    std::vector<uint64_t> generated;
    // std::stoull throws if an id does not start with a number, so this conversion also checks the
    // form of generated ids.
    for (std::string_view kind : { "Menu", "MenuItem", "Submenu", "Check", "Icon" })
        generated.push_back(std::stoull(id_of(made(kind, { { "text", "x" } }))));
    generated.push_back(std::stoull(id_of(made("Predefined", { { "item", "Copy" } }))));
    // Unique and rising, starting from 1; not necessarily one apart.
    EXPECT_GE(generated.front(), 1u);
    // is_sorted accepts equal neighbours, so it proves only that the ids do not fall. The set
    // comparison that follows rules out repeats, and together they mean strictly rising.
    EXPECT_TRUE(std::ranges::is_sorted(generated));
    // A set drops duplicates: six ids of which two were equal would leave a set of five and fail
    // here.
    EXPECT_EQ(std::set<uint64_t>(generated.begin(), generated.end()).size(), generated.size());

    // An id given in the options is used word for word instead of a number from the counter.
    EXPECT_EQ(id_of(made("MenuItem", { { "id", "save" }, { "text", "Save" } })), "save");
    // A predefined item takes no id of its own.
    EXPECT_NE(id_of(made("Predefined", { { "id", "mine" }, { "item", "Copy" } })), "mine");
    // Every creation gets a fresh rid.
    EXPECT_NE(rid_of(made("Menu")), rid_of(made("Menu")));
}

// Pins the messages in full, because a page receives them as they are. Each body has a single
// fault, so the message can be traced to one argument.
TEST_F(MenuModule, NewRefusesBadArguments)
{
    // A complete request body, sent without the harness's help in making entries, so that even the
    // handler can be left out or malformed.
    struct Case {
        json::Value body;
        std::string message;
    };
    // The messages come in three shapes. A bad argument is named together with the command, a
    // malformed accelerator is a menu error, and an icon given as a number is taken as a resource
    // id, so 12345 fails with the plain message for an unknown rid. The item with handler 5 shows
    // that handlers nested in descriptions are checked too, and reported under `options`.
    const Case cases[] = {
        { { { "kind", "MenuItem" } },
            "invalid args `handler` for command `new`: command new missing required key handler" },
        { { { "kind", "MenuItem" }, { "handler", "7" } },
            "invalid args `handler` for command `new`: invalid channel value `7`, expected a string in the "
            "`__CHANNEL__:ID` format" },
        { { { "kind", "Item" }, { "handler", "__CHANNEL__:7" } },
            "invalid args `kind` for command `new`: unknown variant `Item`, expected one of `Menu`, "
            "`MenuItem`, "
            "`Predefined`, `Submenu`, `Check`, `Icon`" },
        { { { "kind", "Predefined" }, { "handler", "__CHANNEL__:7" } },
            "invalid args `options` for command `new`: missing field `item`" },
        { { { "kind", "Menu" }, { "handler", "__CHANNEL__:7" },
              { "options", { { "items", { { { "text", "a" }, { "handler", 5 } } } } } } },
            "invalid args `options` for command `new`: invalid channel value `5`, expected a string in the "
            "`__CHANNEL__:ID` format" },
        { { { "kind", "MenuItem" }, { "handler", "__CHANNEL__:7" },
              { "options", { { "text", "a" }, { "accelerator", "Ctrl+Shift" } } } },
            "menu error: Invalid accelerator format: \"Ctrl+Shift\", an accelerator should have the "
            "modifiers "
            "first and only one main key, for example: \"Shift + Alt + K\"" },
        { { { "kind", "Icon" }, { "handler", "__CHANNEL__:7" },
              { "options", { { "text", "a" }, { "icon", "/tmp/icon.png" } } } },
            "invalid args `options` for command `new`: expected RGBA image data, found a file path" },
        { { { "kind", "Icon" }, { "handler", "__CHANNEL__:7" },
              { "options", { { "text", "a" }, { "icon", 12345 } } } },
            "The resource id 12345 is invalid." },
    };
    // The body is printed with a mismatch, since the message alone may not tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(call("plugin:menu|new", c.body).failure(), c.message) << c.body.dump();
}

// Builds a, b1, b2, c, d, e, f out of order, so that each command has to put its items in the
// right place for the final list to match.
TEST_F(MenuModule, AppendPrependAndInsertPutItemsInOrder)
{
    json::Value menu = made("Menu");
    // Sends one adding command to the menu. The extra arguments are taken by value, so the items
    // can be merged into them without touching the caller's object.
    auto add = [&](std::string_view command, json::Value items, json::Value more = json::Value::object()) {
        more["items"] = std::move(items);
        return call("plugin:menu|" + std::string(command), target(menu, "Menu", std::move(more)));
    };
    // Several items in one call keep their given order: the menu now reads c, d.
    ASSERT_TRUE(add("append", { { { "text", "c" } }, { { "text", "d" } } }).ok());
    ASSERT_TRUE(add("prepend", { { { "text", "a" } } }).ok());
    // Positions count from zero and name the place of the first new item. With a, c, d in the
    // menu, position 1 gives a, b1, b2, c, d, so the second item follows the first instead of
    // being put before it.
    ASSERT_TRUE(add("insert", { { { "text", "b1" } }, { { "text", "b2" } } }, { { "position", 1 } }).ok());
    ASSERT_TRUE(add("insert", { { { "text", "e" } } }, { { "position", 99 } }).ok()); // past the end: the end
    // An item that already exists is added by its rid and kind, where the earlier ones were
    // described by their keys.
    json::Value existing = made("Check", { { "text", "f" }, { "checked", true } });
    ASSERT_TRUE(add("append", { { rid_of(existing), "Check" } }).ok());

    std::vector<std::string> texts;
    json::Value references = call("plugin:menu|items", target(menu, "Menu")).json();
    // The third element of a reference is its kind, which the text command needs along with the
    // rid.
    for (const auto& reference : references)
        texts.push_back(call("plugin:menu|text", target(reference, reference[2].get<std::string>())).json());
    EXPECT_EQ(texts, (std::vector<std::string> { "a", "b1", "b2", "c", "d", "e", "f" }));
}

// Shows which key decides when a description holds the keys of several kinds, because a
// description never names its kind itself.
TEST_F(MenuModule, ItemDescriptionsMakeTheKindTheirKeysSay)
{
    json::Value menu = made("Menu");
    // The first row has `item` and `checked` and becomes Predefined, so `item` comes before
    // `checked`. The second has `checked` and `items` and becomes a Check, so `checked` comes
    // before `items`. Its value there is false, which shows that the presence of the key counts
    // and not its value. A description with text alone falls through to MenuItem.
    json::Value items = {
        { { "item", "Copy" }, { "text", "x" }, { "checked", true } },
        { { "text", "check" }, { "checked", false }, { "items", json::Value::array() } },
        { { "text", "sub" }, { "items", { { { "text", "inner" } } } } },
        { { "text", "icon" }, { "icon", "Folder" } },
        { { "text", "plain" } },
    };
    ASSERT_TRUE(call("plugin:menu|append", target(menu, "Menu", { { "items", items } })).ok());
    std::vector<std::string> kinds;
    json::Value references = call("plugin:menu|items", target(menu, "Menu")).json();
    for (const auto& reference : references)
        kinds.push_back(reference[2].get<std::string>());
    // References come back in menu order, so each kind lines up with the row that described it.
    EXPECT_EQ(kinds, (std::vector<std::string> { "Predefined", "Check", "Submenu", "Icon", "MenuItem" }));
}

// A rid is a handle and an id is the identity of the item. Each query makes new handles, so a page
// has to compare ids, not rids, to tell whether two references mean the same item.
TEST_F(MenuModule, ItemsAndGetHandOutFreshRidsForTheSameItems)
{
    json::Value menu
        = made("Menu", { { "items", { { { "id", "one" }, { "text", "1" } }, { { "text", "2" } } } } });
    json::Value first = call("plugin:menu|items", target(menu, "Menu")).json();
    json::Value second = call("plugin:menu|items", target(menu, "Menu")).json();
    // The sizes are asserted before the loop indexes both lists.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i][1], second[i][1]);
        EXPECT_EQ(first[i][2], "MenuItem");
        EXPECT_NE(first[i][0], second[i][0]);
    }
    // The item with a given id keeps it, while the second item has a generated one, which is why
    // the loop only compares the two lists with each other.
    EXPECT_EQ(first[0][1], "one");

    json::Value got = call("plugin:menu|get", target(menu, "Menu", { { "id", "one" } })).json();
    EXPECT_EQ(got[1], "one");
    EXPECT_NE(got[0], first[0][0]);
    // An id that no child has is answered with null. It is not a failure, so a page can use get to
    // test for an item.
    EXPECT_EQ(call("plugin:menu|get", target(menu, "Menu", { { "id", "none" } })).json(), nullptr);
}

// The menu starts as x, y. The steps below depend on each other, since each removal changes what
// the next one finds.
TEST_F(MenuModule, RemoveAndRemoveAt)
{
    json::Value menu = made("Menu");
    json::Value item = made("MenuItem", { { "text", "x" } });
    json::Value other = made("MenuItem", { { "text", "y" } });
    ASSERT_TRUE(call("plugin:menu|append",
        target(
            menu, "Menu", { { "items", { { rid_of(item), "MenuItem" }, { rid_of(other), "MenuItem" } } } }))
                    .ok());

    // Takes x out of the menu but does not close its rid, which the next two calls still use.
    EXPECT_TRUE(
        call("plugin:menu|remove", target(menu, "Menu", { { "item", { rid_of(item), "MenuItem" } } })).ok());
    // The rid still resolves, so this gets past the lookup and fails because x is no longer a
    // child.
    EXPECT_EQ(call("plugin:menu|remove", target(menu, "Menu", { { "item", { rid_of(item), "MenuItem" } } }))
                  .failure(),
        "menu error: This menu item is not a child of this `Menu` or `Submenu`");
    // With the wrong kind the lookup itself fails, and it does so before the question of being a
    // child comes up, so the message is the one for an invalid rid.
    EXPECT_EQ(
        call("plugin:menu|remove", target(menu, "Menu", { { "item", { rid_of(item), "Check" } } })).failure(),
        "The resource id " + std::to_string(rid_of(item)) + " is invalid.");

    // Only y is left, at position 0, so position 1 is past the end. That is answered with null,
    // unlike insert, which accepts such a position as the end.
    EXPECT_EQ(call("plugin:menu|remove_at", target(menu, "Menu", { { "position", 1 } })).json(), nullptr);
    // The removed item is handed back as a reference, so the page can put it somewhere else.
    json::Value removed = call("plugin:menu|remove_at", target(menu, "Menu", { { "position", 0 } })).json();
    EXPECT_EQ(removed[1], id_of(other));
    EXPECT_EQ(removed[2], "MenuItem");
    // The rid is new even though the page already holds one for the same item. The id checked
    // above is what ties the two together.
    EXPECT_NE(removed[0], other[0]);
    EXPECT_EQ(call("plugin:menu|items", target(menu, "Menu")).json(), json::Value::array());
}

// A submenu that contained itself would make any walk over the tree endless, so such an append has
// to be refused at whatever depth the target turns up.
TEST_F(MenuModule, SubmenusCannotHoldThemselves)
{
    json::Value outer = made("Submenu", { { "text", "outer" } });
    // Puts outer inside inner, which is allowed. From here on inner may not go into outer.
    json::Value inner
        = made("Submenu", { { "text", "inner" }, { "items", { { rid_of(outer), "Submenu" } } } });
    const std::string cycle = "menu error: a submenu cannot be put inside itself or its own items";
    // The direct case: outer is its own new child.
    EXPECT_EQ(call("plugin:menu|append",
                  target(outer, "Submenu", { { "items", { { rid_of(outer), "Submenu" } } } }))
                  .failure(),
        cycle);
    // One level down: inner is a different submenu, but it already holds outer.
    EXPECT_EQ(call("plugin:menu|append",
                  target(outer, "Submenu", { { "items", { { rid_of(inner), "Submenu" } } } }))
                  .failure(),
        cycle);
    // A new submenu description holding the target is refused the same way, and nothing is added.
    EXPECT_EQ(
        call("plugin:menu|append",
            target(outer, "Submenu",
                { { "items", { { { "text", "new" }, { "items", { { rid_of(inner), "Submenu" } } } } } } }))
            .failure(),
        cycle);
    // None of the three refused calls may leave a part of its items behind.
    EXPECT_EQ(call("plugin:menu|items", target(outer, "Submenu")).json(), json::Value::array());
    // A Menu is never an item.
    json::Value menu = made("Menu");
    EXPECT_EQ(
        call("plugin:menu|append", target(outer, "Submenu", { { "items", { { rid_of(menu), "Menu" } } } }))
            .failure(),
        "unexpected menu item kind");
}

// The kind is checked against the command before anything else can fail, so a page gets the same
// message whatever the rid is.
TEST_F(MenuModule, CommandsRefuseKindsTheyDoNotTake)
{
    struct Case {
        std::string_view command;
        // Examples of refused kinds, not the full list for every command: the append row names
        // four and the prepend row only two.
        std::vector<std::string_view> refused;
        // The other arguments the command needs, filled in so that the kind is the only reason
        // left to refuse.
        json::Value more;
    };
    const Case cases[] = {
        { "append", { "MenuItem", "Predefined", "Check", "Icon" }, { { "items", json::Value::array() } } },
        { "prepend", { "MenuItem", "Check" }, { { "items", json::Value::array() } } },
        { "insert", { "Icon" }, { { "items", json::Value::array() }, { "position", 0 } } },
        { "remove", { "MenuItem" }, { { "item", { 1, "MenuItem" } } } },
        { "remove_at", { "Check" }, { { "position", 0 } } },
        { "items", { "MenuItem", "Predefined" }, json::Value::object() },
        { "get", { "Icon" }, { { "id", "x" } } },
        { "popup", { "MenuItem", "Predefined", "Check", "Icon" }, json::Value::object() },
        { "text", { "Menu" }, json::Value::object() },
        { "set_text", { "Menu" }, { { "text", "x" } } },
        { "is_enabled", { "Menu", "Predefined" }, json::Value::object() },
        { "set_enabled", { "Menu", "Predefined" }, { { "enabled", true } } },
        { "set_accelerator", { "Menu", "Predefined", "Submenu" }, { { "accelerator", nullptr } } },
        { "set_icon", { "Menu", "MenuItem", "Predefined", "Check" }, { { "icon", nullptr } } },
    };
    for (const Case& c : cases) {
        for (std::string_view kind : c.refused) {
            // Copied for each kind, because the rid and kind are written into it.
            json::Value body = c.more;
            // A fixed number and not the rid of a made entry, since the answer has to depend on
            // the kind alone.
            body["rid"] = 1;
            body["kind"] = kind;
            EXPECT_EQ(
                call("plugin:menu|" + std::string(c.command), body).failure(), "unexpected menu item kind")
                << c.command << " " << kind;
        }
    }
    // A rid of another kind than `kind`, or of nothing, is an invalid id.
    json::Value check = made("Check", { { "text", "c" } });
    // The same message is expected for a wrong kind, a wrong command and a foreign web view, so
    // none of them reveals that the rid exists elsewhere.
    const std::string invalid = "The resource id " + std::to_string(rid_of(check)) + " is invalid.";
    // MenuItem is a kind this command accepts, so the failure comes from the lookup: the rid
    // belongs to a Check.
    EXPECT_EQ(call("plugin:menu|text", target(check, "MenuItem")).failure(), invalid);
    // This command and the next take no kind. They look the rid up as the kind they need, a Menu
    // here and a Submenu below, and a Check is neither.
    EXPECT_EQ(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(check) } }).failure(), invalid);
    EXPECT_EQ(
        call("plugin:menu|set_as_windows_menu_for_nsapp", { { "rid", rid_of(check) } }).failure(), invalid);
    // The same rid works where a Check is wanted, so the failures above were not caused by a dead
    // rid.
    EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(check) } }).json(), false);
    json::Value plain = made("MenuItem");
    EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(plain) } }).failure(),
        "The resource id " + std::to_string(rid_of(plain)) + " is invalid.");
    // Another web view's table holds none of these.
    EXPECT_EQ(call("plugin:menu|text", target(check, "Check"), { .webview = "other" }).failure(), invalid);
}

// Changes entries after their menu is on screen. The setters have to reach the drawn bar and not
// just the stored item.
TEST_F(MenuModule, SettersChangeWhatTheBarShows)
{
    // The submenu and its item get fixed ids, because only these let get reach them. Creating the
    // menu returns a reference for the menu alone.
    json::Value menu = made("Menu",
        { { "items",
            { { { "id", "sub" }, { "text", "Sub" },
                { "items", { { { "id", "it" }, { "text", "It" } } } } } } } });
    // Installed before the setters run, so every change below is made to a menu already shown.
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).ok());
    EXPECT_EQ(bar_outline(), "Sub[It]");

    // Each get goes one level down: the submenu is found in the menu, and the item in the submenu.
    json::Value sub = call("plugin:menu|get", target(menu, "Menu", { { "id", "sub" } })).json();
    json::Value item = call("plugin:menu|get", target(sub, "Submenu", { { "id", "it" } })).json();
    ASSERT_TRUE(call("plugin:menu|set_text", target(item, "MenuItem", { { "text", "&Renamed" } })).ok());
    ASSERT_TRUE(call("plugin:menu|set_enabled", target(item, "MenuItem", { { "enabled", false } })).ok());
    ASSERT_TRUE(
        call("plugin:menu|set_accelerator", target(item, "MenuItem", { { "accelerator", "CmdOrCtrl+R" } }))
            .ok());
    ASSERT_TRUE(call("plugin:menu|set_icon", target(sub, "Submenu", { { "icon", "Folder" } })).ok());

    EXPECT_EQ(bar_outline(), "Sub[Renamed]");
    // Found by its new label, which itself needs the text change to have reached the bar.
    const platform::MenuNode* node
        = platform::headless::find_menu_node(*main_window->menu_bar(), { "Sub", "Renamed" });
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->enabled);
    ASSERT_TRUE(node->shortcut);
    // CmdOrCtrl ends up in the command field of the chord, and the key is stored in lower case:
    // "R" becomes "r".
    EXPECT_TRUE(node->shortcut->command);
    EXPECT_EQ(node->shortcut->key, "r");
    EXPECT_EQ(platform::headless::find_menu_node(*main_window->menu_bar(), { "Sub" })->icon_name, "folder");

    EXPECT_EQ(
        call("plugin:menu|set_accelerator", target(item, "MenuItem", { { "accelerator", "Ctrl+Nope" } }))
            .failure(),
        "menu error: Unknown key \"Nope\" in accelerator \"Ctrl+Nope\"");
    // Null takes the accelerator away. It is a valid value, whereas the unknown key above is an
    // error.
    ASSERT_TRUE(
        call("plugin:menu|set_accelerator", target(item, "MenuItem", { { "accelerator", nullptr } })).ok());
    // Looked up again instead of using the pointer from before, so the check does not rely on
    // nodes staying in place while the bar is updated.
    EXPECT_FALSE(
        platform::headless::find_menu_node(*main_window->menu_bar(), { "Sub", "Renamed" })->shortcut);
    // The item was disabled before the accelerator was changed and removed, and it must still be
    // disabled afterwards.
    EXPECT_EQ(call("plugin:menu|is_enabled", target(item, "MenuItem")).json(), false);
}

// An icon can be a native name, the rid of an image made earlier, or pixels written into the
// description. The three items below use one form each.
TEST_F(MenuModule, IconsAreNativeNamesOrImages)
{
    // Two by two pixels at four bytes each, so 16 values.
    Answer image = call("plugin:image|new",
        { { "rgba", json::Value::array({ 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9 }) },
            { "width", 2 }, { "height", 2 } });
    ASSERT_TRUE(image.ok()) << image.failure();
    // Three bytes for a 2x2 image. Its answer is used at the end of the test, where the menu
    // command reports the mismatch.
    Answer short_image = call(
        "plugin:image|new", { { "rgba", json::Value::array({ 1, 2, 3 }) }, { "width", 2 }, { "height", 2 } });
    // The items go straight into the bar without a submenu, so they are bar[0] to bar[2] below.
    json::Value menu = made("Menu",
        { { "items",
            { { { "text", "native" }, { "icon", "TrashFull" } },
                { { "text", "pixels" }, { "icon", image.json() } },
                { { "text", "inline" },
                    { "icon",
                        { { "rgba", json::Value::array({ 1, 2, 3, 4 }) }, { "width", 1 },
                            { "height", 1 } } } } } } });
    ASSERT_TRUE(call("plugin:menu|set_as_window_menu", { { "rid", rid_of(menu) } }).ok());
    const auto& bar = *main_window->menu_bar();
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].icon_name, "user-trash-full");
    // An icon made of pixels has no name. The width tells the two images apart: 2 for the one
    // passed by rid, 1 for the inline one.
    EXPECT_EQ(bar[1].icon_name, "");
    EXPECT_EQ(bar[1].icon_pixels.width, 2u);
    EXPECT_EQ(bar[2].icon_pixels.width, 1u);

    // The size is checked when the image is used as an icon: 2 * 2 * 4 = 16 bytes needed, 3 found.
    EXPECT_EQ(call("plugin:menu|new",
                  { { "kind", "Icon" }, { "handler", "__CHANNEL__:1" },
                      { "options", { { "text", "x" }, { "icon", short_image.json() } } } })
                  .failure(),
        "invalid RGBA image: a 2x2 image needs 16 bytes (4 per pixel), found 3");
}

TEST_F(MenuModule, AppAndWindowMenusAnswerWhatTheyReplace)
{
    // No application menu yet, then each one replaces the last.
    json::Value first
        = made("Menu", { { "items", { { { "text", "First" }, { "items", json::Value::array() } } } } });
    json::Value second
        = made("Menu", { { "items", { { { "text", "Second" }, { "items", json::Value::array() } } } } });
    // Null because nothing was replaced.
    EXPECT_EQ(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(first) } }).json(), nullptr);
    EXPECT_EQ(bar_outline(), "First[]");
    // The replaced menu comes back under a new rid with its old id, so the page can install it
    // again.
    json::Value replaced = call("plugin:menu|set_as_app_menu", { { "rid", rid_of(second) } }).json();
    EXPECT_EQ(replaced[1], id_of(first));
    EXPECT_NE(replaced[0], first[0]);
    EXPECT_EQ(bar_outline(), "Second[]");

    // A window's own menu stands before the application menu.
    json::Value own = made("Menu", { { "items", { { { "text", "Own" } } } } });
    // Null although the window was showing the application menu: only a menu of the window's own
    // counts as replaced.
    EXPECT_EQ(call("plugin:menu|set_as_window_menu", { { "rid", rid_of(own) }, { "window", "main" } }).json(),
        nullptr);
    EXPECT_EQ(bar_outline(), "Own");
    // Without a `window` argument the call applies to the window of the calling page, here main,
    // whose own menu is handed back.
    EXPECT_EQ(call("plugin:menu|set_as_window_menu", { { "rid", rid_of(first) } }).json()[1], id_of(own));
    EXPECT_EQ(bar_outline(), "First[]");
    // Labels are matched exactly, including case.
    EXPECT_EQ(
        call("plugin:menu|set_as_window_menu", { { "rid", rid_of(own) }, { "window", "Main" } }).failure(),
        "window not found");

    // Windows that open later show the application menu.
    auto later = shell.create_window(platform::headless::window_params("later"), {});
    // Draws the menu for the new window. It has none of its own, so it gets Second, the
    // application menu, and not First, which by now belongs to main alone.
    menus->show_menu_of(**later);
    EXPECT_EQ(outline(*shell.find_window("later")->menu_bar()), "Second[]");
}

// The headless window keeps each context menu it is asked to show, so the test can check content
// and place after the fact.
TEST_F(MenuModule, PopupShowsAContextMenuWhereAsked)
{
    json::Value menu = made("Menu", { { "items", { { { "text", "Cut" } }, { { "text", "Paste" } } } } });
    // No place is given, so the recorded popup has none either.
    ASSERT_TRUE(call("plugin:menu|popup", target(menu, "Menu")).ok());
    // A position may be written as a pair, as here, or as an object with x and y, as in the next
    // call.
    ASSERT_TRUE(
        call("plugin:menu|popup", target(menu, "Menu", { { "at", { { "Logical", { 10, 20 } } } } })).ok());
    ASSERT_TRUE(call("plugin:menu|popup",
        target(menu, "Menu",
            { { "window", "main" }, { "at", { { "Physical", { { "x", 30 }, { "y", 40 } } } } } }))
                    .ok());
    const auto& popups = main_window->popups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(outline(popups[0].items), "Cut, Paste");
    EXPECT_FALSE(popups[0].at);
    EXPECT_EQ(popups[1].at, (platform::LogicalPosition { 10, 20 }));
    EXPECT_EQ(popups[2].at, (platform::LogicalPosition { 30, 40 })); // scale 1
    EXPECT_EQ(call("plugin:menu|popup", target(menu, "Menu", { { "window", "elsewhere" } })).failure(),
        "window not found");

    // Picking an item of the context menu reports it like a bar item.
    json::Value picked = made("MenuItem", { { "id", "picked" }, { "text", "Picked" } });
    ASSERT_TRUE(call("plugin:menu|popup",
        target(made("Menu", { { "items", { { rid_of(picked), "MenuItem" } } } }), "Menu"))
                    .ok());
    // Runs work left over from the calls above before the scripts are counted, so that only the
    // pick can add to them.
    shell.run_pending();
    size_t before = main_view->evaluated_scripts().size();
    // The item is activated by its key in the popup, since a context menu is not reachable through
    // the bar's labels.
    ASSERT_TRUE(shell.activate_menu_item(*main_window, main_window->popups().back().items[0].key));
    shell.run_pending();
    EXPECT_EQ(scripts_from(before), std::vector<std::string> { report_of("picked") });
}

// Every pick of an enabled item sends one report with its id, and the reports of each handler are
// numbered from 0.
TEST_F(MenuModule, HandlersReceiveTheMenuIdOnEveryActivation)
{
    json::Value item = made("MenuItem", { { "id", "save" }, { "text", "Save" } });
    json::Value check = made("Check", { { "text", "Wrap" } });
    json::Value off = made("MenuItem", { { "text", "Off" }, { "enabled", false } });
    json::Value menu = made("Menu");
    // One list mixes references to existing items with a description that brings its own handler.
    ASSERT_TRUE(call("plugin:menu|append",
        target(menu, "Menu",
            { { "items",
                { { rid_of(item), "MenuItem" }, { rid_of(check), "Check" }, { rid_of(off), "MenuItem" },
                    { { "id", "described" }, { "text", "Described" }, { "handler", "__CHANNEL__:7" } } } } }))
                    .ok());
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).ok());
    shell.run_pending();
    size_t before = main_view->evaluated_scripts().size();

    pick({ "Save" });
    pick({ "Save" });
    pick({ "Wrap" });
    // A disabled item reports nothing, so five picks give four reports.
    pick({ "Off" });
    pick({ "Described" });
    // Save was picked twice and counts 0, 1. The others start at 0 again, which shows that the
    // numbers are kept per handler and not shared. Wrap was made without an id and reports its
    // generated one.
    EXPECT_EQ(scripts_from(before),
        (std::vector<std::string> { report_of("save", 0), report_of("save", 1), report_of(id_of(check), 0),
            report_of("described", 0) }));
    // The pick also flipped the Check, which started out false, and both the stored state and the
    // bar show it.
    EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(check) } }).json(), true);
    EXPECT_TRUE(platform::headless::find_menu_node(*main_window->menu_bar(), { "Wrap" })->checked);
}

// The toolkit reports a state set by the program as it reports a click. The
// core's own changes (an item created checked, set_checked while the menu is
// shown in the bar and in a context menu) must never come back as picks.
TEST_F(MenuModule, CheckStatesSetByThePageAreNotClicks)
{
    json::Value check = made("Check", { { "id", "wrap" }, { "text", "Wrap" }, { "checked", true } });
    // The same Check is shown twice, in the bar and in a context menu, so one change has two
    // widgets to reach.
    json::Value menu = made("Menu", { { "items", { { rid_of(check), "Check" } } } });
    ASSERT_TRUE(call("plugin:menu|set_as_app_menu", { { "rid", rid_of(menu) } }).ok());
    ASSERT_TRUE(call("plugin:menu|popup", target(menu, "Menu")).ok());
    shell.run_pending();
    size_t before = main_view->evaluated_scripts().size();
    // The key belongs to the item and not to the place it is drawn in, so it finds the widget
    // state in the bar and in the popup alike.
    uint64_t key = platform::headless::find_menu_node(*main_window->menu_bar(), { "Wrap" })->key;
    EXPECT_EQ(main_window->bar_checks().state(key), true);
    EXPECT_EQ(main_window->popup_checks().state(key), true);

    // The item starts checked, so each of the three steps is a real change that the toolkit would
    // report. The last one leaves it unchecked.
    for (bool checked : { false, true, false }) {
        ASSERT_TRUE(call("plugin:menu|set_checked", target(check, "Check", { { "checked", checked } })).ok());
        // Lets a report that the change might have caused arrive before the states are compared.
        shell.run_pending();
        EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(check) } }).json(), checked);
        EXPECT_EQ(main_window->bar_checks().state(key), checked);
    }
    // A context menu opened again shows the state it is given.
    ASSERT_TRUE(call("plugin:menu|popup", target(menu, "Menu")).ok());
    shell.run_pending();
    // False is the state left by the loop, not the one the item had when the first context menu
    // was opened.
    EXPECT_EQ(main_window->popup_checks().state(key), false);
    EXPECT_EQ(scripts_from(before), std::vector<std::string> {});

    // The user's click still flips the item, once, and is reported once.
    pick({ "Wrap" });
    // The loop left it unchecked, so a single flip gives true. Two flips would give false again
    // and be caught here.
    EXPECT_EQ(call("plugin:menu|is_checked", { { "rid", rid_of(check) } }).json(), true);
    EXPECT_EQ(main_window->bar_checks().state(key), true);
    // Counted from the same mark as before the loop, so this one report is all the page received
    // in the whole test.
    EXPECT_EQ(scripts_from(before), std::vector<std::string> { report_of("wrap") });
}

// A handler lives as long as the entry that registered it, so menus a page
// makes and closes leave nothing behind; a later entry's handler for the same
// id stays when an earlier entry goes.
TEST_F(MenuModule, HandlersGoWithTheirEntries)
{
    // Closes the entry in the resource table, as happens when the page gives it up. The assertion
    // leaves only the lambda on failure, not the test.
    auto close = [&](const json::Value& reference) {
        ASSERT_TRUE(services.resources().close("main", "main", rid_of(reference)));
    };
    // Two entries share one id, so the second registration takes the place of the first. Closing
    // the first must not remove a handler that is no longer its own.
    json::Value first = made("MenuItem", { { "id", "x" }, { "text", "First" } });
    json::Value second = made("MenuItem", { { "id", "x" }, { "text", "Second" } });
    close(first);
    EXPECT_TRUE(menus->has_handler("x"));
    close(second);
    EXPECT_FALSE(menus->has_handler("x"));

    // An item held by a menu keeps its handler after its own rid is closed.
    json::Value kept = made("MenuItem", { { "id", "kept" }, { "text", "Kept" } });
    // The menu now holds the item as well, so the item has two owners: its own entry and the menu.
    json::Value menu = made("Menu", { { "id", "holder" }, { "items", { { rid_of(kept), "MenuItem" } } } });
    close(kept);
    EXPECT_TRUE(menus->has_handler("kept"));
    // The last owner goes, and the item's handler goes with it, along with the one registered for
    // the menu's own id.
    close(menu);
    EXPECT_FALSE(menus->has_handler("kept"));
    EXPECT_FALSE(menus->has_handler("holder"));

    // Items made from descriptions register theirs the same way.
    json::Value described = made(
        "Menu", { { "items", { { { "id", "d" }, { "text", "D" }, { "handler", "__CHANNEL__:9" } } } } });
    EXPECT_TRUE(menus->has_handler("d"));
    // The item never had a rid of its own here, so closing the menu is all it takes.
    close(described);
    EXPECT_FALSE(menus->has_handler("d"));
}

// The page gets a full standard menu to work with, while nothing on screen changes.
TEST_F(MenuModule, CreateDefaultBuildsAnotherStandardMenu)
{
    json::Value created = call("plugin:menu|create_default").json();
    ASSERT_EQ(created.size(), 2u);
    // The Window and Help submenus have fixed ids, which lets a page find them without knowing
    // their position.
    json::Value window
        = call("plugin:menu|get", target(created, "Menu", { { "id", "__pelmora_window_menu__" } })).json();
    json::Value help
        = call("plugin:menu|get", target(created, "Menu", { { "id", "__pelmora_help_menu__" } })).json();
    EXPECT_EQ(window[2], "Submenu");
    EXPECT_EQ(help[2], "Submenu");
    EXPECT_EQ(call("plugin:menu|text", target(window, "Submenu")).json(), "Window");
    // The Help submenu starts empty and is left for the page to fill.
    EXPECT_EQ(call("plugin:menu|items", target(help, "Submenu")).json(), json::Value::array());
    // Not installed: the page installs it if it wants to.
    EXPECT_EQ(bar_outline(), "(no bar)");
    // A submenu can be registered in its role while the menu it belongs to is not installed.
    EXPECT_TRUE(call("plugin:menu|set_as_windows_menu_for_nsapp", { { "rid", rid_of(window) } }).ok());
    EXPECT_TRUE(call("plugin:menu|set_as_help_menu_for_nsapp", { { "rid", rid_of(help) } }).ok());
    EXPECT_EQ(menus->windows_menu()->id, "__pelmora_window_menu__");
    EXPECT_EQ(menus->help_menu()->id, "__pelmora_help_menu__");
}

} // namespace
} // namespace pelmora::commands::testing
