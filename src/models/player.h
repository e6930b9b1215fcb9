#pragma once
// A duellist: a gun at one side of the arena, worked by the six actions of
// its player's input.

#include <array>
#include <memory>
#include <optional>

#include "consts.h"
#include "input/frame_input.h"
#include "models/bubbles.h"
#include "models/events.h"
#include "models/weapons.h"
#include "platform/image.h"

class Fizzmoor;

// All of a player that play changes, as a value.
struct PlayerSnapshot {
    double y = 0;
    bool is_moving = false;
    int score = 0;
    double angle = 0;
    int rotation_direction = 1;
    int selected_weapon = 0;
    int selected_bubble = 0;
    bool select_bubble_toggle = false;
    std::optional<Bubble> charging;
};

class Player {
public:
    Player(Fizzmoor& gamestate, Direction dir, double x, bool is_player_one = true, double start_angle = 0);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Movement and tilt for the elapsed time.
    void update(double dt, input::Actions actions, Events& events);
    // The fire and element actions: may create, grow or release the
    // charging bubble, and step the element.
    void shoot(input::Actions actions, Events& events);
    // Draws the gun and the charging bubble over it.
    void draw(platform::Image& screen) const;
    void move(double dt, input::Actions actions, Events& events);
    void rotate(double dt, input::Actions actions);

    Weapon& active_weapon() const;
    void change_weapon(Direction change_direction);
    Weapon& next_weapon() const;
    Weapon& prev_weapon() const;

    // 0 for player one, 1 for player two.
    int index() const { return is_player_one ? 0 : 1; }

    PlayerSnapshot save() const;
    void restore(const PlayerSnapshot& snapshot);

    Fizzmoor& gamestate;
    std::unique_ptr<Bubble> player_bubble;
    Direction dir;
    double y;
    double x;
    bool is_player_one;
    bool is_moving = false;
    int score = 0;
    double angle;
    int rotation_direction = 1;
    std::array<std::unique_ptr<Weapon>, 4> weapons;
    int selected_weapon = 0;
    std::array<BubbleKind, 3> bubbles;
    int selected_bubble = 0;
    bool select_bubble_toggle = false;
};
