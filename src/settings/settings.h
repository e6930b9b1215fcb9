#pragma once
// The player's settings, remembered from one game to the next: the two
// volumes, the display, the pause when the window is left, and each player's
// six match keys. Plain values, kept in a small text file:
//
//   $XDG_CONFIG_HOME/fizzmoor/settings.ini, or ~/.config/fizzmoor/settings.ini
//   when XDG_CONFIG_HOME is unset or not an absolute path. With neither that
//   nor an absolute HOME there is nowhere to keep them: the game says so once
//   and plays on the defaults.
//
// Reading never stops the game. A missing file is no fault and says nothing.
// A file that cannot be read as a whole (not a regular file, larger than
// 64 KiB, a line over 200 characters, control or NUL bytes: not a file the
// game wrote) gives the defaults. A file that reads but holds bad lines (an
// unknown setting, a value out of range, a setting given twice) keeps every
// good value; each bad line's setting stays at its default (of a setting
// given twice the first counts), and if the keys together do not make a
// playable set (a key bound twice, a key the screens use) all twelve keys
// go back to the defaults. Either way the game prints one line, "fizzmoor:
// ignoring settings <path>: <reason>", and the file it complained of is kept
// as settings.ini.bak before the game first writes its own, so nothing the
// player wrote is lost.
//
// Writing is atomic: a new file in the same folder, on the disk, then
// renamed over the old one, so the file is always whole, old or new.

#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/scaling.h"

namespace platform {
class Window;
}

namespace settings {

inline constexpr int kMaxVolume = 10;
// The most a settings file may hold, and the longest line in it.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxLineLength = 200;

struct Settings {
    int music_volume = kMaxVolume;    // 0 to 10
    int effects_volume = kMaxVolume;  // 0 to 10
    bool fullscreen = false;
    platform::ScaleMode scale_mode = platform::ScaleMode::Fit;
    platform::Filter filter = platform::Filter::Crisp;
    bool pause_when_window_left = true;
    // The position (SDL scancode) of each match key, in the order of
    // platform::Key: player one's up, down, tilt lower, tilt higher, fire and
    // next element, then player two's. keys[index(match_key(p, action))].
    platform::KeyBindings keys = platform::default_key_bindings();

    bool operator==(const Settings&) const = default;
};

// The text of a settings file holding `values`.
std::string to_text(const Settings& values);

// Settings read from a file's text, and the reason for the one note (empty
// when every line was right).
struct Parsed {
    Settings values;
    std::string problem;
};
Parsed from_text(std::string_view text);

// Where the settings are kept, given the environment's XDG_CONFIG_HOME and
// HOME (either may be null); empty when nowhere.
std::string settings_path(const char* xdg_config_home, const char* home);

// Reads the file at `path`. `note` is the one line to print (without the
// end of line), empty when there is nothing to say; `keep_backup` is set
// when whatever is at the path must be kept as .bak before it is replaced.
struct Loaded {
    Settings values;
    std::string note;
    bool keep_backup = false;
};
Loaded load_from(const std::string& path);
// Writes `values` to `path` atomically, first keeping what is there as
// path.bak when `keep_backup`. Empty on success, otherwise the reason.
std::string save_to(const std::string& path, const Settings& values, bool keep_backup);

// The game's own settings, for the whole process.
// What the player has chosen (the defaults until load()).
Settings& current();
// Where they are kept (from the environment); empty when nowhere.
const std::string& path();
// Reads them from path() into current(), printing the one note, if any, to
// the error stream.
void load();
// Writes current() to path(). False when it could not (nowhere to keep
// them, or the write failed: one note, the first time only).
bool save();

// Puts current() into effect: the master volumes, the keys, the scaling
// and fullscreen of `window`.
void apply(platform::Window& window);
// The game's start: load(), then apply().
void start(platform::Window& window);
// Once a frame: a change the player made outside the options (F11 or
// Alt+Enter) is taken into current() and saved.
void follow(const platform::Window& window);

}  // namespace settings
