#pragma once
// Rollback: one match played on two computers as if both players sat at one.
//
// Each computer plays every frame at once with its own player's input (taken
// `delay` frames ahead, so it is usually there on the other side in time) and
// a prediction of the other player's: their last input held, their one-frame
// presses not repeated. When the other side's real input arrives and differs,
// the session goes back to the state saved before the first wrong frame and
// plays the frames up to the present again, silently: a sound or rumble is
// played once, for the frame where it first happened; one that a re-run no
// longer makes is undone where it can be (a looping sound is stopped), and
// one that first appears in a re-run is played then.
//
// It predicts at most kMaxPrediction frames; beyond that it waits for the
// other side rather than drift, and says it is waiting. It keeps the two
// computers' frames in step: the side that runs ahead sits out a frame now
// and then. Both sides exchange a checksum of the state after every
// kCheckInterval-th frame once both hold that frame's inputs; a mismatch stops
// the match on both sides and keeps what is needed to reproduce it.
//
// The session knows the game only as RollbackGame (save, load, one step,
// checksum) and the other computer only as a Link, so the tests run it on a
// small made-up game over a lossy link in memory as well as on Fizzmoor over
// ENet.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/frame_input.h"
#include "models/events.h"
#include "online/link.h"

namespace online {

// The fixed step of online play: exactly this double, on both sides.
constexpr double kStep = 1.0 / 60;
constexpr int kDefaultDelay = 2;
constexpr int kMaxDelay = 4;
constexpr std::uint32_t kMaxPrediction = 8;
// The states kept: enough for the longest re-run and the frames being confirmed.
constexpr std::size_t kSlots = 16;
// Frames between checksums (the frames 0, 20, 40 ...).
constexpr std::uint32_t kCheckInterval = 20;
// Silence from the other side: "waiting" after this many milliseconds, the
// match given up after that many.
constexpr std::uint64_t kWaitingAfterMs = 500;
constexpr std::uint64_t kGiveUpAfterMs = 3000;

// The game as the session drives it.
class RollbackGame {
public:
    virtual ~RollbackGame() = default;
    // The present state into slot `slot` (0 to kSlots - 1), and back.
    virtual void save(std::size_t slot) = 0;
    virtual void load(std::size_t slot) = 0;
    // One fixed step for the frame's whole input; its events are appended.
    virtual void advance(const input::FrameInput& in, Events& events) = 0;
    // A saved state's checksum and byte form.
    virtual std::uint64_t checksum(std::size_t slot) const = 0;
    virtual std::vector<std::uint8_t> bytes(std::size_t slot) const = 0;
    // True when a saved state has left the online match (both sides agreed to
    // leave it): the session ends after that frame.
    virtual bool over(std::size_t slot) const = 0;
};

// Told of each frame once both sides' inputs for it are known and it has
// been played with them (in order, each frame once): what a replay records.
class ConfirmedFrames {
public:
    virtual ~ConfirmedFrames() = default;
    // `before` and `after` are the slots holding the states around the
    // frame, valid during the call.
    virtual void confirmed(std::uint32_t frame, const input::FrameInput& in, const std::vector<Event>& events,
                           std::size_t before, std::size_t after) = 0;
};

struct Settings {
    int side = 0;  // 0: the host (player one); 1: the joiner (player two)
    int delay = kDefaultDelay;
};

enum class Phase {
    Running,
    Finished,  // the match was left by agreement, and both sides know it
    Failed,    // see Status::failure
};

enum class Failure {
    None,
    Silent,        // nothing heard for kGiveUpAfterMs
    OtherLeft,     // the other side closed its game or left
    Desync,        // the two states differ
    OtherDesync,   // the other side found the two states differ
};

// How the link looks, for the corner mark: good, fair or poor.
enum class Quality { Good, Fair, Poor };
Quality quality_of(int round_trip_ms, double loss, std::uint32_t recent_rollback_frames);

struct Status {
    Phase phase = Phase::Running;
    Failure failure = Failure::None;
    // One line for the player when the match failed, without the program's
    // name: "nothing heard from the other player for 3 seconds".
    std::string message;
    // Waiting for the other side: silent for half a second, or out of
    // prediction for a few frames running.
    bool waiting = false;
    std::uint32_t frame = 0;      // the next frame to play
    std::uint32_t confirmed = 0;  // frames played with both sides' inputs
    int round_trip_ms = 0;
    Quality quality = Quality::Good;
};

// What the session counts, for the tests and the benchmarks.
struct Stats {
    std::uint64_t frames = 0;          // frames played (not counting re-runs)
    std::uint64_t rollbacks = 0;       // times the session went back
    std::uint64_t rerun_frames = 0;    // frames played again
    // rollback_lengths[n]: rollbacks of n frames (n from 1 to kMaxPrediction + 1).
    std::array<std::uint64_t, kMaxPrediction + 2> rollback_lengths{};
    std::uint64_t prediction_stalls = 0;  // frames not played: out of prediction
    std::uint64_t sync_waits = 0;         // frames not played: ahead of the other side
    std::uint64_t checks_matched = 0;
    // Messages refused by what the session knows of the match.
    std::uint64_t stale = 0;            // older than one already seen (replayed)
    std::uint64_t out_of_window = 0;    // frames that cannot be, or a gap
    std::uint64_t bad_check = 0;        // a checksum for a frame that is no checkpoint
    std::uint64_t messages = 0;         // messages taken
};

// What reproduces a desync: the last frame whose checksums agreed and the
// state after it (its byte form), and the first that did not.
struct DesyncInfo {
    bool has_match = false;
    std::uint32_t matched_frame = 0;
    std::vector<std::uint8_t> matched_state;
    std::uint32_t frame = 0;
    std::uint64_t ours = 0;
    std::uint64_t theirs = 0;
};

class Session {
public:
    // The game is in the match's start state, the same on both sides.
    Session(RollbackGame& game, Link& link, Settings settings, ConfirmedFrames* confirmed = nullptr);

