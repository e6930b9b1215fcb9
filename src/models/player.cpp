/*
 * Drives one duellist's gun each frame. update moves it up and down, then tilts it, from held
 * actions at the active weapon's speeds. shoot creates a bubble on the first frame Fire is held
 * and grows it on each later frame; when Fire is let go, it gives the bubble a velocity from the
 * tilt and hands it to the game's bubble list. The selected weapon and element are indexes passed
 * through wrap_index with their array sizes. save and restore copy every field that play changes,
 * the charging bubble included, to and from a PlayerSnapshot value.
 */
#include "models/player.h"

#include <algorithm>
#include <numbers>

#include "fizzmoor.h"
#include "maths/trig.h"

using input::Action;

namespace {
// Tilt is clamped to this many degrees either way. A positive angle gives a positive vertical shot
// velocity, downward on a screen whose y grows down.
constexpr double kMaxTilt = 45.0;
// The largest y that move allows: 40 below the screen height. The smallest is 0.
constexpr double kLowestY = SCREEN_HEIGHT - 40;
}  // namespace

// Weapons and element makers are in a fixed order, so selected_weapon 0 is the BubbleGun and
// selected_bubble 0 makes a WaterBubble.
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

void Player::update(double dt, input::Actions actions, Events& events) {
    move(dt, actions, events);
    rotate(dt, actions);
}

void Player::move(double dt, input::Actions actions, Events& events) {
    const bool up = actions.held(Action::Up), down = actions.held(Action::Down);
    // The move event fires only on the frame movement starts, not on every frame a key is held.
    // Holding Up and Down together counts as moving, although the two steps cancel unless a clamp
    // engages.
    const bool was_moving = is_moving;
    is_moving = up || down;
    if (is_moving && !was_moving) events.gun_move(index(), selected_weapon);
    const double v = active_weapon().vertical_speed();
    // The speed is per second, scaled by dt: BubbleGun's 300 at dt 0.02 moves the gun 6.
    if (up) y = std::max(0.0, y - v * dt);
    if (down) y = std::min(kLowestY, y + v * dt);
}

void Player::rotate(double dt, input::Actions actions) {
    const double r = active_weapon().rotational_speed();
    // If both tilt keys are held, both steps apply in this order and cancel, leaving
    // rotation_direction at -1. For example, r 80 and dt 0.5 step 40 degrees, so from 10 the angle
    // clamps at 45.
    if (actions.held(Action::TiltDown)) {
        rotation_direction = 1;
        angle = std::min(kMaxTilt, angle + rotation_direction * r * dt);
    }
    if (actions.held(Action::TiltUp)) {
        rotation_direction = -1;
        angle = std::max(-kMaxTilt, angle + rotation_direction * r * dt);
    }
}

void Player::shoot(input::Actions actions, Events& events) {
    // The spawn point sits one cannon width in from the padding on this player's side.
    const double spawn_x = is_player_one ? PADDING + CANNON_WIDTH : SCREEN_WIDTH - PADDING - CANNON_WIDTH;
    const double spawn_y = y + CANNON_HEIGHT / 2;
    if (actions.held(Action::Fire)) {
        // A new bubble starts at rest. The velocity is only set on release.
        if (!player_bubble)
            player_bubble = bubbles[static_cast<std::size_t>(selected_bubble)](spawn_x, spawn_y, 0, 0);
        else
            player_bubble->increase_radius();
    } else if (player_bubble) {
        // On release, the bubble flies along the tilt at the weapon's vertical speed, with its
        // horizontal part multiplied by value(dir). At angle 0 and v 300, vel is (300 *
        // value(dir), 0).
        const double v = active_weapon().vertical_speed();
        const double a = angle * std::numbers::pi / 180.0;
        // Our own cosine and sine: the same bits on every computer.
        player_bubble->vel.x = value(dir) * v * maths::cosine(a);
        player_bubble->vel.y = v * maths::sine(a);
        // The game's bubble list takes ownership of the bubble.
        gamestate.bubbles.push_back(std::move(player_bubble));
        events.gun_shot(index(), selected_weapon);
        // Leaves player_bubble empty, so the next held Fire makes a new bubble instead of growing
        // the one released.
        player_bubble.reset();
    }
    // One press of the element key advances the element once, however long
    // it is held.
    if (actions.held(Action::Element)) {
        if (!select_bubble_toggle) {
            select_bubble_toggle = true;
            // wrap_index is given the element count, 3, as its bound.
            selected_bubble = wrap_index(selected_bubble + 1, static_cast<int>(bubbles.size()));
        }
    } else {
        select_bubble_toggle = false;
    }
}

void Player::draw(platform::Image& screen) const {
    active_weapon().draw(screen, x, y, dir, angle);
    if (player_bubble) player_bubble->draw(screen);
}

// selected_weapon must index one of the four weapons. change_weapon only changes it through
// wrap_index.
Weapon& Player::active_weapon() const { return *weapons[static_cast<std::size_t>(selected_weapon)]; }

void Player::change_weapon(Direction change_direction) {
    // The step comes from value(change_direction). The bound is the weapon count, 4.
    selected_weapon = wrap_index(selected_weapon + value(change_direction), static_cast<int>(weapons.size()));
}

Weapon& Player::next_weapon() const {
    return *weapons[static_cast<std::size_t>(wrap_index(selected_weapon + 1, static_cast<int>(weapons.size())))];
}

Weapon& Player::prev_weapon() const {
    return *weapons[static_cast<std::size_t>(wrap_index(selected_weapon - 1, static_cast<int>(weapons.size())))];
}

// charging stays nullopt unless a bubble is charging, in which case it holds a copy of it, so the
// snapshot shares nothing with the player.
PlayerSnapshot Player::save() const {
    PlayerSnapshot s{y, is_moving, score, angle, rotation_direction, selected_weapon, selected_bubble,
                     select_bubble_toggle, std::nullopt};
    if (player_bubble) s.charging.emplace(*player_bubble);
    return s;
}

void Player::restore(const PlayerSnapshot& s) {
    y = s.y;
    is_moving = s.is_moving;
    score = s.score;
    angle = s.angle;
    rotation_direction = s.rotation_direction;
    selected_weapon = s.selected_weapon;
    selected_bubble = s.selected_bubble;
    select_bubble_toggle = s.select_bubble_toggle;
    // An existing charging bubble is assigned into, so its object is kept. Otherwise a new one is
    // made from the snapshot's copy.
    if (!s.charging)
        player_bubble.reset();
    else if (player_bubble)
        *player_bubble = *s.charging;
    else
        player_bubble = std::make_unique<Bubble>(*s.charging);
}
