#pragma once
// The replays of an online match, made from the frames both sides have
// confirmed (never from a prediction), so both computers write the same
// replay: the whole session from its start state, and each finished match
// on its own, kept with the game's other replays.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/replay.h"
#include "online/fizzmoor_game.h"

namespace online {

// A replay starting from a state.
input::Replay replay_starting(const Snapshot& start);

class Recorder final : public ConfirmedFrames {
public:
    // `folder` keeps finished matches ("" when there is none, `why_not`
    // saying why); `start` is the session's first state.
    Recorder(const FizzmoorGame& game, const Snapshot& start, std::string folder, std::string why_not);
    void confirmed(std::uint32_t frame, const input::FrameInput& in, const std::vector<Event>& events,
                   std::size_t before, std::size_t after) override;
    // The session from its start to the last confirmed frame, which must
    // still be in the ring (`end_slot` holds the state after it).
    input::Replay session(std::size_t end_slot) const;
    // Frames from `from` on (frame numbers of the session).
    std::vector<input::ReplayFrame> frames_from(std::uint32_t from) const;
    // A line when keeping a match failed (said once).
    std::optional<std::string> take_note();
    // The matches kept, oldest first.
    const std::vector<std::string>& kept() const { return kept_; }

private:
    const FizzmoorGame& game_;
    std::string folder_;
    std::string why_not_;
    bool told_ = false;
    input::Replay session_;
    bool recording_ = false;
    input::Replay match_;
    std::vector<std::string> kept_;
    std::optional<std::string> note_;
};

}  // namespace online