    // One real frame (1/60 s): takes what arrived, goes back and plays again
    // from the first wrong frame, plays at most one new frame, and sends.
    // `local` gives this side's input for a frame (asked at most once per
    // frame, in order, only when a new frame is played); `now_ms` is a
    // steady clock. The events to be heard now are appended to `out`.
    void tick(std::uint64_t now_ms, const std::function<SideInput(std::uint32_t)>& local, Events& out);

    const Status& status() const { return status_; }
    const Stats& stats() const { return stats_; }
    const DesyncInfo& desync() const { return desync_; }
    const Settings& settings() const { return settings_; }
    // Frames both sides' inputs are known for: frames 0 to confirmed - 1.
    std::uint32_t confirmed() const { return confirmed_; }
    // The slot holding the state before `frame` (for frames from a few
    // before the present to the present).
    static std::size_t slot_before(std::uint32_t frame) { return frame % kSlots; }

private:
    SideInput local_input(std::uint32_t frame) const;
    SideInput remote_input(std::uint32_t frame) const;
    SideInput predicted() const;
    void take(const InputMessage& m, std::uint64_t now_ms);
    void play(std::uint32_t frame, bool again, Events& out);
    void confirm_frames();
    void check(std::uint32_t frame, std::uint64_t sum, const std::vector<std::uint8_t>& state);
    void compare(std::uint32_t frame);
    void fail(Failure f, const std::string& message);
    bool sync_says_wait();
    void send();

    RollbackGame& game_;
    Link& link_;
    Settings settings_;
    ConfirmedFrames* observer_;
    Status status_;
    Stats stats_;
    DesyncInfo desync_;

    std::uint32_t frame_ = 0;  // the next frame to play
    // This side's inputs for frames local_base_ to local_end() - 1.
    std::uint32_t local_base_ = 0;
    std::vector<SideInput> local_;
    std::uint32_t local_end() const { return local_base_ + static_cast<std::uint32_t>(local_.size()); }
    // The other side's inputs for frames remote_base_ to remote_count_ - 1,
    // all received; frames from remote_count_ on are predicted.
    std::uint32_t remote_base_ = 0;
    std::vector<SideInput> remote_;
    std::uint32_t remote_count_ = 0;
    SideInput remote_last_{};
    // The other side holds this side's inputs for frames 0 to acked_ - 1.
    std::uint32_t acked_ = 0;
    // Frames handed to the observer and checked: 0 to confirmed_ - 1.
    std::uint32_t confirmed_ = 0;
    // The first frame played with a prediction that proved wrong.
    std::uint32_t first_wrong_ = UINT32_MAX;
    // Per frame, by frame % kSlots: the other side's input it was played
    // with, and the events of its latest play (those the player has heard).
    std::array<SideInput, kSlots> used_{};
    std::array<std::vector<Event>, kSlots> heard_;
    Events scratch_;
    // Sounds looping now, as the events played so far left them.
    std::vector<SoundId> looping_;

    // Checksums of this side not yet compared, with the state's bytes;
    // the other side's not yet compared.
    struct Check {
        std::uint32_t sum = 0;
        std::vector<std::uint8_t> state;
    };
    std::map<std::uint32_t, Check> ours_;
    std::map<std::uint32_t, std::uint32_t> theirs_;
    // The latest checksum of this side goes out in a few messages in a row,
    // compared or not: the other side may still be waiting for it.
    std::uint32_t last_check_sent_ = 0;
    std::uint32_t last_check_sum_ = 0;
    bool has_check_to_send_ = false;
    int check_repeats_ = 0;

    // Time sync: this side's view of how far ahead it runs, averaged, and
    // the other side's view as it reported it.
    double advantage_ = 0;
    double their_advantage_ = 0;
    int since_sync_wait_ = 0;
    std::uint32_t highest_remote_frame_ = 0;
    bool heard_any_ = false;

    std::uint64_t start_ms_ = 0;
    std::uint64_t last_heard_ms_ = 0;
    bool started_ = false;
    int stalled_ticks_ = 0;
    // The end: the last frame of the match, once confirmed.
    bool ending_ = false;
    std::uint32_t end_frame_ = 0;
    // Recent rollback frames, for the quality mark.
    std::uint32_t recent_rerun_ = 0;
    int recent_ticks_ = 0;
    std::uint32_t recent_rerun_window_ = 0;
};

}  // namespace online
