// Fizzmoor: a two-player arcade duel for one computer.

#include <cstdio>
#include <exception>

#include "frame_loop.h"
#include "platform/standard_streams.h"

int main() {
    // Before anything can open a descriptor: a closed stderr must not be
    // handed to the display connection.
    platform::hold_standard_descriptors_open();
    try {
        return run_game();
    } catch (const std::exception& e) {
        // The one place a failure is reported: a file that could not be read
        // or a display that could not be opened.
        std::fprintf(stderr, "fizzmoor: %s\n", e.what());
        return 1;
    }
}
