#pragma once
// The words the screens around play draw: rendered once in the game's font
// and kept, the fixed ones proven at once, those that come from outside (a
// key's name in the player's layout, an address) drawn whatever they hold.

#include <map>
#include <string>
#include <tuple>

#include "platform/image.h"

namespace front {

constexpr platform::Colour kWhite{255, 255, 255, 255};
constexpr platform::Colour kYellow{255, 255, 0, 255};
constexpr platform::Colour kGreen{50, 200, 50, 255};
constexpr platform::Colour kDark{38, 38, 38, 255};
constexpr platform::Colour kOrange{255, 165, 46, 255};

class Text {
public:
    // The words at `size`, in `colour`; characters the font cannot draw
    // show as '?'. Kept (a bounded number of them) for the next frame.
    const platform::Image& get(const std::string& words, int size, platform::Colour colour) const;
    // Draws them with their top-left corner at (x, y), or centred on x.
    void draw(platform::Image& canvas, const std::string& words, int size, platform::Colour colour, int x, int y) const;
    void draw_centred(platform::Image& canvas, const std::string& words, int size, platform::Colour colour, int cx,
                      int y) const;

private:
    using Key = std::tuple<std::string, int, std::uint32_t>;
    mutable std::map<Key, platform::Image> kept_;
};

}  // namespace front
