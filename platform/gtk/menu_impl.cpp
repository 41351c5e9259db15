/*
 * Turns menu trees into GTK widgets and hands the key of a picked item back to the core.
 * MenuShellView keeps a record for each widget it drew; its show updates those records in place
 * or, when the keys or types at that level differ, draws the level again, and submenus are nested
 * views going through the same path. The menu bar and the context menu each own such a view and a
 * MenuActivation, which the signal handlers share. Their destructors empty its pick before taking
 * anything down, so a handler that outlives its owner finds nothing to call.
 */
#include "platform/gtk/menu_impl.h"

#include "platform/gtk/window_icon.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace pelmora::platform::gtk {

// Outside the anonymous namespace: MenuShellView::Drawn keeps one.
struct Binding {
    // In lower case, as binding_for makes it; 0 stands for no key.
    guint keyval { 0 };
    GdkModifierType modifiers { static_cast<GdkModifierType>(0) };
};

namespace {

// Each item widget except separators carries its own copy of the node's key under this name, for
// on_item_activate to read.
constexpr const char* key_data = "pelmora-menu-key";
// The size menus draw icons at (GTK_ICON_SIZE_MENU).
constexpr int menu_icon_size = 16;

// Command is Ctrl on Linux, as is Control: a chord with both is one Ctrl.
std::optional<Binding> binding_for(const KeyChord& chord)
{
    guint keyval = gdk_keyval_from_name(chord.key.c_str());
    // GDK answers an unknown key name with GDK_KEY_VoidSymbol. The item then stays usable but
    // shows and binds no shortcut.
    if (keyval == GDK_KEY_VoidSymbol || keyval == 0)
        return std::nullopt;
    unsigned modifiers = 0;
    if (chord.control || chord.command)
        modifiers |= GDK_CONTROL_MASK;
    if (chord.shift)
        modifiers |= GDK_SHIFT_MASK;
    if (chord.alt)
        modifiers |= GDK_MOD1_MASK;
    if (chord.super)
        modifiers |= GDK_SUPER_MASK;
    // Shift is kept as a modifier and not in the letter: "Z" and "z" with shift both give z with
    // GDK_SHIFT_MASK.
    return Binding { gdk_keyval_to_lower(keyval), static_cast<GdkModifierType>(modifiers) };
}

void on_item_activate(GtkMenuItem* item, gpointer data)
{
    auto* key = static_cast<uint64_t*>(g_object_get_data(G_OBJECT(item), key_data));
    // Copies: what the pick does may rebuild this menu or close its window.
    std::shared_ptr<MenuActivation> activation = *static_cast<std::shared_ptr<MenuActivation>*>(data);
    if (!key || !activation || !activation->pick)
        return;
    // Copied apart from the activation as well: an owner that goes during the call sets
    // activation->pick to null, which would destroy the function while it runs.
    auto pick = activation->pick;
    pick(*key);
}

// Called by GLib when the handler's closure goes, at the latest with the item. Each connection has
// a shared_ptr of its own, so this frees just that one.
void release_activation(gpointer data, GClosure*)
{
    delete static_cast<std::shared_ptr<MenuActivation>*>(data);
}

void redraw_window(GtkWidget*, gpointer window)
{
    gtk_widget_queue_draw(GTK_WIDGET(window));
}

// Without a compositing manager, the engine's accelerated drawing does not
// repaint what a closed menu uncovered; the window is redrawn whole instead.
void redraw_when_closed(GtkWidget* menu, GtkWidget* window)
{
    // Connected as an object, so the handler goes by itself if the window is finalized before the
    // menu.
    if (window)
        g_signal_connect_object(menu, "hide", G_CALLBACK(redraw_window), window, GConnectFlags(0));
}

// Gives the image itself when it fits in 16 by 16, a smaller copy when it does not, and null when
// the pixels make no pixbuf.
GObjectRef<GdkPixbuf> menu_icon(ImageView pixels)
{
    GObjectRef<GdkPixbuf> full = pixbuf_from_image(pixels);
    if (!full)
        return full;
    int width = gdk_pixbuf_get_width(full.get());
    int height = gdk_pixbuf_get_height(full.get());
    if (width <= menu_icon_size && height <= menu_icon_size)
        return full;
    // The longer side decides, which keeps the proportions: 64 by 32 has scale 0.25 and becomes 16
    // by 8. For 400 by 10 the height would come out as 0, so it is raised to 1.
    double scale = static_cast<double>(menu_icon_size) / std::max(width, height);
    return GObjectRef<GdkPixbuf>::adopt(
        gdk_pixbuf_scale_simple(full.get(), std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale)), GDK_INTERP_BILINEAR));
}

} // namespace

