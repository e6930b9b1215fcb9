/*
 * Loads a sprite sheet and cuts it into a row of equal frames with clip. It throws a LoadError
 * naming the sheet's size when a frame falls wholly off the sheet.
 */
#include "models/sprites.h"

#include "platform/errors.h"

platform::Image clip(const platform::Image& surface, int x, int y, int x_size, int y_size) {
    return surface.clipped({x, y, x_size, y_size});
}

std::vector<platform::Image> load_sprites(const std::string& path, int length, FrameSize size) {
    const platform::Image sheet = platform::Image::load(path);
    std::vector<platform::Image> frames;
    frames.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        platform::Image frame = clip(sheet, i * size.width, 0, size.width, size.height);
        // A frame only partly past the edge is kept, cut short. Frame 3 of width 32 on a sheet 64
        // wide starts at 64, has no pixels, and throws.
        if (frame.width() == 0 || frame.height() == 0)
            throw platform::LoadError(path, "the sheet is " + std::to_string(sheet.width()) + "x" +
                                                std::to_string(sheet.height()) + ", too small for frame " +
                                                std::to_string(i + 1) + " of " + std::to_string(length));
        frames.push_back(std::move(frame));
    }
    return frames;
}
