/*
 * Binds the Fizzmoor game to the rollback session and defines what both computers agree on before
 * a match. start_state builds a fixed state from defaults, and title_state carries the guns and
 * arena back for local play. rules_hash fingerprints the shared constants plus the serialized
 * state after scripted play.
 */
#include "online/fizzmoor_game.h"

#include <bit>
#include <optional>

namespace online {

std::vector<std::uint8_t> FizzmoorGame::bytes(std::size_t slot) const {
    std::vector<std::uint8_t> out;
    serialize(slots_[slot], out);
    return out;
}

Snapshot start_state() {
    Snapshot s;
    s.screen = GAME_SELECTION_SCREEN;
    for (PlayerSnapshot& p : s.players) {
        p = PlayerSnapshot{};
        // Centres each cannon vertically on the screen.
        p.y = SCREEN_HEIGHT / 2 - CANNON_HEIGHT / 2;
    }
    s.mode = PlayMode::Online;
    s.arena = 0;
    s.computer_level = kNormal;
    return s;
}

Snapshot title_state(const Snapshot& now) {
    Snapshot s = start_state();
    s.screen = HOME_SCREEN;
    s.mode = PlayMode::Local;
    s.arena = now.arena;
    s.computer_level = now.computer_level;
    for (std::size_t i = 0; i < s.players.size(); ++i) {
        s.players[i].selected_weapon = now.players[i].selected_weapon;
        s.players[i].selected_bubble = now.players[i].selected_bubble;
    }
    const int w1 = s.players[0].selected_weapon, w2 = s.players[1].selected_weapon;
    // Each row shows the previous, chosen and next weapon, wrapping among four: weapon 0 gives {3,
    // 0, 1}, weapon 3 gives {2, 3, 0}.
    s.selection_view.p1 = {(w1 + 3) % 4, w1, (w1 + 1) % 4};
    s.selection_view.p2 = {(w2 + 3) % 4, w2, (w2 + 1) % 4};
    s.selection_view.arena = s.arena;
    return s;
}

namespace {

// Both players busy for ten seconds: moving, tilting, charging and firing
// at different rhythms, so bubbles merge, meet and score.
input::FrameInput scripted(int f) {
    using input::Action;
    input::FrameInput in;
    if (f == 0) {
        in.set(0, input::PadAction::Go, true);
        in.set(1, input::PadAction::NextGun, true);
        in.set(1, input::PadAction::Go, true);
        return in;
    }
    in.set(0, Action::Fire, f % 40 < 25);
    in.set(0, Action::Up, f % 100 < 30);
    in.set(0, Action::Down, f % 100 >= 60);
    in.set(0, Action::TiltDown, f % 70 < 20);
    in.set(0, Action::Element, f % 120 == 0);
    in.set(1, Action::Fire, f % 35 < 20);
    in.set(1, Action::Down, f % 90 < 40);
    in.set(1, Action::Up, f % 90 >= 70);
    in.set(1, Action::TiltUp, f % 60 < 25);
    in.set(1, Action::Element, f % 150 == 0);
    return in;
}

void put(std::vector<std::uint8_t>& out, double v) {
    // Writes the double's bit pattern lowest byte first, so the bytes do not depend on the host's
    // byte order.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace

std::uint64_t rules_hash(Fizzmoor& game) {
    // Cached for the process: later calls return the first result, whatever game they pass.
    static std::optional<std::uint64_t> known;
    if (known) return *known;
    std::vector<std::uint8_t> bytes;
    for (double v : {double(SCREEN_WIDTH), double(SCREEN_HEIGHT), double(CANNON_WIDTH), double(CANNON_HEIGHT),
                     double(PADDING), double(MATH_THRESHOLD), double(WIN_SCORE), kStep})
        put(bytes, v);
    // The caller's state is saved here and restored at the end, so hashing leaves the game where
    // it was.
    const Snapshot saved = game.save();
    game.restore(start_state());
    Events events;
    // 600 steps of scripted input from the start state; events are cleared each step since only
    // the final state is hashed.
    for (int f = 0; f < 600; ++f) {
        events.clear();
        game.advance(scripted(f), kStep, events);
    }
    serialize(game.save(), bytes);
    game.restore(saved);
    known = fnv1a(bytes.data(), bytes.size());
    return *known;
}

}  // namespace online
