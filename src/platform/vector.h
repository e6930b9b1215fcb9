#pragma once
// A position or velocity on the arena: window pixels, x to the right and
// y downward; velocities in pixels per second.

#include <cmath>
#include <ostream>

namespace platform {

struct Vector {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector() = default;
    constexpr Vector(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vector operator+(const Vector& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector operator-(const Vector& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector operator*(double k) const { return {x * k, y * k}; }
    constexpr Vector operator/(double k) const { return {x / k, y / k}; }
    constexpr Vector& operator+=(const Vector& o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vector&) const = default;

    double length() const { return std::sqrt(x * x + y * y); }
};

inline std::ostream& operator<<(std::ostream& os, const Vector& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace platform
