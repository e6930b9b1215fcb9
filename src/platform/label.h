#pragma once
// Text: a line rendered from a TrueType font at a point size, anti-aliased,
// in one colour on a transparent background. Each font file is opened once
// per size and kept for the rest of the run.

#include <memory>
#include <string>

#include "platform/image.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class Font {
public:
    // Throws LoadError naming the file when it is missing or not a font.
    Font(const std::string& path, int point_size);
    Image render(const std::string& text, Colour colour) const;
    const std::string& path() const { return path_; }
    int size() const { return size_; }

private:
    struct Deleter {
        void operator()(TTF_Font* f) const;
    };
    std::string path_;
    int size_;
    std::unique_ptr<TTF_Font, Deleter> font_;
};

// The font at `path` and `point_size`, opened on first use and kept.
const Font& font(const std::string& path, int point_size);

// Renders a label: shorthand for font(path, size).render(text, colour).
Image render_label(const std::string& path, int point_size, const std::string& text, Colour colour);

}  // namespace platform

namespace platform {
// Closes every kept font; called once at shut-down, before the font library.
void close_fonts();
}  // namespace platform
