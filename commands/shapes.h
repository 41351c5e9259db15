#pragma once

// Every argument and result shape of the window, web view and menu commands.

#include "commands/shapes_color.h"
#include "commands/shapes_geometry.h"
#include "commands/shapes_image.h"
#include "commands/shapes_window.h"
