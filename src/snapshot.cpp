/*
 * Turns a game Snapshot into a flat byte form and back, and hashes that form. serialize writes a
 * format byte and then each field in a fixed order, with numbers little-endian and doubles by
 * their bits. deserialize reads the same fields in the same order through Reader, which checks
 * each value against its bounds and reads nothing more once one fails. checksum hashes the
 * serialized bytes with fnv1a, so snapshots with equal byte forms share a checksum.
 */
#include "snapshot.h"

#include <cmath>
#include <cstring>

#include "bytes.h"

namespace {

constexpr std::uint8_t kFormat = 1;
constexpr std::size_t kMaxWinnerBytes = 32;

// A double's bits and back (the browser build's library has no bit_cast).
std::uint64_t bits_of(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
double double_of(std::uint64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void u32(std::uint32_t v) {
        // Least significant byte first: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) u8(v >> (8 * i) & 0xFF);
    }
    // The cast keeps the two's complement bits, so -1 goes out as FF FF FF FF.
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v) {
        const std::uint64_t bits = bits_of(v);
        for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(bits >> (8 * i) & 0xFF));
    }
    // Sends the screen's position in kScreens rather than its id; an id that is not listed goes
    // out as 0xFF.
    void screen(ScreenId id) {
        for (std::size_t i = 0; i < kScreens.size(); ++i)
            if (kScreens[i] == id) return u8(static_cast<unsigned>(i));
        u8(0xFF);
    }
    // The field order here must match Reader::bubble and the size counted in kBubbleBytes.
    void bubble(const Bubble& b) {
        u8(static_cast<unsigned>(b.element()));
        f64(b.pos.x);
        f64(b.pos.y);
        f64(b.vel.x);
        f64(b.vel.y);
        f64(b.radius);
        u8(static_cast<unsigned>(b.currentSprite));
        f64(b.sprite_dt);
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads the byte form, failing at the first byte past the end or the first
// value out of its bounds; once failed it reads nothing more.
class Reader : public ByteReader {
public:
    using ByteReader::ByteReader;

    double f64() { return double_of(u64()); }
    // A whole number from lo to hi.
    int ranged(int lo, int hi, const char* what) {
        // The four bytes are read as a signed value, so FF FF FF FF is -1 and can pass a range
        // such as -1 to 1.
        const auto v = static_cast<std::int32_t>(u32());
        if (ok() && (v < lo || v > hi)) fail(std::string(what) + " out of range");
        return v;
    }
    int small(unsigned hi, const char* what) {
        const unsigned v = u8();
        if (ok() && v > hi) fail(std::string(what) + " out of range");
        return static_cast<int>(v);
    }
    bool flag(const char* what) { return small(1, what) != 0; }
    double finite(double lo, double hi, const char* what) {
        const double v = f64();
        // The test is negated so that NaN, which fails every comparison, is refused too;
        // infinities fall outside any finite bound.
        if (ok() && !(v >= lo && v <= hi)) fail(std::string(what) + " out of range");
        return v;
    }
    ScreenId screen(const char* what) {
        const int i = small(static_cast<unsigned>(kScreens.size() - 1), what);
        return kScreens[static_cast<std::size_t>(i)];
    }
    Bubble bubble() {
        const auto element = static_cast<BubbleElement>(small(2, "a bubble's element"));
        constexpr double kFar = 1e300;
        const double x = finite(-kFar, kFar, "a bubble's place");
        const double y = finite(-kFar, kFar, "a bubble's place");
        const double vx = finite(-kFar, kFar, "a bubble's speed");
        const double vy = finite(-kFar, kFar, "a bubble's speed");
        Bubble b(element, x, y, vx, vy);
        b.radius = finite(1, kFar, "a bubble's radius");
        b.currentSprite = small(kBubbleFrames - 1, "a bubble's animation frame");
        b.sprite_dt = finite(0, kFar, "a bubble's animation time");
        return b;
    }
};

// Each bubble's bytes: the element, five numbers, the frame, the timer.
constexpr std::size_t kBubbleBytes = 1 + 5 * 8 + 1 + 8;

}  // namespace

void serialize(const Snapshot& s, std::vector<std::uint8_t>& out) {
    Writer w(out);
    w.u8(kFormat);
    w.screen(s.screen);
    for (const PlayerSnapshot& p : s.players) {
        w.f64(p.y);
        w.u8(p.is_moving);
        w.i32(p.score);
        w.f64(p.angle);
        w.i32(p.rotation_direction);
        w.i32(p.selected_weapon);
        w.i32(p.selected_bubble);
        w.u8(p.select_bubble_toggle);
        w.u8(p.charging.has_value());
        if (p.charging) w.bubble(*p.charging);
    }
    w.u32(static_cast<std::uint32_t>(s.bubbles.size()));
    for (const Bubble& b : s.bubbles) w.bubble(b);
    w.i32(s.match_scores[0]);
    w.i32(s.match_scores[1]);
    w.screen(s.next_screen);
    w.u8(s.home_playing);
    w.u8(static_cast<unsigned>(s.home_highlighted));
    w.u8(s.home_button_held);
    w.u8(s.selection_playing);
    w.u8(s.pause_playing);
    w.u8(s.round_over_playing);
    w.u8(s.winner_declared);
    w.u8(s.button_clicked);
    for (int v : s.selection_view.p1) w.i32(v);
    for (int v : s.selection_view.p2) w.i32(v);
    w.i32(s.selection_view.arena);
    w.i32(s.selection_view.hovered);
    for (bool b : s.ready) w.u8(b);
    for (bool b : s.rematch) w.u8(b);
    w.i32(s.arena);
    // Names longer than kMaxWinnerBytes are cut to 32 bytes, the same cap the reader sets.
    const std::size_t n = std::min(s.winner.size(), kMaxWinnerBytes);
    w.u8(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i) w.u8(static_cast<unsigned char>(s.winner[i]));
    w.u8(static_cast<unsigned>(s.mode));
    w.u8(static_cast<unsigned>(s.computer_level));
}

bool deserialize(const std::uint8_t* data, std::size_t size, Snapshot& s, std::string& reason) {
    Reader r(data, size);
    // The byte is read before ok() is asked, so an empty buffer fails in the reader itself rather
    // than as an unknown format.
    if (r.u8() != kFormat && r.ok()) r.fail("an unknown state format");
    s.screen = r.screen("the screen");
    // Every read below follows serialize's order, so a field added to one must be added to the
    // other at the same place.
    for (PlayerSnapshot& p : s.players) {
        p.y = r.finite(0, SCREEN_HEIGHT - 40, "a gun's place");
        p.is_moving = r.flag("a gun's movement");
        p.score = r.ranged(0, MATH_THRESHOLD - 1, "a round score");
        p.angle = r.finite(-45, 45, "a gun's tilt");
        p.rotation_direction = r.ranged(-1, 1, "a gun's turn");
        // ranged allows 0, but the turn must be -1 or 1.
        if (r.ok() && p.rotation_direction == 0) r.fail("a gun's turn out of range");
        p.selected_weapon = r.ranged(0, 3, "a gun");
        p.selected_bubble = r.ranged(0, 2, "an element");
        p.select_bubble_toggle = r.flag("the element key");
        p.charging.reset();
        if (r.flag("a charging bubble")) p.charging = r.bubble();
    }
    const std::uint32_t count = r.u32();
    // Every bubble takes its bytes: a count beyond what is left is a lie,
    // refused before anything is made for it.
    if (r.ok() && count > r.left() / kBubbleBytes) r.fail("more bubbles than bytes");
    s.bubbles.clear();
    // With 100 bytes left, at most 2 bubbles pass the check, so reserve never asks for more than
    // the input could fill.
    if (r.ok()) s.bubbles.reserve(count);
    for (std::uint32_t i = 0; r.ok() && i < count; ++i) s.bubbles.push_back(r.bubble());
    s.match_scores[0] = r.ranged(0, WIN_SCORE - 1, "a match score");
    s.match_scores[1] = r.ranged(0, WIN_SCORE - 1, "a match score");
    s.next_screen = r.screen("the next screen");
    if (r.ok() && s.next_screen != GAME_SCREEN && s.next_screen != ROUND_OVER_SCREEN &&
        s.next_screen != GAME_OVER_SCREEN)
        r.fail("the next screen out of range");
    s.home_playing = r.flag("a screen's flag");
    s.home_highlighted = r.small(3, "the title menu's entry");
    s.home_button_held = r.flag("a screen's flag");
    s.selection_playing = r.flag("a screen's flag");
    s.pause_playing = r.flag("a screen's flag");
    s.round_over_playing = r.flag("a screen's flag");
    s.winner_declared = r.flag("a screen's flag");
    s.button_clicked = r.flag("a screen's flag");
    for (int& v : s.selection_view.p1) v = r.ranged(0, 3, "a gun shown");
    for (int& v : s.selection_view.p2) v = r.ranged(0, 3, "a gun shown");
    s.selection_view.arena = r.ranged(0, 2, "the arena shown");
    s.selection_view.hovered = r.ranged(-1, 5, "the box under the pointer");
    for (bool& b : s.ready) b = r.flag("a side's readiness");
    for (bool& b : s.rematch) b = r.flag("a side's rematch");
    s.arena = r.ranged(0, 2, "the arena");
    const int n = r.small(kMaxWinnerBytes, "the winner");
    s.winner.clear();
    for (int i = 0; i < n && r.ok(); ++i) s.winner.push_back(static_cast<char>(r.u8()));
    if (r.ok() && !s.winner.empty() && s.winner != "PLAYER 1" && s.winner != "PLAYER 2") r.fail("an unknown winner");
    s.mode = static_cast<PlayMode>(r.small(3, "the way of play"));
    s.computer_level = r.small(kHard, "the computer's level");
    // small allows 0 to kHard; this refuses levels below kEasy.
    if (r.ok() && s.computer_level < kEasy) r.fail("the computer's level out of range");
    // Leftover bytes fail too, so every byte of the input has been accounted for.
    if (r.ok() && r.left() != 0) r.fail("bytes after the end");
    // On failure s is left partly filled with the fields read before the failure.
    reason = r.reason();
    return r.ok();
}

// FNV-1a over the bytes: each byte is XORed into h, then h is multiplied by the FNV prime,
// wrapping mod 2^64. Passing an earlier result as h continues the hash over another buffer.
std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size, std::uint64_t h) {
    for (std::size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t checksum(const Snapshot& s) {
    // One buffer per thread, cleared and refilled on each call, so repeated checksums reuse its
    // storage without clashing between threads.
    thread_local std::vector<std::uint8_t> bytes;
    bytes.clear();
    serialize(s, bytes);
    return fnv1a(bytes.data(), bytes.size());
}
