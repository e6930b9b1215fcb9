/*
 * Moves, animates and draws a bubble, gives it a mass of its radius squared with momentum and
 * velocity to match, and picks its pop sound. Its pictures come from the asset store on each use
 * through SpriteFrames, so a Bubble holds only its element.
 */
#include "models/bubbles.h"

#include <cmath>

const std::vector<platform::Image>& SpriteFrames::operator*() const {
    const Images& images = assets().images;
    switch (element_) {
        case BubbleElement::Grass: return images.grass_bubble_sprites;
        case BubbleElement::Fire: return images.fire_bubble_sprites;
        // Water falls to the return below, which also serves any value outside the three named.
        case BubbleElement::Water: break;
    }
    return images.water_bubble_sprites;
}

std::ostream& operator<<(std::ostream& os, const SpriteFrames& frames) {
    // Prints where the frame list is, not its contents.
    return os << "frames at " << static_cast<const void*>(&*frames);
}

Bubble::Bubble(Element element, double init_x, double init_y, double vel_x, double vel_y)
    : pos(init_x, init_y), vel(vel_x, vel_y), sprites(element), element_(element) {}

void Bubble::update(double dt) {
    pos += vel * dt;
    sprite_dt += dt;
    // The animation steps at most one frame per call, and the time beyond
    // the twentieth of a second is dropped, not carried over.
    if (sprite_dt > 0.05) {
        sprite_dt = 0;
        currentSprite = wrap_index(currentSprite + 1, kBubbleFrames);
    }
}

void Bubble::draw(platform::Image& screen) const {
    const platform::Image& frame = (*sprites)[static_cast<std::size_t>(currentSprite)];
    // A frame is drawn at its own size when the radius is 50, half its size at 25.
    const double factor = radius / 50.0;
    const int w = platform::truncate(frame.width() * factor);
    const int h = platform::truncate(frame.height() * factor);
    // Scaled straight into the window: only the visible part is touched, so a
    // bubble bigger than the arena costs no more than the arena.
    screen.draw_scaled(frame, platform::Rectangle::centred_on(platform::truncate(pos.x), platform::truncate(pos.y), w, h));
}

// set_mass takes the square root back, and set_momentum divides by this.
double Bubble::mass() const { return radius * radius; }

platform::Vector Bubble::momentum() const { return vel * mass(); }

void Bubble::set_mass(double m) { radius = std::sqrt(m); }

void Bubble::set_momentum(const platform::Vector& p) { vel = p / mass(); }

// Uses this bubble's mass before any change. Example: m 4, vel.x 1, m_2 1, vel_2.x 6, combined 5
// gives (4 + 6) / 5 = 2.
void Bubble::set_vel(const platform::Vector& vel_2, double m_2, double combined) {
    const double m = mass();
    vel.x = (m * vel.x + m_2 * vel_2.x) / combined;
    vel.y = (m * vel.y + m_2 * vel_2.y) / combined;
}

// Zero horizontal speed counts as RIGHT.
Direction Bubble::direction() const { return vel.x < 0 ? Direction::LEFT : Direction::RIGHT; }

// Growth slows as the bubble grows: mass rises by 20 plus 100 / radius squared each step.
void Bubble::increase_radius() { radius += 10.0 / radius; }

SoundId Bubble::pop_sound(Element a, Element b) {
    // Any same-element pair makes one sound; other pairs are told apart by which elements they
    // hold.
    if (a == b) return SoundId::BallOnBallPop;
    const bool has_water = a == Element::Water || b == Element::Water;
    const bool has_fire = a == Element::Fire || b == Element::Fire;
    if (has_water && has_fire) return SoundId::WaterFirePop;
    if (has_water) return SoundId::WaterGrassPop;
    return SoundId::FireGrassPop;
}

// Plays at once through the asset store, not through Events.
void Bubble::pop(const Bubble& other) const { assets().sounds.of(pop_sound(element(), other.element())).play(); }
