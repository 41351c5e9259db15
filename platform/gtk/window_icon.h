#pragma once

#include "platform/gtk/gobject_ref.h"
#include "platform/types.h"

#include <gtk/gtk.h>

namespace pelmora::platform::gtk {

// A pixbuf holding a copy of `image`; empty for an empty image.
GObjectRef<GdkPixbuf> pixbuf_from_image(ImageView image);

} // namespace pelmora::platform::gtk
