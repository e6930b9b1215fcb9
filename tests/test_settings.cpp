// The settings file: what it says, where it lives, what the game makes of a
// damaged or hostile one, and that a write is never seen half done.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "hostile_settings.h"
#include "settings/settings.h"
#include "support.h"

using namespace testing_support;
using platform::Key;
using settings::Settings;
namespace fs = std::filesystem;

namespace {

// Every value away from its default.
Settings chosen() {
    // Starts from a default Settings, so any field the body leaves alone keeps its default. Only
    // three entries of keys are rebound, and the rest of the default_key_bindings() table must
    // survive the round trip unchanged.
    Settings s;
    s.music_volume = 3;
    s.effects_volume = 0;
    s.fullscreen = true;
    s.scale_mode = platform::ScaleMode::WholeSteps;
    s.filter = platform::Filter::Smooth;
    s.pause_when_window_left = false;
    s.keys[static_cast<std::size_t>(Key::W)] = SDL_SCANCODE_F;
    s.keys[static_cast<std::size_t>(Key::I)] = SDL_SCANCODE_RSHIFT;
    s.keys[static_cast<std::size_t>(Key::A)] = SDL_SCANCODE_KP_8;
    return s;
}

}  // namespace

TEST(SettingsText, RoundTripsEveryValue) {
    const Settings s = chosen();
    // to_text followed by from_text must give back an equal Settings with an empty problem. The
    // defaults are checked the same way, so a text that wrote only the changed values would also
    // have to read back whole.
    const settings::Parsed back = settings::from_text(settings::to_text(s));
    EXPECT_EQ(back.problem, "");
    EXPECT_TRUE(back.values == s);
    const settings::Parsed defaults = settings::from_text(settings::to_text(Settings{}));
    EXPECT_EQ(defaults.problem, "");
    EXPECT_TRUE(defaults.values == Settings{});
}

TEST(SettingsText, DefaultsAreTodaysGame) {
    const Settings s;
    EXPECT_EQ(s.music_volume, 10);
    EXPECT_EQ(s.effects_volume, 10);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.scale_mode, platform::ScaleMode::Fit);
    EXPECT_EQ(s.filter, platform::Filter::Crisp);
    EXPECT_TRUE(s.pause_when_window_left);
    // The default bindings are not restated here: they must equal whatever
    // platform::default_key_bindings() gives.
    EXPECT_EQ(s.keys, platform::default_key_bindings());
    // Nothing at all, or only comments: the defaults, and nothing to say.
    for (const char* text : {"", "\n\n", "# nothing here\n; nor here\n"}) {
        // Empty text, blank lines and lines that start with # or ; all count as nothing to read,
        // so none of them sets a problem.
        const settings::Parsed p = settings::from_text(text);
        EXPECT_EQ(p.problem, "") << text;
        EXPECT_TRUE(p.values == Settings{}) << text;
    }
}

TEST(SettingsText, AHandEditedFileReadsAsMeant) {
    // One text covers the loose forms the parser takes: leading tabs and spaces, spaces around
    // '=', CRLF endings, names and values in another case (Fullscreen, YES, Smooth), a trailing
    // comment after # or ;, a key given as its scancode number (229 must read as
    // SDL_SCANCODE_RSHIFT), a non-ASCII comment, and a last line with no newline.
    const settings::Parsed p = settings::from_text(
        "  music-volume=4   # quieter\r\n"
        "\tFullscreen = YES\r\n"
        "filter = Smooth ; softer\n"
        "player-two-fire = 229\n"
        "# a comment with UTF-8: fenêtre, Größe\n"
        "effects-volume = 0");
    EXPECT_EQ(p.problem, "");
    EXPECT_EQ(p.values.music_volume, 4);
    EXPECT_TRUE(p.values.fullscreen);
    EXPECT_EQ(p.values.filter, platform::Filter::Smooth);
    EXPECT_EQ(p.values.keys[static_cast<std::size_t>(Key::I)], SDL_SCANCODE_RSHIFT);
    EXPECT_EQ(p.values.effects_volume, 0) << "a last line without an end of line counts";
}

