/*
 * Keeps rendered words by text, size and packed colour, so frames draw from kept images and render
 * only words not seen before.
 */
#include "front/text.h"

#include "platform/label.h"

namespace front {

namespace {
const char* const kFont = "assets/fonts/PixelifySans-Regular.ttf";
// Enough for every screen's words; past it, the oldest words are let go.
constexpr std::size_t kMaxKept = 512;
// The longest line a screen shows.
constexpr std::size_t kMaxChars = 120;

// Packs RGBA into one number so colours can be compared inside the map key; red is the top byte.
std::uint32_t packed(platform::Colour c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}
}  // namespace

const platform::Image& Text::get(const std::string& words, int size, platform::Colour colour) const {
    Key key{words, size, packed(colour)};
    auto it = kept_.find(key);
    if (it != kept_.end()) return it->second;
    // When the cache is full, every kept image is dropped, not just the oldest. A reference
    // returned by an earlier get does not survive that clear.
    if (kept_.size() >= kMaxKept) kept_.clear();
    return kept_.emplace(std::move(key), platform::font(kFont, size).render_any(words, colour, kMaxChars)).first->second;
}

void Text::draw(platform::Image& canvas, const std::string& words, int size, platform::Colour colour, int x,
                int y) const {
    canvas.draw(get(words, size, colour), x, y);
}

void Text::draw_centred(platform::Image& canvas, const std::string& words, int size, platform::Colour colour, int cx,
                        int y) const {
    const platform::Image& image = get(words, size, colour);
    canvas.draw(image, cx - image.width() / 2, y);
}

}  // namespace front
