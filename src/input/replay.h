#pragma once
// Replays: a recorded stretch of play as data. A replay holds its format
// version, the game version that made it, the guns and arena chosen, the
// whole state of play where it begins (in the state's own byte form, which
// the caller makes and checks), then each frame's input value and duration,
// and the checksum of the state after its last frame, so a replay that does
// not play as it was recorded is caught rather than shown.
//
// A replay file is input from strangers: every size is bounded before
// anything is made for it, every value is checked, and the whole file is
// covered by a CRC-32.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/frame_input.h"

namespace input {

// The version of the file format this game writes and reads.
constexpr std::uint16_t kReplayFormat = 1;
// The largest replay file read: about 150 hours of play at one byte a frame.
constexpr std::size_t kMaxReplayBytes = std::size_t{32} << 20;
// The largest start state: room for some hundred thousand bubbles.
constexpr std::size_t kMaxReplayStateBytes = std::size_t{8} << 20;

struct ReplayFrame {
    FrameInput in;
    // The frame's duration: whole milliseconds, or the fixed 1/60 s step.
    double dt = 0;
    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    std::string game_version;
    int p1_gun = 0;
    int p2_gun = 0;
    int arena = 0;
    // Player two: 0 for a person; a computer opponent's level, 1 to 3.
    int computer_level = 0;
    // The computer opponents' random seed.
    std::uint64_t seed = 0;
    std::vector<std::uint8_t> start_state;
    std::vector<ReplayFrame> frames;
    std::uint64_t end_checksum = 0;
};

class ReplayError : public std::runtime_error {
public:
    ReplayError(const std::string& path, const std::string& reason)
        : std::runtime_error("cannot read replay " + path + ": " + reason) {}
};

// True when dt can be stored: whole milliseconds (as the frame clock
// measures them, up to about 49 days) or exactly the fixed step 1/60 s.
bool storable_dt(double dt);

// The file's bytes. Throws std::invalid_argument for a frame whose dt cannot
// be stored or an input value the game never makes.
std::vector<std::uint8_t> encode(const Replay& replay);
// Reads the bytes; false with the reason when they are damaged, cut short,
// of another format version, or hold anything out of bounds.
bool decode(const std::uint8_t* data, std::size_t size, Replay& replay, std::string& reason);

// Reads a replay file: only a regular file, at most kMaxReplayBytes.
// Throws ReplayError.
Replay read_replay(const std::string& path);
// Writes a replay file atomically (a temporary file, then a rename), so a
// crash or a full disk never leaves half a replay. Throws std::runtime_error
// with the reason.
void write_replay(const std::string& path, const Replay& replay);

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

}  // namespace input