// Files that read, but with lines the game cannot take: the good lines are
// kept, the bad ones' settings stay at their defaults, and one reason.
struct LineCase {
    // This is used both by PrintTo and by the name generator after the case list, so it must be a
    // valid gtest name made only of letters and digits.
    const char* name;
    const char* text;
    const char* problem;        // found in the note
    std::function<void(Settings&)> expect;  // applied to the defaults: what is kept
};
// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BadLines : public ::testing::TestWithParam<LineCase> {};

// from_text keeps reading past a bad line. p.values must equal the defaults with only the case's
// good lines applied, and p.problem must contain the case's text.
TEST_P(BadLines, KeepTheGoodValuesAndSayWhatWasWrong) {
    const LineCase& c = GetParam();
    const settings::Parsed p = settings::from_text(c.text);
    EXPECT_NE(p.problem.find(c.problem), std::string::npos) << p.problem;
    // However many lines are bad, the problem stays on a single line; ManyProblemsOneNote gathers
    // four bad lines into one note.
    EXPECT_EQ(p.problem.find('\n'), std::string::npos);
    Settings want;
    c.expect(want);
    // On a mismatch, the parsed values are printed back as settings text, which is easier to read
    // than the struct.
    EXPECT_TRUE(p.values == want) << settings::to_text(p.values);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadLines,
    ::testing::Values(
        LineCase{"VolumeOverTen", "music-volume = 11\neffects-volume = 2\n", "line 1: music-volume is not a volume from 0 to 10",
                 [](Settings& s) { s.effects_volume = 2; }},
        LineCase{"VolumeNegative", "effects-volume = -1\nfullscreen = yes\n", "effects-volume is not a volume",
                 [](Settings& s) { s.fullscreen = true; }},
        LineCase{"VolumeNotANumber", "music-volume = 1e1\n", "music-volume is not a volume", [](Settings&) {}},
        LineCase{"VolumeHuge", "music-volume = 99999999999999999999\n", "music-volume is not a volume", [](Settings&) {}},
        LineCase{"EmptyValue", "scale =\nmusic-volume = 7\n", "line 1: scale is not fit or whole-steps",
                 [](Settings& s) { s.music_volume = 7; }},
        LineCase{"NotYesOrNo", "pause-when-window-left = maybe\n", "is not yes or no", [](Settings&) {}},
        LineCase{"UnknownFilter", "filter = blurry\nscale = whole-steps\n", "filter is not crisp or smooth",
                 [](Settings& s) { s.scale_mode = platform::ScaleMode::WholeSteps; }},
        LineCase{"UnknownSetting", "colour = blue\nmusic-volume = 5\n", "line 1: no setting is called colour",
                 [](Settings& s) { s.music_volume = 5; }},
        LineCase{"UnknownNameNotRepeated", "\xC3\xA9t\xC3\xA9 = 3\n", "line 1: no setting has that name", [](Settings&) {}},
        LineCase{"NoEqualsSign", "[display]\nfullscreen = yes\n", "line 1: not a setting",
                 [](Settings& s) { s.fullscreen = true; }},
        LineCase{"GivenTwiceTheFirstCounts", "music-volume = 2\nmusic-volume = 9\n", "line 2: music-volume is given twice",
                 [](Settings& s) { s.music_volume = 2; }},
        LineCase{"ManyProblemsOneNote", "a = 1\nb = 2\nc = 3\nfullscreen = on\n", "line 1: no setting is called a (and 2 more)",
                 [](Settings& s) { s.fullscreen = true; }},
        LineCase{"KeyBoundTwice", "player-two-fire = 26\nmusic-volume = 1\n", "W is already player",
                 [](Settings& s) { s.music_volume = 1; }},
        LineCase{"KeyOfTheScreens", "player-one-fire = 44\nplayer-one-up = 9\n", "Space is kept for the screens",
                 [](Settings&) {}},
        LineCase{"KeyNumberOutOfRange", "player-one-up = 512\n", "player-one-up is not a key's number", [](Settings&) {}},
        LineCase{"KeyNumberNoKey", "player-one-up = 300\n", "there is no key numbered 300", [](Settings&) {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct PathCase {
    const char* name;
    // xdg and home stand for XDG_CONFIG_HOME and HOME, with nullptr meaning unset. In want, an
    // empty string means there is no place to keep settings.
    const char* xdg;
    const char* home;
    const char* want;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SettingsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPath, FollowsTheDesktopsConventions) {
    const PathCase& c = GetParam();
    EXPECT_EQ(settings::settings_path(c.xdg, c.home), c.want);
}

// An absolute XDG_CONFIG_HOME wins and needs no HOME. An unset, empty or relative one falls back
// to HOME/.config. If HOME is also missing or relative, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsPath,
    ::testing::Values(PathCase{"ConfigHome", "/cfg", "/home/p", "/cfg/fizzmoor/settings.ini"},
                      PathCase{"NoConfigHome", nullptr, "/home/p", "/home/p/.config/fizzmoor/settings.ini"},
                      PathCase{"EmptyConfigHome", "", "/home/p", "/home/p/.config/fizzmoor/settings.ini"},
                      PathCase{"RelativeConfigHome", "cfg", "/home/p", "/home/p/.config/fizzmoor/settings.ini"},
                      PathCase{"RelativeHome", nullptr, "home/p", ""},
                      PathCase{"Nothing", nullptr, nullptr, ""},
                      PathCase{"ConfigHomeWithoutHome", "/cfg", nullptr, "/cfg/fizzmoor/settings.ini"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

namespace {
class SettingsFiles : public ::testing::Test {
protected:
    // The path is two levels down, in a fizzmoor folder that does not exist until a test or
    // save_to makes it.
    fs::path file() const { return dir.path() / "fizzmoor" / "settings.ini"; }
    TempDir dir;
};
}  // namespace

TEST_F(SettingsFiles, RoundTripThroughTheDiskMakingTheFolder) {
    // The third argument false asks for no backup. save_to returns an empty string on success and
    // otherwise the reason it failed.
    EXPECT_EQ(settings::save_to(file().string(), chosen(), false), "");
    // Only the permission bits are compared: the folder save_to creates must be 0700, meaning
    // read, write and search for the owner and nothing for group or others.
    EXPECT_EQ(fs::status(file().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all)
        << "a settings folder made by the game is the user's alone";
    const settings::Loaded back = settings::load_from(file().string());
    EXPECT_EQ(back.note, "");
    // A file the game wrote itself needs no backup before the next save.
    EXPECT_FALSE(back.keep_backup);
    EXPECT_TRUE(back.values == chosen());
    // Nothing but the file is left in the folder.
    int entries = 0;
    // Exactly one entry means the save left behind no temporary file and made no backup that was
    // not asked for.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file().parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFiles, AMissingFileIsSilentAndNeedsNoBackup) {
    // The folder does not exist yet, so the file is missing: no note, default values, and no
    // backup to keep.
    const settings::Loaded none = settings::load_from(file().string());
    EXPECT_EQ(none.note, "");
    EXPECT_FALSE(none.keep_backup);
    EXPECT_TRUE(none.values == Settings{});
    // A link pointing nowhere is no file either.
    fs::create_directories(file().parent_path());
    // The link is made at the settings path itself, pointing at a name that does not exist, and it
    // must load as quietly as a missing file.
    fs::create_symlink(dir.path() / "nowhere", file());
    EXPECT_EQ(settings::load_from(file().string()).note, "");
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

// Whatever is at the path: one note naming it, the defaults (or the good
// values), and the thing itself kept as .bak before the game writes its own.
TEST_P(HostileFiles, GiveOneNoteAndAreKeptBeforeTheyAreReplaced) {
    // Each HostileCase comes from hostile_settings(), and its make function builds the case's
    // object at the path.
    const HostileCase& c = GetParam();
    TempDir dir;
    const fs::path path = dir.path() / "fizzmoor" / "settings.ini";
    fs::create_directories(path.parent_path());
    c.make(path);
    // The object is made before this check. Under root, a case that relies on an unreadable file
    // would load without a problem, so that case is skipped.
    if (c.needs_non_root && geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // symlink_status does not follow links, so a link is recorded as a link. That lets the .bak be
    // compared with it later.
    const auto before = fs::symlink_status(path).type();

    const auto t0 = std::chrono::steady_clock::now();
    const settings::Loaded loaded = settings::load_from(path.string());
    // Loading must finish within two seconds, whatever sits at the path.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // rfind with position 0 tests whether the note starts with the prefix: the game's name, the
    // full path and ": ", with the reason after that.
    EXPECT_EQ(loaded.note.rfind("fizzmoor: ignoring settings " + path.string() + ": ", 0), 0u) << loaded.note;
    EXPECT_NE(loaded.note.find(c.reason), std::string::npos) << loaded.note;
    EXPECT_EQ(loaded.note.find('\n'), std::string::npos);
    EXPECT_TRUE(loaded.values == Settings{});
    EXPECT_TRUE(loaded.keep_backup);

    // Passing loaded.keep_backup makes save_to keep what was there as settings.ini.bak, with the
    // same file type as before, and then write a file that loads with no note.
    ASSERT_EQ(settings::save_to(path.string(), chosen(), loaded.keep_backup), "");
    const fs::path bak = path.string() + ".bak";
    EXPECT_EQ(fs::symlink_status(bak).type(), before) << "the old file is kept as it was";
    const settings::Loaded now = settings::load_from(path.string());
    EXPECT_EQ(now.note, "");
    EXPECT_TRUE(now.values == chosen());
}

INSTANTIATE_TEST_SUITE_P(Settings, HostileFiles, ::testing::ValuesIn(hostile_settings()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFiles, AWriteThatCannotHappenSaysWhyAndHarmsNothing) {
    // The folder's place is taken by a file.
    write_file(dir.path() / "fizzmoor", "not a folder");
    // Where the folder should be there is a plain file. save_to must say so and leave the file's
    // contents untouched.
    const std::string why = settings::save_to(file().string(), chosen(), false);
    EXPECT_NE(why.find("is not a folder"), std::string::npos) << why;
    EXPECT_EQ(read_file(dir.path() / "fizzmoor"), "not a folder");
    if (geteuid() != 0) {
        // A folder the user may not write in.
        const fs::path locked = dir.path() / "locked";
        fs::create_directories(locked / "fizzmoor");
        // The folder allows read and search only, so nothing can be made in it and save_to must
        // return a reason. Root ignores these bits, hence the geteuid check. Write permission is
        // restored afterwards so the tree is writable again.
        fs::permissions(locked / "fizzmoor", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_NE(settings::save_to((locked / "fizzmoor" / "settings.ini").string(), chosen(), false), "");
        fs::permissions(locked / "fizzmoor", fs::perms::owner_all);
    }
}

// A writer killed at any moment of its write leaves the old file or the new
// one, whole, and never anything between.
TEST_F(SettingsFiles, AWriterKilledMidWriteLeavesAWholeFile) {
    // Two distinct values, a and b, so that any whole file read back can be recognised as one or
    // the other; b differs from the defaults only in music volume.
    Settings a = chosen();
    Settings b;
    b.music_volume = 8;
    // Saved once before any kill, so every round starts with a whole file already in place.
    ASSERT_EQ(settings::save_to(file().string(), a, false), "");
    // A fixed seed makes the kill times the same on every run.
    std::mt19937 random(22);
    for (int round = 0; round < 60; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child saves in an endless loop, b first because i = 0 is even, then a, and so
            // on. It never returns into gtest; only the SIGKILL below ends it.
            for (int i = 0;; ++i) settings::save_to(file().string(), i % 2 ? a : b, false);
        }
        // Waits 200 to 5199 microseconds, so the kill lands at different points inside a save.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
        kill(pid, SIGKILL);
        int status = 0;
        // Reaping the child makes sure no save is still running when the file is read.
        waitpid(pid, &status, 0);
        const settings::Loaded now = settings::load_from(file().string());
        ASSERT_EQ(now.note, "") << "round " << round;
        // The file must load with no note and equal a or b exactly. Anything else means a
        // half-written file was visible.
        ASSERT_TRUE(now.values == a || now.values == b) << "round " << round;
    }
}
