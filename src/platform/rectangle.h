#pragma once
// Whole-pixel rectangles. Fractional coordinates are truncated where a
// rectangle is made; a rectangle placed by its centre rounds halves down.

#include <ostream>

namespace platform {

// Cuts a fraction to a whole pixel, toward zero. Values far outside any
// window are held at a billion pixels, so no conversion can overflow.
constexpr int truncate(double v) {
    constexpr double kFar = 1e9;
    if (!(v > -kFar)) return -static_cast<int>(kFar);  // also catches NaN
    if (v > kFar) return static_cast<int>(kFar);
    return static_cast<int>(v);
}

struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int l, int t, int w, int h) : left(l), top(t), width(w), height(h) {}

    // Truncates fractional coordinates and sizes, as the game does everywhere
    // a rectangle is made from computed positions.
    static constexpr Rectangle from_fractions(double l, double t, double w, double h) {
        return {truncate(l), truncate(t), truncate(w), truncate(h)};
    }

    // A rectangle of the given size whose centre is (cx, cy): the left edge
    // lies width / 2 (rounded down) to the left of the centre.
    static constexpr Rectangle centred_on(int cx, int cy, int w, int h) {
        return {cx - floor_half(w), cy - floor_half(h), w, h};
    }

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr int centre_x() const { return left + floor_half(width); }
    constexpr int centre_y() const { return top + floor_half(height); }

    // Left and top edges are inside, right and bottom edges outside.
    constexpr bool contains(int x, int y) const {
        return left <= x && x < left + width && top <= y && y < top + height;
    }

    constexpr bool operator==(const Rectangle&) const = default;

private:
    static constexpr int floor_half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
};

inline std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

}  // namespace platform
