// The built game with settings files it cannot use: it plays on, on its
// defaults, saying so in one line, and leaves the file as it found it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game_run.h"
#include "hostile_settings.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
// Taken once, during static initialisation, so it is the directory the test binary was started in;
// every start_game call is handed this path.
const fs::path kProject = fs::current_path();

// What is at the path, to see that the game left it alone.
std::string what_is_at(const fs::path& p) {
    // symlink_status describes a link as a link and never follows it.
    const fs::file_status s = fs::symlink_status(p);
    // Regular files under 1 MiB (1 << 20 = 1,048,576 bytes) are described by their contents.
    // Anything else is described by its file_type number alone, so a large file is never read in
    // full.
    if (s.type() == fs::file_type::regular && fs::file_size(p) < (1u << 20)) {
        std::error_code ec;
        // Adds owner read first, so a file made unreadable can still be compared. Any error goes
        // into ec and is ignored.
        fs::permissions(p, fs::perms::owner_read, fs::perm_options::add, ec);
        return "file:" + read_file(p);
    }
    return "type " + std::to_string(static_cast<int>(s.type()));
}

class HostileSettings : public ::testing::TestWithParam<HostileCase> {};
}  // namespace

// Runs the built game with SDL's dummy video and audio drivers and XDG_CONFIG_HOME pointing at a
// temporary folder, so the game finds the case's object at its settings path.
TEST_P(HostileSettings, TheGamePlaysOnWithOneNote) {
    const HostileCase& c = GetParam();
    if (c.needs_non_root && geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir config;
    const fs::path path = config.path() / "fizzmoor" / "settings.ini";
    fs::create_directories(path.parent_path());
    c.make(path);
    // For cases that need an unreadable file, before stays empty and the check after the run is
    // skipped.
    const std::string before = c.needs_non_root ? "" : what_is_at(path);

    const GameRun r = start_game(kProject, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                                            {"XDG_CONFIG_HOME", config.path().string()}}, 1.5);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_LT(r.seconds, 10) << "never hangs";
    const std::vector<std::string> said = text_lines(r.stderr_text);
    // Exactly one line on stderr, which must name the path and contain the case's reason.
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], "fizzmoor: ignoring settings " + path.string() + ": ")) << said[0];
    EXPECT_NE(said[0].find(c.reason), std::string::npos) << said[0];
    if (!c.needs_non_root) {
        EXPECT_EQ(what_is_at(path), before) << "the game wrote nothing over it";
    }
}

INSTANTIATE_TEST_SUITE_P(Game, HostileSettings, ::testing::ValuesIn(hostile_settings()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Where the settings would live, as the environment has it.
struct PlaceCase {
    const char* name;
    // A value of "<empty folder>" is replaced by a fresh temporary folder. Every other value,
    // "<unset>" included, goes to start_game exactly as written.
    std::map<std::string, std::string> env;
    const char* note;  // nullptr: nothing said
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class SettingsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlace, NowhereToKeepThemIsOneNoteAndTheGamePlays) {
    std::map<std::string, std::string> env = GetParam().env;
    // emplace leaves alone any value the case has already given for these variables.
    env.emplace("SDL_VIDEODRIVER", "dummy");
    env.emplace("SDL_AUDIODRIVER", "dummy");
    TempDir home;
    for (auto& [k, v] : env)
        if (v == "<empty folder>") v = home.path().string();
    const GameRun r = start_game(kProject, env, 1.5);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<std::string> said = text_lines(r.stderr_text);
    // When the case expects no note, stderr must be wholly empty, not merely one line long.
    if (!GetParam().note) {
        EXPECT_EQ(r.stderr_text, "");
        return;
    }
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], GetParam().note)) << said[0];
}

// A relative XDG_CONFIG_HOME falls back to HOME without a word. Only when no absolute home exists
// does the game say once that settings are not kept, and even then it exits with status 0.
INSTANTIATE_TEST_SUITE_P(
    Game, SettingsPlace,
    ::testing::Values(PlaceCase{"NoFileYet", {{"XDG_CONFIG_HOME", "<empty folder>"}}, nullptr},
                      PlaceCase{"HomeOnly", {{"XDG_CONFIG_HOME", "<unset>"}, {"HOME", "<empty folder>"}}, nullptr},
                      PlaceCase{"RelativeConfigHomeFallsBackToHome",
                                {{"XDG_CONFIG_HOME", "config"}, {"HOME", "<empty folder>"}}, nullptr},
                      PlaceCase{"NoHome",
                                {{"XDG_CONFIG_HOME", "<unset>"}, {"HOME", "<unset>"}},
                                "fizzmoor: settings are not kept: "},
                      PlaceCase{"RelativeHome",
                                {{"XDG_CONFIG_HOME", "<unset>"}, {"HOME", "home"}},
                                "fizzmoor: settings are not kept: "}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });
