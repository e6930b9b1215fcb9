/*
 * Builds replays from the running game. replay_from snapshots the game version, both players'
 * selected guns, the arena and the serialized save state. SessionRecorder takes that snapshot when
 * it is constructed, appends every frame it is given, and finish stamps the end checksum.
 * MatchKeeper needs before_frame and after_frame around each step: before_frame refreshes a
 * pending snapshot while the selection screen is up, and after_frame starts recording on a
 * match-start event, appends frames, and writes the replay when the match ends.
 */
#include "recording.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "input/replay_store.h"
#include "screens/game_screen.h"

const char* const kGameVersion = FIZZMOOR_VERSION;

std::string replay_result_line(const Fizzmoor& game, std::size_t frames) {
    // The round tallies live on the match screen, so the screen under GAME_SCREEN is read as a
    // GameScreen.
    const auto& match = static_cast<const GameScreen&>(game.screen(GAME_SCREEN));
    char line[160];
    // snprintf cuts the line at 159 characters if the numbers run long, and the checksum is
    // zero-padded to 16 hex digits.
    std::snprintf(line, sizeof line, "replay: %zu frames, rounds %d-%d, points %d-%d, checksum %016" PRIx64, frames,
                  match.match_scores[0], match.match_scores[1], game.player1.score, game.player2.score,
                  game.checksum());
    return line;
}

input::Replay replay_from(const Fizzmoor& game) {
    input::Replay r;
    r.game_version = kGameVersion;
    r.p1_gun = game.player1.selected_weapon;
    r.p2_gun = game.player2.selected_weapon;
    r.arena = current_arena;
    serialize(game.save(), r.start_state);
    return r;
}

SessionRecorder::SessionRecorder(const Fizzmoor& game) : replay_(replay_from(game)) {}

void SessionRecorder::frame(const input::FrameInput& in, double dt) { replay_.frames.push_back({in, dt}); }

input::Replay SessionRecorder::finish(const Fizzmoor& game) {
    replay_.end_checksum = game.checksum();
    return replay_;
}

MatchKeeper::MatchKeeper(std::string folder, std::string why_not)
    : folder_(std::move(folder)), why_not_(std::move(why_not)) {}

void MatchKeeper::before_frame(const Fizzmoor& game, const input::FrameInput& in, double dt) {
    frame_ = {in, dt};
    if (!recording_ && game.current_screen_id() == GAME_SELECTION_SCREEN) {
        // This snapshot is refreshed every frame on the selection screen, so it holds the state
        // just before the frame that may start the match.
        pending_ = replay_from(game);
        pending_.computer_level = computer_level_;
        pending_.seed = seed_;
    }
}

std::optional<std::string> MatchKeeper::after_frame(const Fizzmoor& game, const Events& events) {
    const auto [starts, ends] = match_edges(events.list());
    if (!recording_ && starts) {
        recording_ = true;
        replay_ = std::move(pending_);
        replay_.frames.clear();
    }
    if (!recording_) return std::nullopt;
    // This is the frame saved by before_frame, so the starting frame itself is the first one
    // recorded.
    replay_.frames.push_back(frame_);
    if (!ends) return std::nullopt;
    recording_ = false;
    replay_.end_checksum = game.checksum();
    std::string failed;
    if (folder_.empty()) {
        // Said once: every later match would fail the same way.
        if (told_) return std::nullopt;
        told_ = true;
        failed = why_not_;
    } else {
        try {
            // keep_replay's return value is kept for last_kept; a throw turns into the note
            // returned below.
            last_kept_ = input::keep_replay(folder_, replay_);
            return std::nullopt;
        } catch (const std::exception& e) {
            failed = e.what();
        }
    }
    return "fizzmoor: could not keep the match's replay: " + failed;
}
