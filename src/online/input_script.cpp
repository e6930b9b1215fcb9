/*
 * Reads and writes the run-length text form of a scripted player's inputs, and answers which input
 * holds at a frame. Each parsed line becomes one run. starts_ holds each run's first frame in
 * ascending order and values_ its input. end_ is the frame after the last run.
 */
#include "online/input_script.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/files.h"

namespace online {

namespace {

// At most seven digits and nothing else, so stoull cannot overflow or take signs or spaces; the
// max check then applies.
bool whole(const std::string& s, std::uint64_t max, std::uint64_t& v) {
    if (s.empty() || s.size() > 7 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stoull(s);
    return v <= max;
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& name) {
    auto refuse = [&](std::size_t line, const std::string& why) {
        throw std::runtime_error("cannot read inputs " + name + ": line " + std::to_string(line) + ": " + why);
    };
    if (text.size() > kMaxScriptBytes) refuse(0, "larger than 1 MiB");
    InputScript s;
    std::size_t line_no = 0, from = 0;
    bool header = false;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        ++line_no;
        // Strips a trailing CR so files with CRLF line endings read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Blank and comment lines before the header are skipped too; the first other line must
        // match the header exactly.
        if (!header) {
            if (line != "fizzmoor-inputs 1") refuse(line_no, "not a Fizzmoor inputs file (it starts \"fizzmoor-inputs 1\")");
            header = true;
            continue;
        }
        std::istringstream fields(line);
        std::string f[5];
        int n = 0;
        while (n < 5 && fields >> f[n]) ++n;
        if (n != 4) refuse(line_no, "a line holds four numbers: COUNT ACTIONS PADS KEYS");
        std::uint64_t count = 0, actions = 0, pads = 0, keys = 0;
        if (!whole(f[0], 1'000'000, count) || count == 0) refuse(line_no, "COUNT must be from 1 to 1000000");
        if (!whole(f[1], 255, actions) || !whole(f[2], 255, pads) || !whole(f[3], 255, keys))
            refuse(line_no, "a value is not a number from 0 to 255");
        const SideInput v{static_cast<std::uint8_t>(actions), static_cast<std::uint8_t>(pads),
                          static_cast<std::uint8_t>(keys)};
        if (!well_formed(v)) refuse(line_no, "a value holds bits the game never sets");
        if (s.end_ + count > kMaxScriptFrames) refuse(line_no, "more than 10000000 frames");
        s.starts_.push_back(s.end_);
        s.values_.push_back(v);
        s.end_ += count;
    }
    if (!header) refuse(line_no, "empty");
    return s;
}

InputScript InputScript::read(const std::string& path) {
    platform::FileBytes bytes;
    try {
        // The size limit is passed to the reader as well; its load errors are reworded in the same
        // form as parse errors.
        bytes = platform::read_asset_file(path, kMaxScriptBytes);
    } catch (const platform::LoadError& e) {
        throw std::runtime_error("cannot read inputs " + path + ": " + e.reason());
    }
    return parse(std::string(bytes.begin(), bytes.end()), path);
}

std::string InputScript::text(const std::vector<SideInput>& frames) {
    std::string out = "fizzmoor-inputs 1\n";
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t n = 0;
        const SideInput v = frames[i];
        while (i < frames.size() && frames[i] == v && n < 1'000'000) ++i, ++n;
        out += std::to_string(n) + " " + std::to_string(v.actions) + " " + std::to_string(v.pads) + " " +
               std::to_string(v.keys) + "\n";
    }
    return out;
}

SideInput InputScript::at(std::uint32_t frame) const {
    if (frame >= end_ || starts_.empty()) return {};
    // The first run starting after the frame, less one, holds it. With starts {0, 5}, frame 7
    // gives index 2, so run 1. starts_[0] is always 0, so the index never drops below zero.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), std::uint64_t{frame});
    return values_[static_cast<std::size_t>(it - starts_.begin()) - 1];
}

}  // namespace online