// A drawn item with the node values last applied to it, which update compares to leave unchanged
// parts alone. The label and image pointers are borrowed: those widgets belong to the row inside
// the item.
struct MenuShellView::Drawn {
    uint64_t key { 0 };
    MenuNode::Type type { MenuNode::Type::Item };
    GObjectRef<GtkWidget> item;
    GtkWidget* label { nullptr }; // a GtkAccelLabel; null for separators
    GtkWidget* image { nullptr };
    std::optional<KeyChord> shortcut;
    // Differs from shortcut, which is what the node asked for: this is empty in a context menu,
    // for an unknown key name and for a key GTK refuses as an accelerator.
    std::optional<Binding> bound; // in the accelerator group
    std::string icon_name;
    // Kept only to be compared by address; nothing here reads through it.
    const uint8_t* icon_pixels { nullptr };
    std::unique_ptr<MenuShellView> submenu;
    gulong activate_handler { 0 }; // 0 for submenus and separators
};

// Draws nothing until show. The shell and the accelerator group are borrowed and must be alive
// whenever show runs.
MenuShellView::MenuShellView(
    GtkMenuShell* shell, GtkAccelGroup* accelerators, std::shared_ptr<MenuActivation> activation)
    : shell_(shell)
    , accelerators_(accelerators)
    , activation_(std::move(activation))
{
}

// The widgets go with their shell; only our references are given back.
MenuShellView::~MenuShellView() = default;

size_t MenuShellView::size() const
{
    return drawn_.size();
}

// Items are matched by position: after keys 1, 2 a tree of 1, 2 with new labels is updated in
// place, while 2, 1 or 1 alone is drawn anew. Children are not compared here; each submenu's own
// view does that, so a change of shape deep down leaves the upper levels standing.
void MenuShellView::show(const std::vector<MenuNode>& items)
{
    bool same_shape = items.size() == drawn_.size();
    // Starts false when the sizes differ, so drawn_ is not read past its end.
    for (size_t i = 0; same_shape && i < items.size(); ++i)
        same_shape = items[i].key == drawn_[i].key && items[i].type == drawn_[i].type;
    if (!same_shape)
        return rebuild(items);
    for (size_t i = 0; i < items.size(); ++i)
        update(drawn_[i], items[i]);
}

// The shell holds its items too, so dropping our references would leave them on screen; destroying
// the widgets takes them out of it.
void MenuShellView::clear()
{
    for (Drawn& drawn : drawn_)
        gtk_widget_destroy(drawn.item.get());
    drawn_.clear();
}

void MenuShellView::rebuild(const std::vector<MenuNode>& items)
{
    clear();
    for (const MenuNode& node : items) {
        drawn_.push_back(draw(node));
        gtk_menu_shell_append(shell_, drawn_.back().item.get());
        gtk_widget_show(drawn_.back().item.get());
    }
}

