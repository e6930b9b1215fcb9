#pragma once
// The computer opponent: a player that presses the same six actions a
// person presses, from what a person can see on the screen.

#include <cstdint>
#include <vector>

#include "input/frame_input.h"

namespace computer {

// The arena as the computer reckons with it: the same measures the game
// plays by (the bridge to the game checks them against the game's own).
namespace arena {
constexpr double kWidth = 1280;
constexpr double kHeight = 720;
// A shot starts this far in from its shooter's side, and this far below the
// gun's centre.
constexpr double kSpawnX = 60;
constexpr double kSpawnBelow = 20;
// The gun's centre stays within 0 to this; its tilt within -45 to 45.
constexpr double kLowestGun = 680;
constexpr double kMaxTilt = 45;
// Bubbles meeting head-on whose momenta differ by less than this both pop.
constexpr double kPopBand = 5;
}  // namespace arena

// 1 easy, 2 normal, 3 hard (as the game's computer_level).
enum class Level : int { Easy = 1, Normal = 2, Hard = 3 };

// What a player sees of the arena in a frame: the bubbles in flight (their
// place, size and speed, which the eye reads from their motion), both guns,
// and the scores. Never the other player's input.
struct View {
    struct Bubble {
        double x = 0, y = 0;
        double vx = 0, vy = 0;
        double radius = 1;
        int element = 0;  // 0 water, 1 grass, 2 fire
    };
    struct Gun {
        double y = 0;            // the gun's centre, window pixels (0 to 680)
        double angle = 0;        // degrees, positive aims lower
        int speed = 300;         // its shots' speed and its moving speed, pixels a second
        int turn_speed = 80;     // degrees a second
        double charging = 0;     // the radius of the bubble it is charging, 0 when none
        int element = 0;         // the element its next bubble takes
        int points = 0;          // this round
        int rounds = 0;          // rounds won in this match
    };
    bool in_play = false;  // the match screen is up and play moves
    std::vector<Bubble> bubbles;
    Gun own;
    Gun other;
};

class Opponent {
public:
    // `side`: 0 plays player one (left, firing right), 1 player two (right,
    // firing left). Every random choice comes from `seed`.
    Opponent(Level level, std::uint64_t seed, int side);
    ~Opponent();
    Opponent(Opponent&&) noexcept;
    Opponent& operator=(Opponent&&) noexcept;

    // Once a frame: what the computer's player holds in this frame, having
    // seen `view` (the arena as it stands before the frame's step).
    input::Actions decide(const View& view);

    Level level() const;
    int side() const;

private:
    struct Mind;
    Mind* mind_;
};

}  // namespace computer
