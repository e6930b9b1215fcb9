// Fizzmoor: a two-player arcade duel for one computer.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_loop.h"
#include "platform/standard_streams.h"

namespace {
// Where the player started the game: the installed launcher starts it in
// its data folder and passes the caller's folder on, so file names on the
// command line mean what the player meant. Used only when absolute.
std::string caller_dir() {
    const char* dir = std::getenv("FIZZMOOR_CALLER_DIR");
    if (!dir || dir[0] != '/') return "";
    const std::string s(dir);
    return s.size() <= 4096 ? s : "";
}

// A line for the terminal: bytes that are not plain text become '?'.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    // Before anything can open a descriptor: a closed stderr must not be
    // handed to the display connection.
    platform::hold_standard_descriptors_open();
    Options options;
    try {
        options = parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : argc), argv + argc), caller_dir());
    } catch (const UsageError& e) {
        std::fprintf(stderr, "fizzmoor: %s; %s\n", printable(e.what()).c_str(), kUsage);
        return 2;
    }
    try {
        return run_game(options);
    } catch (const std::exception& e) {
        // The one place a failure is reported: a file that could not be read
        // or a display that could not be opened.
        std::fprintf(stderr, "fizzmoor: %s\n", printable(e.what()).c_str());
        return 1;
    }
}
