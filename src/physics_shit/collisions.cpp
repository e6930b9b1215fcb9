#include "physics_shit/collisions.h"

#include <cmath>
#include <vector>

bool is_colliding(const Bubble& b1, const Bubble& b2) {
    const double dx = b1.pos.x - b2.pos.x;
    const double dy = b1.pos.y - b2.pos.y;
    const double reach = b1.radius + b2.radius;
    // The distance is never less than |dx|, so bubbles this far apart across
    // cannot touch; skipping the square root here changes no answer.
    if (std::fabs(dx) > reach) return false;
    return std::sqrt(dx * dx + dy * dy) <= reach;
}

Bounds is_out_of_bounds(const Bubble& bubble, const platform::Image& screen) {
    const double x = bubble.pos.x, y = bubble.pos.y, r = bubble.radius;
    const double w = screen.width(), h = screen.height();
    if (x > w + r) return Bounds::RIGHT;
    if (x < -r) return Bounds::LEFT;
    if (y + r > h) return Bounds::DOWN;
    if (y - r < 0) return Bounds::UP;
    return Bounds::NONE;
}

namespace {

// Two bubbles that touch: the first is the earlier in the list. Returns which
// of them leave the list.
struct Removed {
    bool first = false;
    bool second = false;
};

Removed collide(Bubble& first, Bubble& second) {
    const double m1 = first.mass(), m2 = second.mass();
    const platform::Vector p1 = first.momentum(), p2 = second.momentum();
    const double combined = m1 + m2;
    const platform::Vector centre{(m1 * first.pos.x + m2 * second.pos.x) / combined,
                                  (m1 * first.pos.y + m2 * second.pos.y) / combined};

    // Travelling the same way: the two merge into the first, which takes the
    // pair's mass and its mass-weighted velocity. Merging makes no sound.
    if (first.direction() == second.direction()) {
        first.pos = centre;
        first.set_vel(second.vel, m2, combined);
        first.set_mass(combined);
        return {false, true};
    }
    const double strength1 = p1.length(), strength2 = p2.length();
    // Head-on with nearly equal momentum: both pop.
    if (std::fabs(strength1 - strength2) < 5.0) {
        first.pop(second);
        second.pop(first);
        return {true, true};
    }
    // Otherwise the stronger pushes through with the pair's whole momentum,
    // keeping its own size, and the weaker pops.
    if (strength1 > strength2) {
        first.pos = centre;
        first.set_momentum(p1 + p2);
        second.pop(first);
        return {false, true};
    }
    second.pos = centre;
    second.set_momentum(p2 + p1);
    first.pop(second);
    return {true, false};
}

// Takes out the marked bubbles, keeping the others in their order.
void remove_marked(BubbleList& bubbles, const std::vector<unsigned char>& removed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bubbles.size(); ++i)
        if (!removed[i]) {
            if (kept != i) bubbles[kept] = std::move(bubbles[i]);
            ++kept;
        }
    bubbles.resize(kept);
}

}  // namespace

std::pair<int, int> render_collisions(BubbleList& bubbles, const platform::Image& screen) {
    // Removed bubbles are only marked during the pass, so the pairs are walked
    // over the list as it stood when the pass began; the marks are kept in one
    // buffer reused from frame to frame.
    thread_local std::vector<unsigned char> removed;
    const std::size_t n = bubbles.size();
    removed.assign(n, 0);

    bool any_removed = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (removed[i]) break;
            if (removed[j]) continue;
            Bubble& first = *bubbles[i];
            Bubble& second = *bubbles[j];
            if (!is_colliding(first, second)) continue;
            const Removed gone = collide(first, second);
            removed[i] = gone.first;
            removed[j] = gone.second;
            any_removed = any_removed || gone.first || gone.second;
        }
    }
    if (any_removed) remove_marked(bubbles, removed);

    int score_1 = 0, score_2 = 0;
    removed.assign(bubbles.size(), 0);
    any_removed = false;
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        Bubble& b = *bubbles[i];
        switch (is_out_of_bounds(b, screen)) {
            case Bounds::RIGHT:
                ++score_1;
                removed[i] = 1;
                any_removed = true;
                break;
            case Bounds::LEFT:
                ++score_2;
                removed[i] = 1;
                any_removed = true;
                break;
            case Bounds::DOWN:
            case Bounds::UP:
                b.vel.y = -b.vel.y;
                break;
            case Bounds::NONE:
                break;
        }
    }
    if (any_removed) remove_marked(bubbles, removed);
    return {score_1, score_2};
}
