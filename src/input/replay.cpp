/*
 * Turns a Replay into its file bytes and back, and reads and writes replay files. encode writes,
 * least significant byte first, the magic, the format, a length-prefixed game version, the four
 * choices, the seed, a length-prefixed start state, a frame count, the frames, the end checksum
 * and, last, a CRC-32 of everything before it. Each frame's input is written only when it differs
 * from the frame before, and its dt as a code. decode checks the magic, size, format and CRC
 * before reading any field, then reads the rest through In and refuses with the reader's reason.
 */
#include "input/replay.h"

#include <array>
#include <cmath>
#include <cstring>

#include "bytes.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace input {

namespace {

// The bytes every replay begins with; decode compares them before anything else.
constexpr char kMagic[8] = {'F', 'Z', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Longer game versions are cut to this on encode and refused on decode, so the count always fits
// its one byte.
constexpr std::size_t kMaxVersionBytes = 32;
// Stored as dt code 0; dt_code compares exactly, so only this very double gets that code.
constexpr double kFixedStep = 1.0 / 60;
// The largest duration in milliseconds; its code, kMaxDtMs + 1, is the largest decode accepts and
// still fits 32 bits.
constexpr std::uint64_t kMaxDtMs = 0xFFFFFFFEull;

// A frame's tag byte: bit 0 says a new input value follows (otherwise the
// frame repeats the last one); bits 1 to 7 hold the dt code when it is below
// 127, and 127 says the code follows as a varint. Code 0 is the fixed step
// 1/60 s, code k + 1 is k milliseconds.
constexpr unsigned kInlineCodes = 127;

// Example: dt 0.016 gives ms 16, whole 16, and 16 / 1000 equals 0.016, so the code is 17. dt
// 0.0165 rounds to 16 or 17, and neither over 1000 equals 0.0165, so it throws. NaN fails the
// range test, since every comparison with it is false.
std::uint64_t dt_code(double dt) {
    if (dt == kFixedStep) return 0;
    const double ms = dt * 1000;
    if (!(ms >= 0 && ms <= static_cast<double>(kMaxDtMs))) throw std::invalid_argument("a frame's duration is out of range");
    const auto whole = static_cast<std::uint64_t>(std::llround(ms));
    // Keeps the code only if dt_of gives back exactly this double, so a stored duration never
    // changes on reading.
    if (static_cast<double>(whole) / 1000.0 != dt) throw std::invalid_argument("a frame's duration is not whole milliseconds");
    return whole + 1;
}

// Inverse of dt_code: code 0 is the fixed step, code 17 is 0.016 s.
double dt_of(std::uint64_t code) { return code == 0 ? kFixedStep : static_cast<double>(code - 1) / 1000.0; }

class Out {
public:
    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) { u8(v & 0xFF), u8(v >> 8 & 0xFF); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i) & 0xFF);
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(v >> (8 * i) & 0xFF));
    }
    // Seven bits a byte, low bits first, the high bit set on every byte but the last: 300 becomes
    // 0xAC then 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<unsigned>(v & 0x7F) | 0x80);
            v >>= 7;
        }
        u8(static_cast<unsigned>(v));
    }
    void input(const FrameInput& in) {
        std::uint8_t b[kFrameInputBytes];
        pack(in, b);
        bytes.insert(bytes.end(), b, b + kFrameInputBytes);
    }
    std::vector<std::uint8_t> bytes;
};

// The reading side of Out, on ByteReader's bounded reads.
class In : public ByteReader {
public:
    using ByteReader::ByteReader;
    // Reads Out's varint; after ten bytes (shifts 0 to 63) with the high bit still set it fails. A
    // failed byte read returns 0 at once.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned b = u8();
            if (!ok()) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number runs on too long");
        return 0;
    }
    // A null take leaves the default input; bytes that unpack refuses fail the reader.
    FrameInput input() {
        FrameInput in;
        const std::uint8_t* b = take(kFrameInputBytes);
        if (b && !unpack(b, in)) fail("a frame's input holds bits the game never sets");
        return in;
    }
};

// Space through tilde only; an empty string passes.
bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

}  // namespace

