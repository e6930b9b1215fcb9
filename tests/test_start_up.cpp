// The built game started the ways players start it on set-ups it does not
// control: no display at all, a sound system named in the environment that
// is not there. It either plays (silently, saying so in one line) or stops
// at once with one line saying why; it never plays invisibly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string stderr_text;
    double seconds = 0;
};

// Starts the game in `dir` with exactly `env` as its environment (plus PATH
// and HOME), sends SIGTERM after `play_for` seconds if it is still running,
// and waits at most 20 seconds for it in all.
GameRun start_game(const fs::path& dir, std::map<std::string, std::string> env, double play_for) {
    TempDir out;
    const fs::path err = out.path() / "stderr";
    env.emplace("PATH", "/usr/bin:/bin");
    // HOME, and the sanitizers' settings when the tests run under them.
    for (const char* name : {"HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.emplace(name, value);
    std::vector<std::string> pairs;
    for (const auto& [k, v] : env) pairs.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& p : pairs) envp.push_back(p.data());
    envp.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (!freopen(err.c_str(), "w", stderr)) _exit(126);
        char* argv[] = {const_cast<char*>(FIZZMOOR_BINARY), nullptr};
        execve(FIZZMOOR_BINARY, argv, envp.data());
        _exit(127);
    }
    GameRun r;
    int raw = 0;
    bool signalled = false;
    for (;;) {
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (done == pid) {
            r.seconds = elapsed;
            break;
        }
        if (!signalled && elapsed > play_for) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (elapsed > 20) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.stderr_text = read_file(err);
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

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
    const std::vector<std::string> said = lines(r.stderr_text);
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
    const std::vector<std::string> said = lines(r.stderr_text);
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
    const std::vector<std::string> said = lines(r.stderr_text);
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
    const std::vector<std::string> said = lines(r.stderr_text);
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
