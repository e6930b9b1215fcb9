// The sync test: seeded random play in which every frame goes back eight
// frames, restores the state saved there and runs those frames again with
// the same inputs, comparing each frame's checksum and events with the first
// run's. Any difference is a part of the state that the snapshot misses, or
// a step that depends on something besides the state and its input: either
// would make two computers (or a replay) drift apart.
//   fizzmoor_synctest FRAMES [SEED] [REPLAY_OUT]
// Prints one line with the final checksum, which must be the same on every
// build and computer (the determinism check compares it across builds).
// With REPLAY_OUT it also writes the run as a replay.

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets.h"
#include "fizzmoor.h"
#include "input/devices.h"
#include "platform/input.h"
#include "platform/system.h"
#include "random_player.h"
#include "recording.h"

namespace {
constexpr long kBack = 8;
constexpr std::size_t kRing = kBack + 1;

struct Frame {
    Snapshot before;
    input::FrameInput in;
    double dt = 0;
    std::uint64_t after = 0;
    std::vector<Event> events;
};
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const long frames = argc > 1 ? std::atol(argv[1]) : 36000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    const char* replay_out = argc > 3 ? argv[3] : nullptr;
    try {
        assets();
        platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
        Fizzmoor game(canvas, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        SessionRecorder recorder(game);
        platform::ScriptedInput scripted;
        platform::set_input(&scripted);
        input::Devices devices;
        testing_support::RandomPlayer player(seed);
        std::array<Frame, kRing> ring;
        Events events;
        long mismatches = 0, reruns = 0, most_bubbles = 0, matches = 0;
        for (long f = 0; f < frames; ++f) {
            player.step(scripted, game);
            player.storm(scripted, f);
            Frame& now = ring[static_cast<std::size_t>(f) % kRing];
            now.in = devices.read();
            now.dt = player.dt();
            game.save(now.before);
            events.clear();
            game.advance(now.in, now.dt, events);
            now.after = game.checksum();
            now.events = events.list();
            for (const Event& e : events)
                if (e.type == Event::Type::ScreenChanged && e.to == GAME_OVER_SCREEN) ++matches;
            recorder.frame(now.in, now.dt);
            most_bubbles = std::max(most_bubbles, static_cast<long>(game.bubbles.size()));
            if (f < kBack - 1) continue;
            // Back to the state before frame f - 7, and the eight frames again.
            game.restore(ring[static_cast<std::size_t>(f - (kBack - 1)) % kRing].before);
            for (long k = f - (kBack - 1); k <= f; ++k) {
                const Frame& again = ring[static_cast<std::size_t>(k) % kRing];
                events.clear();
                game.advance(again.in, again.dt, events);
                ++reruns;
                if (game.checksum() != again.after || events.list() != again.events) {
                    if (mismatches == 0)
                        std::fprintf(stderr, "synctest: frame %ld differs when run again from frame %ld (seed %u)\n", k,
                                     f - (kBack - 1), seed);
                    ++mismatches;
                }
            }
        }
        std::printf("synctest: %ld frames (%ld run again), seed %u, %ld matches, at most %ld bubbles, %ld mismatches, "
                    "final checksum %016" PRIx64 "\n",
                    frames, reruns, seed, matches, most_bubbles, mismatches, game.checksum());
        if (replay_out) input::write_replay(replay_out, recorder.finish(game));
        platform::set_input(nullptr);
        platform::shutdown_multimedia();
        return mismatches == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synctest: %s\n", e.what());
        return 1;
    }
}
