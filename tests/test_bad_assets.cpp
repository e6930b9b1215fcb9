// The built game started on a broken assets folder: whatever is wrong with a
// file, the game ends with status 1 and one line naming it, never a crash.
// Started with no display, it ends the same way, with one line saying so.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

enum class Damage { Missing, CutInHalf, Empty, Text };

struct BadAssetCase {
    const char* file;
    Damage damage;
};
void PrintTo(const BadAssetCase& c, std::ostream* os) {
    const char* names[] = {"missing", "cut in half", "empty", "text"};
    *os << c.file << " " << names[static_cast<int>(c.damage)];
}

struct GameRun {
    int status;
    std::string output;
};

// Runs the game in `dir` with the given environment settings (headless by
// default) and returns its exit status and everything it printed.
GameRun run_game(const fs::path& dir, const std::string& env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
    const std::string cmd =
        "cd '" + dir.string() + "' && env " + env + " timeout 20 '" + std::string(FIZZMOOR_BINARY) + "' 2>&1";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

// Status 1 and one line of our own, starting `expected`: nothing else the
// game says.
void expect_one_line_failure(const GameRun& r, const std::string& expected) {
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    int ours = 0;
    for (std::size_t at = 0; (at = r.output.find("fizzmoor:", at)) != std::string::npos; ++at) ++ours;
    EXPECT_EQ(ours, 1) << r.output;
}

class BadAssets : public ::testing::TestWithParam<BadAssetCase> {};

}  // namespace

TEST_P(BadAssets, EndTheGameWithOneLineNamingTheFile) {
    const BadAssetCase c = GetParam();
    TempDir dir;
    fs::copy("assets", dir.path() / "assets", fs::copy_options::recursive);
    const fs::path target = dir.path() / c.file;
    switch (c.damage) {
        case Damage::Missing:
            fs::remove(target);
            break;
        case Damage::CutInHalf: {
            const std::string bytes = read_file(target);
            write_file(target, bytes.substr(0, bytes.size() / 2));
            break;
        }
        case Damage::Empty:
            write_file(target, "");
            break;
        case Damage::Text:
            write_file(target, "This is a note, not the file the game expects.\n");
            break;
    }
    expect_one_line_failure(run_game(dir.path()), std::string("fizzmoor: cannot load ") + c.file + ": ");
}

INSTANTIATE_TEST_SUITE_P(
    Game, BadAssets,
    ::testing::Values(BadAssetCase{"assets/images/pause.png", Damage::Missing},
                      BadAssetCase{"assets/images/weapons/duck.png", Damage::CutInHalf},
                      BadAssetCase{"assets/images/fire_battle_arena.jpeg", Damage::CutInHalf},
                      BadAssetCase{"assets/images/water_bubble.png", Damage::Empty},
                      BadAssetCase{"assets/images/gameselection_space.jpeg", Damage::Text},
                      BadAssetCase{"assets/sounds/moving.wav", Damage::Missing},
                      BadAssetCase{"assets/sounds/hometheme.wav", Damage::CutInHalf},
                      BadAssetCase{"assets/sounds/ballonball.wav", Damage::Empty},
                      BadAssetCase{"assets/sounds/player2wins.wav", Damage::Text},
                      BadAssetCase{"assets/fonts/PixelifySans-Regular.ttf", Damage::Missing},
                      BadAssetCase{"assets/fonts/PixelifySans-Regular.ttf", Damage::Text},
                      BadAssetCase{"assets/fonts/PixelifySans-Bold.ttf", Damage::Empty}));

// With no display at all (SDL would fall back to drawing off-screen), the game
// ends at once with one line instead of playing on unseen.
TEST(NoDisplay, EndsTheGameWithOneLine) {
    const std::string no_display = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";
    expect_one_line_failure(run_game(fs::current_path(), no_display), "fizzmoor: cannot open the window: ");
}
