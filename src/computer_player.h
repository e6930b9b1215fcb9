#pragma once
// The computer at the controls: what it sees of the game (the view a person
// has of the screen) and the actions it presses, written into the frame's
// input like a keyboard's or a pad's. The frame loop calls it before each
// frame is recorded and stepped, so a replay holds the computer's presses
// as it holds a person's.

#include <array>
#include <cstdint>
#include <optional>

#include "computer/opponent.h"
#include "consts.h"
#include "input/frame_input.h"

class Fizzmoor;

// What player `side` (0 player one, 1 player two) sees of the game as it now
// stands: the bubbles in flight, both guns (place, tilt, the active gun's
// speeds, the bubble each is charging, the element each has ready), the
// points of the round and the rounds won. in_play only on the match screen.
computer::View view_of(const Fizzmoor& game, int side);

// The level the game's setting `computer_level` (1 to 3) names; anything
// else reads as normal.
computer::Level level_of(int computer_level);

// One computer player, or two, across the matches of a run.
class ComputerPlayers {
public:
    // Who the computer plays: a level for a side, or nobody (a person plays
    // it). Takes effect at the next match's start, or at once between matches.
    void set_level(int side, std::optional<computer::Level> level);
    std::optional<computer::Level> level(int side) const { return levels_[index(side)]; }
    // As the way of play asks: against the computer it plays player two at
    // `computer_level`; in the demo both players, at that level; otherwise
    // nobody.
    void set_mode(PlayMode mode, int computer_level);
    bool plays_any() const { return levels_[0] || levels_[1]; }

    // The seed of the next match (or of the match under way); each match
    // after it takes the next number. A replay stores it.
    void set_seed(std::uint64_t seed);
    std::uint64_t match_seed() const { return seed_; }

    // Once a frame, before the frame's step: the computer's sides' actions
    // go into `in`, read from the game as it stands. In a match it plays;
    // on every other screen it presses nothing (and a match that has ended
    // makes the next one start afresh from the next seed).
    void play(const Fizzmoor& game, input::FrameInput& in);

    // Forgets the match under way: the next frame of play starts one anew,
    // from match_seed().
    void reset();

private:
    static std::size_t index(int side) { return side == 0 ? 0 : 1; }
    std::array<std::optional<computer::Level>, 2> levels_{};
    std::array<std::optional<computer::Opponent>, 2> players_{};
    std::uint64_t seed_ = 1;
    bool in_match_ = false;
    computer::View view_;
};
