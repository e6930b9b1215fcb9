// Plays a few headless duels between the computer's levels and prints, for
// each match, who won, after how many frames, and the checksum of the state
// it ended in. The same lines on every build and computer mean the computer
// decides to the same bits everywhere, so a computer match can be played
// again from its seed anywhere (the computer determinism check compares
// them across builds).
//   fizzmoor_duel_fingerprint

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "assets.h"
#include "duel.h"
#include "platform/system.h"

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    using computer::Level;
    try {
        assets();
        const std::array<DuelPlayer, 2> pairings[] = {
            {Level::Hard, Level::Normal}, {Level::Easy, Level::Hard}, {Level::Normal, Level::Easy}, {Level::Hard, Level::Hard}};
        for (const auto& players : pairings) {
            DuelSetup setup;
            setup.players = players;
            setup.matches = 2;
            setup.seed = 31;
            setup.guns = {0, 2};
            const DuelResult r = run_duel(setup);
            for (std::size_t k = 0; k < r.matches.size(); ++k)
                std::printf("%s v %s, seed %zu: winner %d after %ld frames, checksum %016" PRIx64 "\n",
                            level_name(*players[0]), level_name(*players[1]), 31 + k, r.matches[k].winner,
                            r.matches[k].frames, r.matches[k].end_checksum);
        }
        platform::shutdown_multimedia();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_duel_fingerprint: %s\n", e.what());
        return 1;
    }
}
