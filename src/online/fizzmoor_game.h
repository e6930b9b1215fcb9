#pragma once
// Fizzmoor as the rollback session drives it: its states kept in a ring of
// snapshots, its step at the fixed 1/60 s, and what both sides agree on
// before a match: the state it starts from and a hash of the rules.

#include <array>
#include <cstdint>

#include "fizzmoor.h"
#include "online/session.h"
#include "snapshot.h"

namespace online {

class FizzmoorGame final : public RollbackGame {
public:
    explicit FizzmoorGame(Fizzmoor& game) : game_(game) {}
    void save(std::size_t slot) override { game_.save(slots_[slot]); }
    void load(std::size_t slot) override { game_.restore(slots_[slot]); }
    void advance(const input::FrameInput& in, Events& events) override { game_.advance(in, kStep, events); }
    std::uint64_t checksum(std::size_t slot) const override { return ::checksum(slots_[slot]); }
    std::vector<std::uint8_t> bytes(std::size_t slot) const override;
    bool over(std::size_t slot) const override { return slots_[slot].screen == HOME_SCREEN; }
    const Snapshot& snapshot(std::size_t slot) const { return slots_[slot]; }

private:
    Fizzmoor& game_;
    std::array<Snapshot, kSlots> slots_;
};

// The state every online match starts from, the same on both computers
// whatever each played before: the selection screen, both guns and the
// arena at their first choice, nothing charging, no scores.
Snapshot start_state();

// Where the game stands once an online match is over: the title, for
// play at this computer, keeping the guns and arena last chosen.
Snapshot title_state(const Snapshot& now);

// A fingerprint of the rules: the numbers the rules share, and the state
// after a fixed stretch of scripted play from the start state (so a change
// to any rule, constant or formula shows). Two games that differ here would
// part ways in their first match, so they refuse each other. Computed once;
// leaves the game as it was.
std::uint64_t rules_hash(Fizzmoor& game);

}  // namespace online
