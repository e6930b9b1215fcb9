#pragma once
// A duellist: a gun at one side of the arena and the six keys that work it.

#include <array>
#include <memory>

#include "consts.h"
#include "models/bubbles.h"
#include "models/weapons.h"
#include "platform/image.h"

class Fizzmoor;

class Player {
public:
    Player(Fizzmoor& gamestate, Direction dir, double x, bool is_player_one = true, double start_angle = 0);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Movement and tilt for the elapsed time.
    void update(double dt);
    // Reads the fire and element keys, then draws the gun and the charging
    // bubble over it.
    void draw(platform::Image& screen);
    void move(double dt);
    void rotate(double dt);
    void shoot();

    Weapon& active_weapon() const;
    void change_weapon(Direction change_direction);
    Weapon& next_weapon() const;
    Weapon& prev_weapon() const;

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