// Builds the widgets and connects the signals, then leaves the contents to update, so a first
// drawing and a later change take the same path.
MenuShellView::Drawn MenuShellView::draw(const MenuNode& node)
{
    Drawn drawn;
    drawn.key = node.key;
    drawn.type = node.type;
    if (node.type == MenuNode::Type::Separator) {
        drawn.item = GObjectRef<GtkWidget>::retain(gtk_separator_menu_item_new());
        return drawn;
    }
    drawn.item = GObjectRef<GtkWidget>::retain(
        node.type == MenuNode::Type::Check ? gtk_check_menu_item_new() : gtk_menu_item_new());
    GtkWidget* item = drawn.item.get();
    // The copy is freed with the item, so it is there for as long as "activate" can be emitted.
    g_object_set_data_full(G_OBJECT(item), key_data, new uint64_t(node.key),
        [](gpointer key) { delete static_cast<uint64_t*>(key); });

    // An icon, then the label with the shortcut at its end.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // Not shown here, unlike the label: update makes it visible once there is an icon.
    drawn.image = gtk_image_new();
    drawn.label = gtk_accel_label_new("");
    gtk_label_set_xalign(GTK_LABEL(drawn.label), 0);
    gtk_widget_set_hexpand(drawn.label, TRUE);
    gtk_box_pack_start(GTK_BOX(row), drawn.image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), drawn.label, TRUE, TRUE, 0);
    gtk_widget_show(row);
    gtk_widget_show(drawn.label);
    gtk_container_add(GTK_CONTAINER(item), row);

    // A submenu item gets no "activate" handler, so its key is not reported as a pick; its
    // children report theirs through the shared activation.
    if (node.type == MenuNode::Type::Submenu) {
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
        redraw_when_closed(menu, activation_->window);
        drawn.submenu = std::make_unique<MenuShellView>(GTK_MENU_SHELL(menu), accelerators_, activation_);
    } else {
        drawn.activate_handler = g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate),
            new std::shared_ptr<MenuActivation>(activation_), release_activation, GConnectFlags(0));
    }
    // Must come after the handler is connected: an item that starts out checked is set here, and
    // update blocks activate_handler while doing so.
    update(drawn, node);
    return drawn;
}

// The node must have the key and type the item was drawn with; show makes sure of it.
void MenuShellView::update(Drawn& drawn, const MenuNode& node)
{
    if (node.type == MenuNode::Type::Separator)
        return;
    if (node.label != gtk_label_get_text(GTK_LABEL(drawn.label)))
        gtk_label_set_text(GTK_LABEL(drawn.label), node.label.c_str());
    GtkWidget* item = drawn.item.get();
    gtk_widget_set_sensitive(item, node.enabled);
    // Compared with the widget and not with a remembered value, because GTK flips a check item by
    // itself on a click.
    if (node.type == MenuNode::Type::Check
        && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != node.checked) {
        // Setting the state emits "activate", as a click does: the core's own
        // change must not come back to it as the user's pick (which flips the
        // item again and hands the menu over again, without end).
        g_signal_handler_block(item, drawn.activate_handler);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), node.checked);
        g_signal_handler_unblock(item, drawn.activate_handler);
    }
    if (node.shortcut != drawn.shortcut)
        set_shortcut(drawn, node.shortcut);

    // A name wins over pixels. A new record has an empty name and null pixels, so a node without
    // an icon skips this and its image stays hidden.
    if (node.icon_name != drawn.icon_name || node.icon_pixels.rgba != drawn.icon_pixels) {
        drawn.icon_name = node.icon_name;
        drawn.icon_pixels = node.icon_pixels.rgba;
        if (!node.icon_name.empty()) {
            gtk_image_set_from_icon_name(GTK_IMAGE(drawn.image), node.icon_name.c_str(), GTK_ICON_SIZE_MENU);
        } else if (GObjectRef<GdkPixbuf> pixbuf = menu_icon(node.icon_pixels)) {
            gtk_image_set_from_pixbuf(GTK_IMAGE(drawn.image), pixbuf.get());
        } else {
            gtk_image_clear(GTK_IMAGE(drawn.image));
        }
        // A hidden image also takes its 6 pixels of spacing out of the row.
        gtk_widget_set_visible(
            drawn.image, gtk_image_get_storage_type(GTK_IMAGE(drawn.image)) != GTK_IMAGE_EMPTY);
    }
    if (drawn.submenu)
        drawn.submenu->show(node.children);
}

