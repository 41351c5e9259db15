#pragma once

#include "platform/types.h"

#include <gtk/gtk.h>

namespace pelmora::platform::gtk {

// A pixbuf holding a copy of `image`; nullptr for an empty image.
GdkPixbuf* pixbuf_from_image(ImageView image);

} // namespace pelmora::platform::gtk
