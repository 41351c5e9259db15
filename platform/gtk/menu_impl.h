#pragma once

// Menus drawn with GTK: a window's menu bar (GtkMenuBar with its shortcuts in
// an accelerator group of the window) and context menus (GtkMenu). The core
// hands over whole trees; a tree of the same shape updates the drawn widgets
// in place, so a menu the user has open stays open.

#include "platform/gtk/gobject_ref.h"
#include "platform/menu.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelmora::platform::gtk {

// Told the key of every item the user picks. Reset to empty when the owner
// goes, so a late signal does nothing.
struct MenuActivation {
    std::function<void(uint64_t key)> pick;
    GtkWidget* window { nullptr }; // the window the menus open over
};

// The items of one GtkMenuShell (a bar, a menu), with their submenus.
class MenuShellView {
public:
    // `accelerators` binds the items' shortcuts (null: shown only).
    MenuShellView(
        GtkMenuShell* shell, GtkAccelGroup* accelerators, std::shared_ptr<MenuActivation> activation);
    ~MenuShellView();

    MenuShellView(const MenuShellView&) = delete;
    MenuShellView& operator=(const MenuShellView&) = delete;

    void show(const std::vector<MenuNode>& items);
    size_t size() const;

private:
    struct Drawn;

    void rebuild(const std::vector<MenuNode>& items);
    Drawn draw(const MenuNode& node);
    void update(Drawn& drawn, const MenuNode& node);
    void set_shortcut(Drawn& drawn, const std::optional<KeyChord>& shortcut);
    void clear();

    GtkMenuShell* shell_;
    GtkAccelGroup* accelerators_;
    std::shared_ptr<MenuActivation> activation_;
    std::vector<Drawn> drawn_;
};

// A window's menu bar, at the top of `box` (the window's vertical layout).
// Hidden while the window has no menu or an empty one.
class MenuBarView {
public:
    MenuBarView(GtkWindow* window, GtkBox* box, std::function<void(uint64_t key)> pick);
    ~MenuBarView();

    MenuBarView(const MenuBarView&) = delete;
    MenuBarView& operator=(const MenuBarView&) = delete;

    void show(const MenuBar& bar);
    // The height the bar takes in the window, in logical pixels; 0 when hidden.
    int height() const;

private:
    GtkWindow* window_;
    GObjectRef<GtkWidget> bar_;
    GObjectRef<GtkAccelGroup> accelerators_;
    std::shared_ptr<MenuActivation> activation_;
    std::unique_ptr<MenuShellView> view_;
    bool shown_ { false };
};

// A context menu over a window; it stays until the next one replaces it.
class PopupMenuView {
public:
    PopupMenuView(
        GtkWidget* window, const std::vector<MenuNode>& items, std::function<void(uint64_t key)> pick);
    ~PopupMenuView();

    PopupMenuView(const PopupMenuView&) = delete;
    PopupMenuView& operator=(const PopupMenuView&) = delete;

    // At `at` in the window's coordinates (logical pixels), or at the pointer.
    void open(std::optional<GdkRectangle> at);

private:
    GtkWidget* window_;
    GObjectRef<GtkWidget> menu_;
    std::shared_ptr<MenuActivation> activation_;
    std::unique_ptr<MenuShellView> view_;
};

// Runs an editing command in `view` (a WebKitWebView).
void run_editing_command(GtkWidget* view, EditingCommand command);

// The toolkit's About dialog for `panel`, over `parent`, in place of `shown`
// when that one is still open. The dialog destroys itself when closed;
// `shown` is then set to null.
void show_about_dialog(const AboutPanel& panel, GtkWindow* parent, GtkWidget** shown);

} // namespace pelmora::platform::gtk