void MenuShellView::set_shortcut(Drawn& drawn, const std::optional<KeyChord>& shortcut)
{
    // Removal needs the same key and modifiers the accelerator was added with, so it comes before
    // bound is reset.
    if (drawn.bound && accelerators_)
        gtk_widget_remove_accelerator(
            drawn.item.get(), accelerators_, drawn.bound->keyval, drawn.bound->modifiers);
    drawn.bound.reset();
    // Recorded even when no binding comes of it, or update would try again on every show.
    drawn.shortcut = shortcut;
    std::optional<Binding> binding = shortcut ? binding_for(*shortcut) : std::nullopt;
    if (!binding) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(drawn.label), 0, static_cast<GdkModifierType>(0));
        return;
    }
    // The label is given the keys directly, so a context menu shows them without an accelerator
    // group.
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(drawn.label), binding->keyval, binding->modifiers);
    // GTK refuses some keys, such as Shift_L alone; these are shown but not bound.
    if (accelerators_ && gtk_accelerator_valid(binding->keyval, binding->modifiers)) {
        // The shortcut emits "activate" on the item and so reaches pick the same way a click does.
        gtk_widget_add_accelerator(drawn.item.get(), "activate", accelerators_, binding->keyval,
            binding->modifiers, GtkAccelFlags(0));
        drawn.bound = binding;
    }
}

// view_ is built from bar_, accelerators_ and activation_, so it must stay declared after them.
MenuBarView::MenuBarView(GtkWindow* window, GtkBox* box, std::function<void(uint64_t key)> pick)
    : window_(window)
    , bar_(GObjectRef<GtkWidget>::retain(gtk_menu_bar_new()))
    , accelerators_(GObjectRef<GtkAccelGroup>::adopt(gtk_accel_group_new()))
    , activation_(std::make_shared<MenuActivation>(MenuActivation { std::move(pick), GTK_WIDGET(window) }))
    , view_(std::make_unique<MenuShellView>(GTK_MENU_SHELL(bar_.get()), accelerators_.get(), activation_))
{
    gtk_window_add_accel_group(window_, accelerators_.get());
    gtk_box_pack_start(box, bar_.get(), FALSE, FALSE, 0);
    gtk_box_reorder_child(box, bar_.get(), 0);
}

// The accelerator groups are looked up on window_, so the owner must keep the window object
// referenced until this has run, even if it is already destroyed.
MenuBarView::~MenuBarView()
{
    activation_->pick = nullptr;
    view_.reset();
    // A destroyed window has let its accelerator groups go already.
    GSList* attached = gtk_accel_groups_from_object(G_OBJECT(window_));
    if (g_slist_find(attached, accelerators_.get()))
        gtk_window_remove_accel_group(window_, accelerators_.get());
}

void MenuBarView::show(const MenuBar& bar)
{
    // No items: no bar, and no shortcuts either.
    static const std::vector<MenuNode> none;
    const std::vector<MenuNode>& items = bar ? *bar : none;
    view_->show(items);
    shown_ = !items.empty();
    gtk_widget_set_visible(bar_.get(), shown_);
}

// Asks for the height the bar wants, not the one it was allocated, so the answer does not wait for
// a layout.
int MenuBarView::height() const
{
    if (!shown_)
        return 0;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(bar_.get(), &minimum, &natural);
    return natural;
}

PopupMenuView::PopupMenuView(
    GtkWidget* window, const std::vector<MenuNode>& items, std::function<void(uint64_t key)> pick)
    : window_(window)
    , menu_(GObjectRef<GtkWidget>::retain(gtk_menu_new()))
    , activation_(std::make_shared<MenuActivation>(MenuActivation { std::move(pick), window }))
    , view_(std::make_unique<MenuShellView>(GTK_MENU_SHELL(menu_.get()), nullptr, activation_))
{
    gtk_menu_attach_to_widget(GTK_MENU(menu_.get()), window_, nullptr);
    redraw_when_closed(menu_.get(), window_);
    view_->show(items);
}

// The window the menu is attached to holds it as well, so it is destroyed outright. The view goes
// first, since it points at the menu.
PopupMenuView::~PopupMenuView()
{
    activation_->pick = nullptr;
    view_.reset();
    gtk_widget_destroy(menu_.get());
}

