// What a replay ends in, in words a test script can compare: the screen,
// the bubbles in flight and whether player one is charging one.
//   fizzmoor_replay_state FILE
// Prints: "screen <id>, bubbles in flight <n>, player one charging <yes|no>".

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "assets.h"
#include "fizzmoor.h"
#include "input/replay.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fizzmoor_replay_state FILE\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        const input::Replay replay = input::read_replay(argv[1]);
        assets();
        platform::Image canvas = platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false);
        Fizzmoor game(canvas, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT);
        Snapshot start;
        std::string reason;
        if (!deserialize(replay.start_state.data(), replay.start_state.size(), start, reason)) throw std::runtime_error(reason);
        game.restore(start);
        Events events;
        for (const input::ReplayFrame& f : replay.frames) {
            events.clear();
            game.advance(f.in, f.dt, events);
        }
        std::printf("screen %s, bubbles in flight %zu, player one charging %s\n",
                    std::string(game.current_screen_id()).c_str(), game.bubbles.size(),
                    game.player1.player_bubble ? "yes" : "no");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_replay_state: %s\n", e.what());
        return 1;
    }
    platform::shutdown_multimedia();
    return 0;
}
