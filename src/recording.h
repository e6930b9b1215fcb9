#pragma once
// Recording play as replays while the game runs: a whole session (the
// command line's --record), and every finished match, kept in the replay
// folder.

#include <optional>
#include <string>

#include "fizzmoor.h"
#include "input/replay.h"

// The version written into every replay.
extern const char* const kGameVersion;

// The line a replay check prints for the game's present state after
// `frames` frames: "replay: <frames> frames, rounds <p1>-<p2>, points
// <p1>-<p2>, checksum <16 hex digits>".
std::string replay_result_line(const Fizzmoor& game, std::size_t frames);

// A replay that starts from the game's present state.
input::Replay replay_from(const Fizzmoor& game);

// The whole session, from the state when it was made.
class SessionRecorder {
public:
    explicit SessionRecorder(const Fizzmoor& game);
    // One frame, as it is about to be played.
    void frame(const input::FrameInput& in, double dt);
    // The replay, ending with the game's present state.
    input::Replay finish(const Fizzmoor& game);

private:
    input::Replay replay_;
};

// Each match from the frame it starts (on the selection screen's way to the
// match) to the frame the game-over screen comes up, kept in `folder`.
class MatchKeeper {
public:
    // `folder` is where they go; "" when there is none, `why_not` saying why.
    MatchKeeper(std::string folder, std::string why_not = "");
    // Who plays player two in the matches to come: the computer's level (0
    // for a person) and its seed, which a match's replay keeps.
    void set_computer(int level, std::uint64_t seed) {
        computer_level_ = level;
        seed_ = seed;
    }
    // Before each frame: the frame about to be played.
    void before_frame(const Fizzmoor& game, const input::FrameInput& in, double dt);
    // After each frame's step, with its events. A finished match is written
    // now; returns a one-line note when that failed (the game plays on).
    std::optional<std::string> after_frame(const Fizzmoor& game, const Events& events);
    // Where the last match went ("" before the first).
    const std::string& last_kept() const { return last_kept_; }

private:
    std::string folder_;
    std::string why_not_;
    bool told_ = false;
    bool recording_ = false;
    input::Replay replay_;
    // The state before the frame about to be played, while on the selection
    // screen: where a match starting in that frame begins.
    input::Replay pending_;
    input::ReplayFrame frame_{};
    std::string last_kept_;
    int computer_level_ = 0;
    std::uint64_t seed_ = 0;
};
