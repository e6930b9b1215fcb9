/*
 * Builds a table of named cases, each with a function that puts one unusable thing at the path it
 * is given and the text the game's note must contain for it. A test can run every case against its
 * own fresh folder and compare the note. PrintTo lets googletest print a case by its name rather
 * than its bytes.
 */
#pragma once
// Settings files a player (or anything else) may leave where the game looks
// for its settings, none of which the game can use: each gives the defaults
// and one note with the reason.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace testing_support {

// `make` must create the case at the settings file's path it is given. `needs_non_root` is true
// only for the unreadable file, whose outcome holds only when the game does not run as root.
struct HostileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;           // found in the note
    bool needs_non_root = false;  // root may read whatever it likes
};
inline void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<HostileCase> hostile_settings() {
    namespace fs = std::filesystem;
    using P = const fs::path&;
    return {
        {"NamedPipe", [](P p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file but a named pipe"},
        {"Folder", [](P p) { fs::create_directory(p); }, "not a regular file but a folder"},
        {"LinkToEndlessDevice", [](P p) { fs::create_symlink("/dev/zero", p); }, "a link to a character device"},
        {"LinkToFolder", [](P p) { fs::create_symlink("/", p); }, "a link to a folder"},
        {"OverSizeBound",
         [](P p) {
             std::string lines;
             while (lines.size() <= 64 * 1024) lines += "# a comment line that goes on and on and on\n";
             write_file(p, lines);
         },
         "larger than the 64 KiB such a file may hold"},
        {"SparseEightGigabytes",
         [](P p) {
             write_file(p, "music-volume = 3\n");
             // Growing the file to 8 << 30 bytes, 8 GiB, leaves a hole that on most filesystems
             // takes no disk space, yet a reader that loaded the whole file would need all 8 GiB.
             fs::resize_file(p, std::uintmax_t{8} << 30);
         },
         "larger than the 64 KiB"},
        {"OneHugeLine", [](P p) { write_file(p, "music-volume = " + std::string(60000, '1') + "\n"); },
         "line 1 is longer than 200 characters"},
        {"NulBytes", [](P p) { write_file(p, std::string("music-volume = 3\n\0\0\0fullscreen = yes\n", 37)); },
         "bytes that are not text"},
        {"BinaryBytes",
         [](P p) {
             // A fixed seed gives the same 4000 bytes on every run, so a failure repeats exactly.
             std::mt19937 random(7);
             std::string bytes(4000, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             write_file(p, bytes);
         },
         "bytes that are not text"},
        {"TerminalEscapes", [](P p) { write_file(p, "\x1b[2J\x1b[31mmusic-volume = 3\n"); }, "bytes that are not text"},
        {"Unreadable",
         [](P p) {
             write_file(p, "music-volume = 3\n");
             // With no permissions left, the open fails for an ordinary user; root bypasses
             // permissions, hence the case's last field.
             fs::permissions(p, fs::perms::none);
         },
         "Permission denied", true},
        {"VolumeOutOfRange", [](P p) { write_file(p, "music-volume = 11\neffects-volume = 99\n"); },
         "line 1: music-volume is not a volume from 0 to 10 (and 1 more)"},
        {"DuplicateKeys", [](P p) { write_file(p, "music-volume = 10\nmusic-volume = 3\n"); },
         "line 2: music-volume is given twice"},
        {"AKeyBoundTwice", [](P p) { write_file(p, "player-two-fire = 26\n"); },
         "the keys: player one's fire key: W is already player two's fire key"},
    };
}

}  // namespace testing_support
