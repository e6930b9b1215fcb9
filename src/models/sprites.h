#pragma once
// Cutting a sprite sheet into its animation frames: frames lie side by side
// along the top edge of the sheet, frame i starting i * width from the left.

#include <string>
#include <vector>

#include "platform/image.h"

struct FrameSize {
    int width;
    int height;
};

// The `length` frames of the sheet at `path`, in order. A frame that reaches
// past the sheet's edge is cut to what lies on it; a sheet so small that a
// frame misses it entirely is a broken file and raises LoadError.
std::vector<platform::Image> load_sprites(const std::string& path, int length, FrameSize size);

// A new image holding the part of `surface` under (x, y, x_size, y_size), cut
// to the surface's bounds; it shares no pixels with `surface`.
platform::Image clip(const platform::Image& surface, int x, int y, int x_size, int y_size);