// The CRC-32 that closes every file, from a table built once on first call; the register starts
// and ends inverted, so zero bytes give 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Asks dt_code itself, so this answer and encode can never disagree.
bool storable_dt(double dt) {
    try {
        dt_code(dt);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// The start state is checked first; a bad frame throws midway and the partial bytes are dropped
// with Out.
std::vector<std::uint8_t> encode(const Replay& r) {
    if (r.start_state.size() > kMaxReplayStateBytes) throw std::invalid_argument("the start state is too large");
    Out o;
    o.bytes.insert(o.bytes.end(), std::begin(kMagic), std::end(kMagic));
    o.u16(kReplayFormat);
    const std::string version = r.game_version.substr(0, kMaxVersionBytes);
    o.u8(static_cast<unsigned>(version.size()));
    o.bytes.insert(o.bytes.end(), version.begin(), version.end());
    o.u8(static_cast<unsigned>(r.p1_gun));
    o.u8(static_cast<unsigned>(r.p2_gun));
    o.u8(static_cast<unsigned>(r.arena));
    o.u8(static_cast<unsigned>(r.computer_level));
    o.u64(r.seed);
    o.u32(static_cast<std::uint32_t>(r.start_state.size()));
    o.bytes.insert(o.bytes.end(), r.start_state.begin(), r.start_state.end());
    o.u32(static_cast<std::uint32_t>(r.frames.size()));
    // Frame 0 is always marked changed, so this default never reaches the file.
    FrameInput last;
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const ReplayFrame& f = r.frames[i];
        if (!well_formed(f.in)) throw std::invalid_argument("a frame's input holds bits the game never sets");
        const bool changed = i == 0 || !(f.in == last);
        const std::uint64_t code = dt_code(f.dt);
        // Codes 0 to 126 fit the tag; larger ones put 127 there and follow as a varint. Example:
        // dt 0.016 is code 17, tag 34 or 35; dt 0.5 is code 501, tag 254 or 255, then varint 501.
        const unsigned inline_code = code < kInlineCodes ? static_cast<unsigned>(code) : kInlineCodes;
        o.u8((inline_code << 1) | (changed ? 1u : 0u));
        if (inline_code == kInlineCodes) o.varint(code);
        if (changed) o.input(f.in);
        last = f.in;
    }
    o.u64(r.end_checksum);
    // The CRC covers everything from the magic through the end checksum.
    o.u32(crc32(o.bytes.data(), o.bytes.size()));
    return std::move(o.bytes);
}

bool decode(const std::uint8_t* data, std::size_t size, Replay& r, std::string& reason) {
    auto refuse = [&](const std::string& why) {
        reason = why;
        return false;
    };
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return refuse("not a Fizzmoor replay");
    if (size > kMaxReplayBytes) return refuse("larger than a replay may be");
    // The format version first, so a newer file is named as such rather
    // than as damaged.
    In head(data + sizeof kMagic, size - sizeof kMagic);
    const unsigned format = head.u16();
    if (!head.ok()) return refuse("cut short");
    if (format != kReplayFormat)
        return refuse("replay format " + std::to_string(format) + ", and this game reads format " +
                      std::to_string(kReplayFormat));
    // The format read proved the magic and two bytes are there; the CRC needs four more.
    if (size < sizeof kMagic + 4) return refuse("cut short");
    std::uint32_t stored_crc = 0;
    for (int i = 0; i < 4; ++i) stored_crc |= static_cast<std::uint32_t>(data[size - 4 + static_cast<std::size_t>(i)]) << (8 * i);
    if (crc32(data, size - 4) != stored_crc) return refuse("damaged (its checksum does not match)");

    // The body reader stops before the CRC, so those bytes are never read as fields and left() of
    // 0 means the true end.
    In in(data + sizeof kMagic + 2, size - sizeof kMagic - 2 - 4);
    const unsigned version_bytes = in.u8();
    if (version_bytes > kMaxVersionBytes) in.fail("the game version is too long");
    const std::uint8_t* version = in.take(version_bytes);
    r.game_version = version ? std::string(reinterpret_cast<const char*>(version), version_bytes) : "";
    if (in.ok() && !printable(r.game_version)) in.fail("the game version is not plain text");
    r.p1_gun = static_cast<int>(in.u8());
    r.p2_gun = static_cast<int>(in.u8());
    r.arena = static_cast<int>(in.u8());
    r.computer_level = static_cast<int>(in.u8());
    // u8 never gives a negative, so only the upper bounds need checking.
    if (in.ok() && (r.p1_gun > 3 || r.p2_gun > 3)) in.fail("no such gun");
    if (in.ok() && r.arena > 2) in.fail("no such arena");
    if (in.ok() && r.computer_level > 3) in.fail("no such computer level");
    r.seed = in.u64();
    const std::uint32_t state_bytes = in.u32();
    if (in.ok() && state_bytes > kMaxReplayStateBytes) in.fail("the start state is too large");
    const std::uint8_t* state = in.take(state_bytes);
    // A failed take gives null, and the range from null to null leaves the state empty.
    r.start_state.assign(state, state ? state + state_bytes : state);
    const std::uint32_t frames = in.u32();
    // Every frame takes at least its tag byte, and the checksum follows.
    if (in.ok() && frames > in.left()) in.fail("more frames than bytes");
    r.frames.clear();
    if (in.ok()) r.frames.reserve(frames);
    FrameInput last;
    for (std::uint32_t i = 0; in.ok() && i < frames; ++i) {
        const unsigned tag = in.u8();
        const bool changed = tag & 1;
        std::uint64_t code = tag >> 1;
        if (code == kInlineCodes) {
            code = in.varint();
            // A varint code below 127 would have fit the tag, so each duration has only one
            // encoding.
            if (in.ok() && (code < kInlineCodes || code > kMaxDtMs + 1)) in.fail("a frame's duration is out of range");
        }
        // encode always writes frame 0's input; without it every frame would repeat the default.
        if (i == 0 && !changed && in.ok()) in.fail("the first frame has no input");
        if (changed) last = in.input();
        r.frames.push_back({last, dt_of(code)});
    }
    r.end_checksum = in.u64();
    // Trailing bytes are refused, so a valid file has exactly one reading.
    if (in.ok() && in.left() != 0) in.fail("bytes after the end");
    if (!in.ok()) return refuse(in.reason());
    return true;
}

// Platform load errors and decode's reasons both become a ReplayError naming the path.
Replay read_replay(const std::string& path) {
    platform::FileBytes bytes;
    try {
        bytes = platform::read_asset_file(path, kMaxReplayBytes);
    } catch (const platform::LoadError& e) {
        throw ReplayError(path, e.reason());
    }
    Replay r;
    std::string reason;
    if (!decode(bytes.data(), bytes.size(), r, reason)) throw ReplayError(path, reason);
    return r;
}

void write_replay(const std::string& path, const Replay& replay) {
    const std::vector<std::uint8_t> bytes = encode(replay);
    // A non-empty string is the failure's reason.
    const std::string failed = platform::write_file_atomically(path, std::string(bytes.begin(), bytes.end()));
    if (!failed.empty()) throw std::runtime_error(failed);
}

}  // namespace input
