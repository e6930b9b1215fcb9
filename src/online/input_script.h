#pragma once
// A scripted player for online play, for testing (--inputs FILE): this
// computer's input for each frame of the match, read from a small text file
// instead of the devices. Because the script gives the input of each frame
// (not of each moment), two scripted games play the very same match however
// the network delays them, and tests can know its end in advance.
//
// The file: a first line "fizzmoor-inputs 1", then lines of four whole
// numbers, "COUNT ACTIONS PADS KEYS": the next COUNT frames (1 to 1,000,000)
// hold these values (the bits of online::SideInput). Blank lines and lines
// starting with '#' are skipped. After the last line nothing is pressed.
// The file is at most 1 MiB and describes at most 10,000,000 frames; anything
// else is refused with the line and the reason.

#include <cstdint>
#include <string>
#include <vector>

#include "online/link.h"

namespace online {

constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
constexpr std::uint64_t kMaxScriptFrames = 10'000'000;

class InputScript {
public:
    // Throws std::runtime_error("cannot read inputs FILE: line N: why").
    static InputScript read(const std::string& path);
    // Reads the text itself; throws the same way, naming `name`.
    static InputScript parse(const std::string& text, const std::string& name);
    // Writes runs of values as the file's text.
    static std::string text(const std::vector<SideInput>& frames);
    SideInput at(std::uint32_t frame) const;
    std::uint64_t frames() const { return starts_.empty() ? 0 : end_; }

private:
    std::vector<std::uint64_t> starts_;
    std::vector<SideInput> values_;
    std::uint64_t end_ = 0;
};

}  // namespace online
