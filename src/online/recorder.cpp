/*
 * Builds replays from confirmed frames. Every frame goes into the session replay. Frames from a
 * match's start event to its end event also form a match replay, which is kept in the folder when
 * the match ends.
 */
#include "online/recorder.h"

#include "input/replay_store.h"
#include "recording.h"

namespace online {

input::Replay replay_starting(const Snapshot& start) {
    input::Replay r;
    r.game_version = kGameVersion;
    r.p1_gun = start.players[0].selected_weapon;
    r.p2_gun = start.players[1].selected_weapon;
    r.arena = start.arena;
    serialize(start, r.start_state);
    return r;
}

Recorder::Recorder(const FizzmoorGame& game, const Snapshot& start, std::string folder, std::string why_not)
    : game_(game), folder_(std::move(folder)), why_not_(std::move(why_not)), session_(replay_starting(start)) {}

void Recorder::confirmed(std::uint32_t, const input::FrameInput& in, const std::vector<Event>& events,
                         std::size_t before, std::size_t after) {
    session_.frames.push_back({in, kStep});
    const auto [starts, ends] = match_edges(events);
    // The match replay starts from the state before the frame whose events start the match, and
    // that frame is its first.
    if (!recording_ && starts) {
        recording_ = true;
        match_ = replay_starting(game_.snapshot(before));
    }
    if (!recording_) return;
    match_.frames.push_back({in, kStep});
    if (!ends) return;
    recording_ = false;
    match_.end_checksum = game_.checksum(after);
    std::string failed;
    // With no folder, the reason is noted only for the first finished match; each failed keep sets
    // the note again.
    if (folder_.empty()) {
        if (told_) return;
        told_ = true;
        failed = why_not_;
    } else {
        try {
            kept_.push_back(input::keep_replay(folder_, match_));
            return;
        } catch (const std::exception& e) {
            failed = e.what();
        }
    }
    note_ = "could not keep the match's replay: " + failed;
}

input::Replay Recorder::session(std::size_t end_slot) const {
    // A copy, ending with the checksum of the given slot.
    input::Replay r = session_;
    r.end_checksum = game_.checksum(end_slot);
    return r;
}

std::vector<input::ReplayFrame> Recorder::frames_from(std::uint32_t from) const {
    if (from >= session_.frames.size()) return {};
    return {session_.frames.begin() + from, session_.frames.end()};
}

std::optional<std::string> Recorder::take_note() { return std::exchange(note_, std::nullopt); }

}  // namespace online
