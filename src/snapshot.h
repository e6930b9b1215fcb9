#pragma once
// The whole state of play as a value: both players (and the bubbles they are
// charging), the bubbles in flight, the scores, the current screen and its
// flags, the arena and the last winner. Saving and restoring it is what
// lets online play go back a few frames and run them again, and what starts
// a replay where its match began.
//
// It also has a fixed byte form: for the checksum that tells two computers
// (or two runs) apart to the last bit, and for replay files, whose bytes are
// untrusted and are checked field by field as they are read.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "consts.h"
#include "models/bubbles.h"
#include "models/player.h"
#include "screens/game_selection_screen.h"

struct Snapshot {
    ScreenId screen = HOME_SCREEN;
    std::array<PlayerSnapshot, 2> players;
    std::vector<Bubble> bubbles;
    // The match screen.
    std::array<int, 2> match_scores{0, 0};
    ScreenId next_screen = GAME_SCREEN;
    // The screens' flags.
    bool home_playing = false;
    int home_highlighted = 0;
    bool home_button_held = false;
    bool selection_playing = false;
    bool pause_playing = false;
    bool round_over_playing = false;
    bool winner_declared = false;
    bool button_clicked = false;
    SelectionView selection_view;
    std::array<bool, 2> ready{false, false};
    std::array<bool, 2> rematch{false, false};
    // The settings shared between screens.
    int arena = 0;
    std::string winner;
    PlayMode mode = PlayMode::Local;
    int computer_level = kNormal;
};

// The screens the game can be on, in the order the byte form numbers them.
inline constexpr std::array<ScreenId, 6> kScreens = {HOME_SCREEN,      GAME_SCREEN,           PAUSE_SCREEN,
                                                      GAME_OVER_SCREEN, GAME_SELECTION_SCREEN, ROUND_OVER_SCREEN};

// The byte form, appended to `out`.
void serialize(const Snapshot& s, std::vector<std::uint8_t>& out);
// Reads the byte form back; false, with the reason, for bytes that are cut
// short, run on past the end, or hold a value play never makes (a score past
// its limit, a bubble smaller than one pixel, a number that is not finite).
bool deserialize(const std::uint8_t* data, std::size_t size, Snapshot& s, std::string& reason);

// A 64-bit fingerprint of the byte form (FNV-1a): equal states give equal
// checksums; states that differ in any bit almost surely do not.
std::uint64_t checksum(const Snapshot& s);
std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size, std::uint64_t seed = 0xcbf29ce484222325ull);
