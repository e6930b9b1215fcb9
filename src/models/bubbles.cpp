#include "models/bubbles.h"

#include <cmath>

#include "assets.h"

Bubble::Bubble(double init_x, double init_y, double vel_x, double vel_y) : pos(init_x, init_y), vel(vel_x, vel_y) {}

void Bubble::update(double dt) {
    pos += vel * dt;
    sprite_dt += dt;
    // The animation steps at most one frame per call, and the time beyond
    // the twentieth of a second is dropped, not carried over.
    if (sprite_dt > 0.05) {
        sprite_dt = 0;
        currentSprite = wrap_index(currentSprite + 1, static_cast<int>(sprites->size()));
    }
}

void Bubble::draw(platform::Image& screen) const {
    const platform::Image& frame = (*sprites)[static_cast<std::size_t>(currentSprite)];
    const double factor = radius / 50.0;
    const int w = platform::truncate(frame.width() * factor);
    const int h = platform::truncate(frame.height() * factor);
    // Scaled straight into the window: only the visible part is touched, so a
    // bubble bigger than the arena costs no more than the arena.
    screen.draw_scaled(frame, platform::Rectangle::centred_on(platform::truncate(pos.x), platform::truncate(pos.y), w, h));
}

double Bubble::mass() const { return radius * radius; }

platform::Vector Bubble::momentum() const { return vel * mass(); }

void Bubble::set_mass(double m) { radius = std::sqrt(m); }

void Bubble::set_momentum(const platform::Vector& p) { vel = p / mass(); }

void Bubble::set_vel(const platform::Vector& vel_2, double m_2, double combined) {
    const double m = mass();
    vel.x = (m * vel.x + m_2 * vel_2.x) / combined;
    vel.y = (m * vel.y + m_2 * vel_2.y) / combined;
}

Direction Bubble::direction() const { return vel.x < 0 ? Direction::LEFT : Direction::RIGHT; }

void Bubble::grow() { radius += 10.0 / radius; }

void Bubble::play_pop(const Bubble& other) const {
    Sounds& s = assets().sounds;
    const Element a = element(), b = other.element();
    if (a == b) {
        s.ball_on_ball_pop.play();
        return;
    }
    const bool has_water = a == Element::Water || b == Element::Water;
    const bool has_fire = a == Element::Fire || b == Element::Fire;
    if (has_water && has_fire)
        s.water_fire_pop.play();
    else if (has_water)
        s.water_grass_pop.play();
    else
        s.fire_grass_pop.play();
}

WaterBubble::WaterBubble(double init_x, double init_y, double vel_x, double vel_y)
    : Bubble(init_x, init_y, vel_x, vel_y) {
    sprites = &assets().images.water_bubble_sprites;
}
void WaterBubble::increase_radius() { grow(); }
void WaterBubble::pop(const Bubble& other) const { play_pop(other); }

GrassBubble::GrassBubble(double init_x, double init_y, double vel_x, double vel_y)
    : Bubble(init_x, init_y, vel_x, vel_y) {
    sprites = &assets().images.grass_bubble_sprites;
}
void GrassBubble::increase_radius() { grow(); }
void GrassBubble::pop(const Bubble& other) const { play_pop(other); }

FireBubble::FireBubble(double init_x, double init_y, double vel_x, double vel_y)
    : Bubble(init_x, init_y, vel_x, vel_y) {
    sprites = &assets().images.fire_bubble_sprites;
}
void FireBubble::increase_radius() { grow(); }
void FireBubble::pop(const Bubble& other) const { play_pop(other); }
