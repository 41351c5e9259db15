#pragma once

// Every argument and result shape of the window, web view and menu commands.

#include "commands/shapes_geometry.h"
#include "commands/shapes_image.h"
#include "commands/shapes_window.h"
#include "config/color_reader.h" // colors: json::read<platform::Rgba>
