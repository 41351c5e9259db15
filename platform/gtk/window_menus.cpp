// A window's menu bar, which takes its height from the window and not from
// the content area, and its context menus.

#include "platform/gtk/window_impl.h"

#include "platform/gtk/linux_menu.h"
#include "platform/gtk/shell_impl.h"
#include "platform/gtk/window_pixels.h"

#include <algorithm>

namespace pelmora::platform::gtk {

void WindowImpl::set_menu_bar(const MenuBar& bar)
{
    if (destroyed_)
        return;
    int before = menu_bar_->height();
    menu_bar_->show(bar ? MenuBar(linux_menu(*bar)) : std::nullopt);
    int after = menu_bar_->height();
    if (after == before)
        return;
    apply_size_hints();
    // The content area keeps its size: the window grows or shrinks by the bar.
    // A maximized or full-screen window keeps its own size instead.
    if (is_maximized() || is_fullscreen())
        return;
    int width = 0;
    int height = 0;
    gtk_window_get_size(native(), &width, &height);
    gtk_window_resize(native(), std::max(1, width), std::max(1, height - before + after));
}

void WindowImpl::popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at)
{
    if (destroyed_)
        return;
    popup_ = std::make_unique<PopupMenuView>(
        window_.get(), linux_menu(items), [this](uint64_t key) { shell_.menu_picked(*this, key); });
    std::optional<GdkRectangle> place;
    if (at)
        place = GdkRectangle { to_pixels(at->x), to_pixels(at->y) + menu_bar_->height(), 1, 1 };
    popup_->open(place);
}

} // namespace pelmora::platform::gtk
