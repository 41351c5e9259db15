/*
 * Builds menu entries from page descriptions and option sets. build_items passes each description
 * to build_one, whose visit picks the build_shape overload for its form; a submenu calls
 * build_items again, so a tree is built depth first. Errors travel up through the calls and end
 * the build at the first one. The BuildContext goes along the whole way: it supplies the caller's
 * resource table and collects the handlers met, which are not registered here. check_handlers has
 * to pass before a build, because a handler that cannot be read is left out without an error.
 */
#include "commands/menu/build.h"

#include "base/try.h"
#include "commands/image_resource.h"
#include "config/identity.h"
#include "platform/host_system.h"

namespace pelmora::commands::menu {

namespace {

// Absent text means no accelerator, but an empty string is still parsed and fails as an empty
// token.
std::expected<std::optional<Accelerator>, std::string> accelerator_of(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    auto parsed = TRY(parse_accelerator(*text));
    return std::optional<Accelerator> { std::move(parsed) };
}

std::expected<std::optional<EntryIcon>, std::string> icon_of(
    const std::optional<MenuIcon>& icon, const BuildContext& context)
{
    if (!icon)
        return std::nullopt;
    auto used = TRY(icon_for_use(*icon, context));
    return std::optional<EntryIcon> { std::move(used) };
}

std::expected<std::optional<AboutDetails>, std::string> about_of(
    const PredefinedChoice& choice, const BuildContext& context)
{
    if (choice.item != PredefinedItem::About)
        return std::nullopt;
    // An About item written without a record still gets details, with a null record and no icon.
    AboutDetails details { choice.about, nullptr };
    if (choice.about && choice.about->icon) {
        auto pixels = TRY(image_for_use(*choice.about->icon, context.tables, context.table));
        details.icon = std::move(pixels);
    }
    return std::optional<AboutDetails> { std::move(details) };
}

void note_handler(const std::optional<json::Value>& handler, const EntryRef& entry, BuildContext& context)
{
    if (!handler)
        return;
    // Checked before the build (check_handlers).
    if (auto id = bridge::parse_channel_id(*handler))
        context.handlers.emplace_back(entry, *id);
}

// The parts that plain, check and icon items share.
template<typename Description>
std::expected<EntryRef, std::string> labelled(
    MenuEntryKind kind, const Description& description, BuildContext& context)
{
    // Parsed before the entry exists, so a bad accelerator neither uses up a counter value nor
    // leaves a handler in the context.
    auto accelerator = TRY(accelerator_of(description.accelerator));
    auto entry = std::make_shared<MenuEntry>(kind, description.id);
    entry->text = strip_mnemonics(description.text);
    entry->enabled = description.enabled;
    entry->accelerator = std::move(accelerator);
    note_handler(description.handler, entry, context);
    return entry;
}

std::expected<EntryRef, std::string> build_one(const ItemDescription& description, BuildContext& context);

std::expected<EntryRef, std::string> build_shape(const ExistingItem& existing, BuildContext& context)
{
    if (existing.kind == MenuEntryKind::Menu)
        return std::unexpected(std::string(unexpected_kind_message));
    auto entry = context.tables.get<MenuEntry>(context.table, existing.rid);
    // A rid of another kind counts as no rid: if 7 names a Check item and the reference says
    // Submenu, the answer is "The resource id 7 is invalid." kind is const, so it can be read
    // while the main thread uses the entry.
    if (!entry || (*entry)->kind != existing.kind)
        return std::unexpected(bridge::invalid_resource_message(existing.rid));
    // Hands back the existing entry itself, not a copy, so menus can share it.
    return std::move(*entry);
}

std::expected<EntryRef, std::string> build_shape(
    const PredefinedDescription& description, BuildContext& context)
{
    auto about = TRY(about_of(description.item, context));
    return predefined_entry(description.item.item, description.text, std::move(about));
}

std::expected<EntryRef, std::string> build_shape(const CheckDescription& description, BuildContext& context)
{
    auto entry = labelled(MenuEntryKind::Check, description, context);
    if (entry)
        (*entry)->checked = description.checked;
    return entry;
}

std::expected<EntryRef, std::string> build_shape(const SubmenuDescription& description, BuildContext& context)
{
    auto icon = TRY(icon_of(description.icon, context));
    // Children are built before their submenu and so take lower counter values: with nothing else
    // counting, two new unnamed items get ids 1 and 2 and the submenu 3.
    auto items = TRY(build_items(description.items, context));
    auto entry = std::make_shared<MenuEntry>(MenuEntryKind::Submenu, description.id);
    entry->text = strip_mnemonics(description.text);
    entry->enabled = description.enabled;
    entry->icon = std::move(icon);
    entry->items = std::move(items);
    return entry;
}

std::expected<EntryRef, std::string> build_shape(const IconDescription& description, BuildContext& context)
{
    // The icon comes first, so when icon and accelerator are both bad, the icon's error is the one
    // reported.
    auto icon = TRY(icon_of(description.icon, context));
    auto entry = labelled(MenuEntryKind::Icon, description, context);
    if (entry)
        (*entry)->icon = std::move(icon);
    return entry;
}

std::expected<EntryRef, std::string> build_shape(const PlainDescription& description, BuildContext& context)
{
    return labelled(MenuEntryKind::MenuItem, description, context);
}

std::expected<EntryRef, std::string> build_one(const ItemDescription& description, BuildContext& context)
{
    return std::visit(
        [&context](const auto& shape) { return build_shape(shape, context); }, description.shape);
}

std::expected<void, std::string> check_handler(const std::optional<json::Value>& handler)
{
    if (!handler)
        return {};
    TRY(bridge::parse_channel_id(*handler));
    return {};
}

} // namespace

std::expected<EntryIcon, std::string> icon_for_use(const MenuIcon& icon, const BuildContext& context)
{
    if (const auto* native = std::get_if<NativeIcon>(&icon.value))
        return *native;
    // icon is const and image_for_use takes its argument by value, so pixels given inline are
    // copied here.
    auto pixels = TRY(image_for_use(std::get<ImageArg>(icon.value), context.tables, context.table));
    return EntryIcon { std::move(pixels) };
}

std::expected<void, std::string> check_handlers(std::span<const ItemDescription> descriptions)
{
    return check_each(descriptions, [](const ItemDescription& description) {
        return std::visit(
            [](const auto& shape) -> std::expected<void, std::string> {
                // Decided at compile time for each shape: one without a handler member passes, and
                // a new shape that has one is checked without a change here.
                if constexpr (requires { shape.handler; })
                    return check_handler(shape.handler);
                else
                    return {};
            },
            description.shape);
    });
}

std::expected<std::vector<EntryRef>, std::string> build_items(
    std::span<const ItemDescription> descriptions, BuildContext& context)
{
    std::vector<EntryRef> entries;
    entries.reserve(descriptions.size());
    for (const auto& description : descriptions) {
        auto entry = TRY(build_one(description, context));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::expected<EntryRef, std::string> build_new(
    MenuEntryKind kind, const NewItemOptions& options, BuildContext& context)
{
    // Apart from Menu, the options are rewritten as a description, so a new item and a nested one
    // share the same building code. The last nullopt stands for the handler: only handlers of
    // nested items reach the context from here, not the new entry's own.
    switch (kind) {
    case MenuEntryKind::Menu: {
        auto items = TRY(build_items(options.items.value_or(std::vector<ItemDescription> {}), context));
        auto entry = std::make_shared<MenuEntry>(kind, options.id);
        entry->items = std::move(items);
        return entry;
    }
    case MenuEntryKind::Submenu:
        return build_shape(SubmenuDescription { options.text.value_or(""),
                               options.items.value_or(std::vector<ItemDescription> {}), options.id,
                               options.enabled.value_or(true), options.icon },
            context);
    case MenuEntryKind::Predefined:
        return build_shape(
            PredefinedDescription { options.item.value_or(PredefinedChoice {}), options.text }, context);
    case MenuEntryKind::Check:
        return build_shape(
            CheckDescription { options.text.value_or(""), options.checked.value_or(false), options.id,
                options.enabled.value_or(true), options.accelerator, std::nullopt },
            context);
    case MenuEntryKind::Icon:
        if (!options.icon) // drawn as a plain item until it is given an icon
            return labelled(kind,
                PlainDescription { options.text.value_or(""), options.id, options.enabled.value_or(true),
                    options.accelerator, std::nullopt },
                context);
        return build_shape(IconDescription { options.text.value_or(""), *options.icon, options.id,
                               options.enabled.value_or(true), options.accelerator, std::nullopt },
            context);
    case MenuEntryKind::MenuItem:
        break;
    }
    return build_shape(PlainDescription { options.text.value_or(""), options.id,
                           options.enabled.value_or(true), options.accelerator, std::nullopt },
        context);
}

EntryRef predefined_entry(
    PredefinedItem item, const std::optional<std::string>& text, std::optional<AboutDetails> about)
{
    // Predefined items take no id from the page, so the entry's id is its counter value in
    // decimal.
    auto entry = std::make_shared<MenuEntry>(MenuEntryKind::Predefined, std::nullopt);
    entry->predefined = item;
    // A given text wins even when empty; only an absent one falls back to the standard label.
    entry->text = strip_mnemonics(text ? *text : predefined_label(item, config::product_name));
    // A Mac takes the standard shortcuts as they are; Linux desktops their own mapping.
    auto shortcut = platform::host_system == platform::HostSystem::MacOS ? predefined_shortcut(item)
                                                                         : linux_predefined_shortcut(item);
    // An empty shortcut means none. value() throws if the parse fails, so each non-empty shortcut
    // from these two functions must be text that parse_accelerator accepts.
    if (!shortcut.empty())
        entry->accelerator = parse_accelerator(shortcut).value();
    // An About entry always ends up with details, while details passed for another item are
    // dropped.
    if (item == PredefinedItem::About)
        entry->about = about ? std::move(*about) : AboutDetails {};
    return entry;
}

} // namespace pelmora::commands::menu
