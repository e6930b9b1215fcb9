// The computer's levels against each other and against a player who never
// presses a key, in headless duels: each pairing played the given number of
// matches each way (sides swapped, so neither side's advantage counts), with
// the share of matches won and the longest match in minutes of play.
//   fizzmoor_ladder [MATCHES] [SEED] [GUN GUN]
// The guns are 0 to 3 (water, duck, future, boat), for the first-named and
// the second-named player of each pairing; the water gun unless given.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets.h"
#include "duel.h"
#include "platform/system.h"

namespace {

struct Pairing {
    DuelPlayer a, b;  // a is the one expected to win
};

std::string name(const DuelPlayer& p) { return p ? level_name(*p) : "idle"; }

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int matches = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const int gun_a = argc > 4 ? std::atoi(argv[3]) : 0, gun_b = argc > 4 ? std::atoi(argv[4]) : 0;
    if (matches < 1 || matches > 100000 || gun_a < 0 || gun_a > 3 || gun_b < 0 || gun_b > 3) {
        std::fprintf(stderr, "usage: fizzmoor_ladder [MATCHES 1-100000] [SEED] [GUN GUN, 0-3]\n");
        return 2;
    }
    using computer::Level;
    assets();
    const Pairing pairings[] = {
        {Level::Hard, Level::Normal}, {Level::Normal, Level::Easy}, {Level::Hard, Level::Easy},
        {Level::Easy, Level::Easy},   {Level::Normal, Level::Normal}, {Level::Hard, Level::Hard},
        {Level::Easy, std::nullopt},  {Level::Normal, std::nullopt}, {Level::Hard, std::nullopt},
    };
    std::printf("%-16s %8s %8s %8s %10s %12s\n", "pairing", "matches", "a won", "share", "given up", "longest min");
    for (const Pairing& p : pairings) {
        int won = 0, given_up = 0;
        long longest = 0;
        for (int side = 0; side < 2; ++side) {
            DuelSetup setup;
            setup.players = side == 0 ? std::array<DuelPlayer, 2>{p.a, p.b} : std::array<DuelPlayer, 2>{p.b, p.a};
            setup.matches = matches;
            setup.seed = seed + static_cast<std::uint64_t>(side) * 1000003u;
            setup.guns = side == 0 ? std::array<int, 2>{gun_a, gun_b} : std::array<int, 2>{gun_b, gun_a};
            const DuelResult r = run_duel(setup);
            won += r.wins[static_cast<std::size_t>(side)];
            given_up += r.given_up;
            longest = std::max(longest, r.longest_frames());
        }
        const std::string label = name(p.a) + " v " + name(p.b);
        std::printf("%-16s %8d %8d %7.1f%% %10d %12.2f\n", label.c_str(), 2 * matches, won,
                    100.0 * won / (2 * matches), given_up, longest / 3600.0);
        std::fflush(stdout);
    }
    platform::shutdown_multimedia();
    return 0;
}
