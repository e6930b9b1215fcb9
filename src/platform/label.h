#pragma once
// Text: a line rendered from a TrueType font at a point size, anti-aliased,
// in one colour on a transparent background. Each font file is read once,
// opened once per size and kept for the rest of the run. Every label is
// proven as it is rendered: each of its characters must have a glyph that
// draws ink, so a damaged font is refused when the game starts rather than
// showing blank text or failing later in a match.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/files.h"

#include "platform/image.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class Font {
public:
    // Throws LoadError naming the file when it is missing or not a font.
    Font(const std::string& path, int point_size);
    // Throws LoadError naming the font when a character of `text` has no
    // glyph, fails to draw or draws no ink, or the label as a whole has none.
    Image render(const std::string& text, Colour colour) const;
    // Renders text that comes from outside (a key's name in the player's
    // layout, an address typed or found on the network): every character
    // the font cannot draw shows as '?', and the text is cut to `max_chars`
    // characters. Never refuses.
    Image render_any(const std::string& text, Colour colour, std::size_t max_chars = 64) const;
    const std::string& path() const { return path_; }
    int size() const { return size_; }

private:
    struct Deleter {
        void operator()(TTF_Font* f) const;
    };
    // Throws LoadError unless the character (its code, and its UTF-8 bytes
    // for the reason) has a glyph that draws ink on its own.
    void prove_glyph(std::uint32_t ch, const std::string& bytes) const;

    std::string path_;
    int size_;
    // The font file's bytes, which the font library reads from for as long
    // as the font is open: shared by every size of one file.
    std::shared_ptr<const FileBytes> file_;
    std::unique_ptr<TTF_Font, Deleter> font_;
    // Characters already proven at this size.
    mutable std::set<std::uint32_t> proven_;
};

// The font at `path` and `point_size`, opened on first use and kept.
const Font& font(const std::string& path, int point_size);

// Renders a label: shorthand for font(path, size).render(text, colour).
Image render_label(const std::string& path, int point_size, const std::string& text, Colour colour);
// Shorthand for font(path, size).render_any(text, colour).
Image render_text(const std::string& path, int point_size, const std::string& text, Colour colour);

}  // namespace platform

namespace platform {
// Closes every kept font; called once at shut-down, before the font library.
void close_fonts();
}  // namespace platform
