#pragma once
// Pictures: decoded images with their transparency, and the window's own
// drawing surface. Every transform is plain nearest-neighbour: each pixel of
// a result copies exactly one pixel of its source, so the game's pixel art
// stays crisp at every size and angle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rectangle.h"

struct SDL_Surface;

namespace platform {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Colour&) const = default;
};

struct SurfaceDeleter {
    bool owns = true;
    void operator()(SDL_Surface* s) const;
};

class Image {
public:
    Image() = default;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes a PNG or JPEG file, keeping the transparency it carries.
    // Throws LoadError naming the file when it is missing or undecodable.
    static Image load(const std::string& path);
    // Decodes a PNG or JPEG held in memory; `name` stands for it in errors.
    static Image decode(const void* data, std::size_t size, const std::string& name);
    // A new picture, fully transparent (with_alpha) or black.
    static Image blank(int width, int height, bool with_alpha = true);
    // Takes ownership of a surface made by the platform layer.
    static Image adopt(SDL_Surface* surface);
    // Refers to a surface owned elsewhere (the window's), without owning it.
    static Image wrap(SDL_Surface* surface);

    Image copy() const;
    // Stretches to exactly width by height, whatever the proportions.
    Image scaled(int width, int height) const;
    // Scales by a factor; the size is cut to whole pixels.
    Image scaled_by(double factor) const;
    // Turns counter-clockwise by degrees (clockwise for negative angles). The
    // bounds grow to hold the whole turned picture; corners are transparent.
    Image rotated(double degrees) const;
    // Mirrors left to right.
    Image mirrored() const;
    // The part under the rectangle, cut to the picture's bounds; a rectangle
    // that misses the picture gives an empty (0 by 0) image.
    Image clipped(const Rectangle& area) const;

    // Draws `src` with its top-left corner at (x, y), blending by its alpha.
    void draw(const Image& src, int x, int y);
    // Draws `src` stretched to `dest`, nearest-neighbour, straight into this
    // picture: only the part of `dest` that lies on this picture is touched,
    // so a huge destination costs no more than the visible part.
    void draw_scaled(const Image& src, const Rectangle& dest);
    void fill(Colour colour);
    void fill_rect(const Rectangle& area, Colour colour);
    // Fills `area` with its corners rounded to `radius`.
    void fill_rounded_rect(const Rectangle& area, Colour colour, int radius);
    // The outline of `area`, `line_width` pixels thick, lying inside it.
    void outline_rect(const Rectangle& area, Colour colour, int line_width);

    // Writes the picture to a PNG file (for screenshots).
    void save_png(const std::string& path) const;

    int width() const;
    int height() const;
    bool empty() const { return !surface_; }
    bool has_alpha() const;
    Rectangle rect() const { return {0, 0, width(), height()}; }
    Colour pixel(int x, int y) const;
    void set_pixel(int x, int y, Colour colour);

    // The raw pixel rows, for measuring the cost of a plain copy.
    const void* pixels() const;
    std::size_t byte_size() const;

    SDL_Surface* sdl() const { return surface_.get(); }

private:
    explicit Image(SDL_Surface* s, bool owns) : surface_(s, SurfaceDeleter{owns}) {}

    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
};

}  // namespace platform
