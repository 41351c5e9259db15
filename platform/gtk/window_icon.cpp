/*
 * Turns an RGBA image into a GdkPixbuf, which the window's set_icon hands to GTK.
 */
#include "platform/gtk/window_icon.h"

namespace pelmora::platform::gtk {

GObjectRef<GdkPixbuf> pixbuf_from_image(ImageView image)
{
    if (!image.rgba || image.width == 0 || image.height == 0)
        return {};
    size_t stride = size_t { image.width } * 4;
    GBytes* pixels = g_bytes_new(image.rgba, stride * image.height);
    auto pixbuf = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
        static_cast<int>(image.width), static_cast<int>(image.height), static_cast<int>(stride)));
    // The pixbuf keeps its own reference to the bytes, so they outlive this one.
    g_bytes_unref(pixels);
    return pixbuf;
}

} // namespace pelmora::platform::gtk
