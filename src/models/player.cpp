#include "models/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fizzmoor.h"
#include "platform/input.h"

using platform::Key;

namespace {
constexpr double kMaxTilt = 45.0;
constexpr double kLowestY = SCREEN_HEIGHT - 40;

struct Keys {
    Key up, down, tilt_down, tilt_up, fire, element;
};
constexpr Keys kPlayerOneKeys{Key::A, Key::D, Key::Q, Key::E, Key::W, Key::S};
constexpr Keys kPlayerTwoKeys{Key::J, Key::L, Key::U, Key::O, Key::I, Key::K};

const Keys& keys_of(const Player& p) { return p.is_player_one ? kPlayerOneKeys : kPlayerTwoKeys; }
bool held(Key k) { return platform::input().key_held(k); }
}  // namespace

Player::Player(Fizzmoor& gamestate_, Direction dir_, double x_, bool is_player_one_, double start_angle)
    : gamestate(gamestate_),
      dir(dir_),
      y(SCREEN_HEIGHT / 2 - CANNON_HEIGHT / 2),
      x(x_),
      is_player_one(is_player_one_),
      angle(start_angle),
      weapons{std::make_unique<BubbleGun>(), std::make_unique<DuckGun>(), std::make_unique<FutureGun>(),
              std::make_unique<BoatGun>()},
      bubbles{&make_bubble<WaterBubble>, &make_bubble<GrassBubble>, &make_bubble<FireBubble>} {}

void Player::update(double dt) {
    move(dt);
    rotate(dt);
}

void Player::move(double dt) {
    const Keys& k = keys_of(*this);
    const bool up = held(k.up), down = held(k.down);
    const bool was_moving = is_moving;
    is_moving = up || down;
    if (is_moving && !was_moving) active_weapon().move();
    const double v = active_weapon().vertical_speed();
    if (up) y = std::max(0.0, y - v * dt);
    if (down) y = std::min(kLowestY, y + v * dt);
}

void Player::rotate(double dt) {
    const Keys& k = keys_of(*this);
    const double r = active_weapon().rotational_speed();
    if (held(k.tilt_down)) {
        rotation_direction = 1;
        angle = std::min(kMaxTilt, angle + rotation_direction * r * dt);
    }
    if (held(k.tilt_up)) {
        rotation_direction = -1;
        angle = std::max(-kMaxTilt, angle + rotation_direction * r * dt);
    }
}

void Player::shoot() {
    const Keys& k = keys_of(*this);
    const double spawn_x = is_player_one ? PADDING + CANNON_WIDTH : SCREEN_WIDTH - PADDING - CANNON_WIDTH;
    const double spawn_y = y + CANNON_HEIGHT / 2;
    if (held(k.fire)) {
        if (!player_bubble)
            player_bubble = bubbles[static_cast<std::size_t>(selected_bubble)](spawn_x, spawn_y, 0, 0);
        else
            player_bubble->increase_radius();
    } else if (player_bubble) {
        const double v = active_weapon().vertical_speed();
        const double a = angle * std::numbers::pi / 180.0;
        player_bubble->vel.x = value(dir) * v * std::cos(a);
        player_bubble->vel.y = v * std::sin(a);
        gamestate.bubbles.push_back(std::move(player_bubble));
        active_weapon().shoot();
        player_bubble.reset();
    }
    // One press of the element key advances the element once, however long
    // it is held.
    if (held(k.element)) {
        if (!select_bubble_toggle) {
            select_bubble_toggle = true;
            selected_bubble = wrap_index(selected_bubble + 1, static_cast<int>(bubbles.size()));
        }
    } else {
        select_bubble_toggle = false;
    }
}

void Player::draw(platform::Image& screen) {
    shoot();
    active_weapon().draw(screen, x, y, dir, angle);
    if (player_bubble) player_bubble->draw(screen);
}

Weapon& Player::active_weapon() const { return *weapons[static_cast<std::size_t>(selected_weapon)]; }

void Player::change_weapon(Direction change_direction) {
    selected_weapon = wrap_index(selected_weapon + value(change_direction), static_cast<int>(weapons.size()));
}

Weapon& Player::next_weapon() const {
    return *weapons[static_cast<std::size_t>(wrap_index(selected_weapon + 1, static_cast<int>(weapons.size())))];
}

Weapon& Player::prev_weapon() const {
    return *weapons[static_cast<std::size_t>(wrap_index(selected_weapon - 1, static_cast<int>(weapons.size())))];
}