// Does nothing when the window has no surface yet, the seat has no pointer or the menu has no
// items.
void PopupMenuView::open(std::optional<GdkRectangle> at)
{
    GdkWindow* surface = gtk_widget_get_window(window_);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!surface || !pointer || view_->size() == 0)
        return;
    // Pages ask from a task of the main loop, not from an input event: the
    // menu is given a press of the pointer over the window to open from (and
    // to find the pointer by).
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    trigger->button.window = GObjectRef<GdkWindow>::retain(surface).release(); // freed with the event
    // This is GDK_CURRENT_TIME when no event is being handled.
    trigger->button.time = gtk_get_current_event_time();
    trigger->button.button = GDK_BUTTON_SECONDARY;
    gdk_event_set_device(trigger, pointer);
    // Both anchors are the top left corner: a rectangle at 100, 40 puts the menu's corner there,
    // given enough room on the screen.
    if (at) {
        gtk_menu_popup_at_rect(
            GTK_MENU(menu_.get()), surface, &*at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(menu_.get()), trigger);
    }
    gdk_event_free(trigger);
}

// Does nothing for a null view or another kind of widget. The command's value is the index into
// names, so value 2 runs the cut command.
void run_editing_command(GtkWidget* view, EditingCommand command)
{
    // In the order of EditingCommand.
    constexpr std::array<const char*, 6> names { WEBKIT_EDITING_COMMAND_UNDO, WEBKIT_EDITING_COMMAND_REDO,
        WEBKIT_EDITING_COMMAND_CUT, WEBKIT_EDITING_COMMAND_COPY, WEBKIT_EDITING_COMMAND_PASTE,
        WEBKIT_EDITING_COMMAND_SELECT_ALL };
    if (view && WEBKIT_IS_WEB_VIEW(view))
        webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), names[static_cast<size_t>(command)]);
}

// Returns at once, with the dialog still open. `shown` must outlive the dialog, whose "destroy"
// handler writes to it.
void show_about_dialog(const AboutPanel& panel, GtkWindow* parent, GtkWidget** shown)
{
    // A dialog still open goes: its credits cannot be taken back, only added to.
    if (*shown)
        gtk_widget_destroy(*shown); // clears `shown`
    // Made after the old dialog is gone, whose handler clears the same slot and would otherwise
    // wipe out the new pointer.
    GtkWidget* dialog = gtk_about_dialog_new();
    *shown = dialog;
    g_signal_connect(dialog, "response",
        G_CALLBACK(+[](GtkDialog* self, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(self)); }), nullptr);
    g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget* self, gpointer slot) {
        *static_cast<GtkWidget**>(slot) = nullptr;
        // What the dialog covered is drawn again (see redraw_when_closed).
        if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(self)))
            gtk_widget_queue_draw(GTK_WIDGET(parent));
    }),
        shown);
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
    gtk_about_dialog_set_program_name(about, panel.name.c_str());
    std::string version = panel.version.value_or("");
    // With version 1.4.0 and short version 1.4 this reads "1.4.0 (1.4)"; with the short version
    // alone, "1.4".
    if (panel.short_version)
        version += version.empty() ? *panel.short_version : " (" + *panel.short_version + ")";
    gtk_about_dialog_set_version(about, version.empty() ? nullptr : version.c_str());
    gtk_about_dialog_set_copyright(about, panel.copyright ? panel.copyright->c_str() : nullptr);
    gtk_about_dialog_set_comments(about, panel.comments ? panel.comments->c_str() : nullptr);
    if (panel.credits && !panel.credits->empty()) {
        // One name a line, in the dialog's Credits page.
        gchar** lines = g_strsplit(panel.credits->c_str(), "\n", -1);
        // The dialog copies the lines, so they can be freed right after.
        gtk_about_dialog_add_credit_section(about, "Credits", const_cast<const gchar**>(lines));
        g_strfreev(lines);
    }
    // For a null pixbuf GTK shows the default window icon.
    gtk_about_dialog_set_logo(about, pixbuf_from_image(panel.icon).get());
    gtk_window_set_transient_for(GTK_WINDOW(about), parent);
    gtk_window_present(GTK_WINDOW(about));
}

} // namespace pelmora::platform::gtk
