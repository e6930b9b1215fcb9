// The game's own start-up path, ending after the first frame is presented:
// timed from outside as a whole process, it gives start-up to first frame.

#include <cstdio>
#include <exception>

#include "frame_loop.h"

int main() {
    try {
        return run_game(1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fizzmoor_startup: %s\n", e.what());
        return 1;
    }
}
