// The built game started the ways players start it on set-ups it does not
// control: no display at all, a sound system named in the environment that
// is not there. It either plays (silently, saying so in one line) or stops
// at once with one line saying why; it never plays invisibly.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_run.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const fs::path kProject = fs::current_path();

}  // namespace

// No display: one line, status 1, at once; never the off-screen driver that
// would play the music to nobody.
struct NoDisplayCase {
    const char* name;
    std::map<std::string, std::string> env;
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoInOneLineAndStops) {
    std::map<std::string, std::string> env = GetParam().env;
    env.emplace("SDL_AUDIODRIVER", "dummy");
    TempDir runtime;
    for (auto& [k, v] : env)
        if (v == "<empty folder>") v = runtime.path().string();
    // Long enough to see a game that plays on regardless.
    const GameRun r = start_game(kProject, env, 5.0);
    EXPECT_EQ(r.status, 1) << r.stderr_text;
    const std::vector<std::string> said = text_lines(r.stderr_text);
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], "fizzmoor: cannot open the window: ")) << said[0];
}

INSTANTIATE_TEST_SUITE_P(
    Game, NoDisplay,
    ::testing::Values(NoDisplayCase{"nothing named", {}},
                      NoDisplayCase{"a login's runtime folder but no display", {{"XDG_RUNTIME_DIR", "<empty folder>"}}},
                      NoDisplayCase{"an X display with no server", {{"DISPLAY", ":97"}}},
                      NoDisplayCase{"a Wayland display with no compositor",
                                    {{"WAYLAND_DISPLAY", "wayland-97"}, {"XDG_RUNTIME_DIR", "<empty folder>"}}},
                      NoDisplayCase{"X asked for by name, none there", {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":97"}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// SDL's off-screen driver, asked for by name, still serves (tests use it).
TEST(StartUp, OffScreenDriverServesWhenAskedForByName) {
    std::map<std::string, std::string> env{{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
    // The off-screen driver draws through the system's GL libraries, which
    // keep memory the leak checker cannot even name once they are unloaded.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env["ASAN_OPTIONS"] = std::string(asan) + ":detect_leaks=0";
    const GameRun r = start_game(kProject, env, 1.5);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
}

// A sound system named in the environment that is not there: one note, and
// the game plays on silently until it is asked to stop.
struct NoSoundCase {
    const char* name;
    std::map<std::string, std::string> env;
};
void PrintTo(const NoSoundCase& c, std::ostream* os) { *os << c.name; }

class NoSound : public ::testing::TestWithParam<NoSoundCase> {};

TEST_P(NoSound, OneNoteThenPlaysSilently) {
    std::map<std::string, std::string> env = GetParam().env;
    env.emplace("SDL_VIDEODRIVER", "dummy");
    const GameRun r = start_game(kProject, env, 1.5);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<std::string> said = text_lines(r.stderr_text);
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], "fizzmoor: no sound (")) << said[0];
}

TEST_P(NoSound, ABadAssetStillGivesExactlyOneLine) {
    std::map<std::string, std::string> env = GetParam().env;
    env.emplace("SDL_VIDEODRIVER", "dummy");
    TempDir dir;
    fs::copy(kProject / "assets", dir.path() / "assets", fs::copy_options::recursive);
    fs::remove(dir.path() / "assets/sounds/moving.wav");
    const GameRun r = start_game(dir.path(), env, 10.0);
    EXPECT_EQ(r.status, 1) << r.stderr_text;
    const std::vector<std::string> said = text_lines(r.stderr_text);
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], "fizzmoor: cannot load assets/sounds/moving.wav: ")) << said[0];
}

INSTANTIATE_TEST_SUITE_P(
    Game, NoSound,
    ::testing::Values(NoSoundCase{"PulseAudio with no server",
                                  {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:/nonexistent/pulse"}}},
                      NoSoundCase{"ALSA with no such device", {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:97"}}},
                      // As a system user whose home cannot exist (not even
                      // for root, who could otherwise make it), so that
                      // libpulse has nowhere to keep its settings.
                      NoSoundCase{"PulseAudio with no home folder",
                                  {{"SDL_AUDIODRIVER", "pulseaudio"}, {"HOME", "/dev/null/home"}}},
                      NoSoundCase{"a sound system SDL does not know", {{"SDL_AUDIODRIVER", "nosuchsound"}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// SDL_AUDIO_FREQUENCY names the mixer's rate, but only a rate sound cards
// play: anything else gets one note and the default rate. Whatever the
// rate, the game ends within a second of being asked to.
struct RateCase {
    const char* value;
    bool ignored;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << "SDL_AUDIO_FREQUENCY=" << c.value; }

class AudioFrequency : public ::testing::TestWithParam<RateCase> {};

TEST_P(AudioFrequency, IsTakenFrom8000To192000AndTheGameEndsWithinASecond) {
    const RateCase& c = GetParam();
    constexpr double kPlayFor = 3.0;
    const GameRun r = start_game(
        kProject, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_AUDIO_FREQUENCY", c.value}},
        kPlayFor);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_LT(r.seconds, kPlayFor + 1.0) << "the game took that long to end after SIGTERM";
    const std::vector<std::string> said = text_lines(r.stderr_text);
    if (!c.ignored) {
        EXPECT_EQ(r.stderr_text, "");
        return;
    }
    ASSERT_EQ(said.size(), 1u) << r.stderr_text;
    EXPECT_TRUE(starts_with(said[0], "fizzmoor: SDL_AUDIO_FREQUENCY=")) << said[0];
    EXPECT_NE(said[0].find("is ignored"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("playing at 44100 Hz"), std::string::npos) << said[0];
}

INSTANTIATE_TEST_SUITE_P(Game, AudioFrequency,
                         ::testing::Values(RateCase{"8000", false}, RateCase{"48000", false},
                                           RateCase{"192000", false}, RateCase{"1", true}, RateCase{"-1", true},
                                           RateCase{"7999", true}, RateCase{"192001", true},
                                           RateCase{"2000000", true}, RateCase{"99999999999999999999", true},
                                           RateCase{"44.1k", true}, RateCase{"\x1b[2J\n48000", true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });
