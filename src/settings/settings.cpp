/*
 * Reads and writes the player's settings as name = value lines and holds the process's own copy.
 * from_text parses text into a Settings, keeping each good line and summing up the bad ones in one
 * problem; to_text writes the same form back. load_from and save_to join these to files through
 * the platform calls. The Store behind current(), path(), load() and save() carries the values,
 * the path, and whether the file found must be backed up before the first write. start runs load
 * then apply, and follow saves a fullscreen toggle that the platform reports.
 */
#include "settings/settings.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace settings {

namespace {

using platform::Key;
using platform::MatchAction;

constexpr const char* kActionNames[] = {"up", "down", "tilt-lower", "tilt-higher", "fire", "next-element"};
constexpr const char* kPlayerNames[] = {"player-one", "player-two"};

// Key settings are numbered player by player: with six actions, i = 7 gives player 7 / 6 = 1 and
// action 7 % 6 = 1, so player-two-down.
std::string key_setting_name(std::size_t i) {
    return std::string(kPlayerNames[i / platform::kMatchActions]) + "-" + kActionNames[i % platform::kMatchActions];
}

// The settings other than the keys, by name, in the file's order.
enum class Field { MusicVolume, EffectsVolume, Fullscreen, Scale, Filter, PauseWhenLeft, Count };
constexpr const char* kFieldNames[] = {"music-volume", "effects-volume", "fullscreen",
                                       "scale",        "filter",         "pause-when-window-left"};
constexpr std::size_t kFields = static_cast<std::size_t>(Field::Count);
constexpr std::size_t kNames = kFields + platform::kMatchKeys;

// One index space covers every name: 0 to 5 are the fields in Field's order and the rest are the
// keys, so n = kFields + i names keys[i].
std::string name_of(std::size_t n) { return n < kFields ? kFieldNames[n] : key_setting_name(n - kFields); }

// Compares exactly; from_text lower-cases the name first, so names in the file are case-blind.
std::optional<std::size_t> find_name(std::string_view name) {
    for (std::size_t n = 0; n < kNames; ++n)
        if (name == name_of(n)) return n;
    return std::nullopt;
}

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number of at most `digits` digits, nothing else.
std::optional<int> whole_number(std::string_view v, std::size_t digits) {
    // The digit bound keeps n from overflowing; leading zeros pass, so 007 reads as 7.
    if (v.empty() || v.size() > digits) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string lower(std::string_view v) {
    std::string out(v);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<bool> yes_or_no(std::string_view v) {
    const std::string s = lower(v);
    if (s == "yes" || s == "on" || s == "true") return true;
    if (s == "no" || s == "off" || s == "false") return false;
    return std::nullopt;
}

// A name fit to quote back in a note: short, plain letters, digits and
// dashes. Anything else is not repeated (the file may be anything at all).
bool quotable(std::string_view name) {
    // Caps a quoted name at 40 characters so the note stays one short line.
    if (name.empty() || name.size() > 40) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// Sets the named setting from its value; the reason it cannot, otherwise.
std::string take(Settings& s, std::size_t n, std::string_view value) {
    // Key indices come after the fields; a code needs one to three digits and must lie in 1 to
    // 511.
    if (n >= kFields) {
        const auto code = whole_number(value, 3);
        if (!code || *code < 1 || *code > 511) return "is not a key's number (1 to 511)";
        s.keys[n - kFields] = *code;
        return "";
    }
    // Each failing case returns before writing anything, and success is the empty string.
    switch (static_cast<Field>(n)) {
        case Field::MusicVolume:
        case Field::EffectsVolume: {
            const auto level = whole_number(value, 2);
            if (!level || *level > kMaxVolume) return "is not a volume from 0 to 10";
            (n == static_cast<std::size_t>(Field::MusicVolume) ? s.music_volume : s.effects_volume) = *level;
            return "";
        }
        case Field::Fullscreen:
        case Field::PauseWhenLeft: {
            const auto on = yes_or_no(value);
            if (!on) return "is not yes or no";
            (n == static_cast<std::size_t>(Field::Fullscreen) ? s.fullscreen : s.pause_when_window_left) = *on;
            return "";
        }
        case Field::Scale: {
            const std::string v = lower(value);
            if (v == "fit") s.scale_mode = platform::ScaleMode::Fit;
            else if (v == "whole-steps") s.scale_mode = platform::ScaleMode::WholeSteps;
            else return "is not fit or whole-steps";
            return "";
        }
        case Field::Filter: {
            const std::string v = lower(value);
            if (v == "crisp") s.filter = platform::Filter::Crisp;
            else if (v == "smooth") s.filter = platform::Filter::Smooth;
            else return "is not crisp or smooth";
            return "";
        }
        // find_name never yields Count, so this case only falls through to the closing reason.
        case Field::Count:
            break;
    }
    return "is not known";
}

// The bytes of a text file the game could have written: no NUL, no control
// characters but tab, carriage return and line feed.
bool text_bytes(std::string_view text) {
    // Bytes from 0x80 up pass, so UTF-8 text in comments is kept; DEL and the other control bytes
    // fail.
    for (unsigned char c : text)
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
        else if (c == 0x7F) return false;
    return true;
}

// A path fit for the one line of a note: control characters (a newline in
// XDG_CONFIG_HOME, say) shown as '?', and a very long path cut short.
std::string printable(const std::string& path) {
    std::string out;
    for (unsigned char c : path) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    if (out.size() > 300) out = out.substr(0, 300) + "...";
    return out;
}

std::string note_for(const std::string& path, const std::string& reason) {
    return "fizzmoor: ignoring settings " + printable(path) + ": " + reason;
}

}  // namespace

std::string to_text(const Settings& s) {
    std::string out =
        "# Fizzmoor's settings, written by the game whenever they change.\n"
        "# Volumes are 0 to 10. scale is fit (the largest size that fits the screen)\n"
        "# or whole-steps (2x, 3x only); filter is crisp or smooth.\n"
        "# Keys are positions on the keyboard, numbered as SDL numbers them (4 is the\n"
        "# key labelled A on a US keyboard, 26 the one labelled W), whatever the\n"
        "# keyboard's layout prints on them.\n";
    // The indices 0 to 5 below must follow kFieldNames, since name_of(n) writes the name and
    // from_text maps it back through the same table.
    auto line = [&](std::size_t n, const std::string& value) { out += name_of(n) + " = " + value + "\n"; };
    line(0, std::to_string(s.music_volume));
    line(1, std::to_string(s.effects_volume));
    line(2, s.fullscreen ? "yes" : "no");
    line(3, s.scale_mode == platform::ScaleMode::WholeSteps ? "whole-steps" : "fit");
    line(4, s.filter == platform::Filter::Smooth ? "smooth" : "crisp");
    line(5, s.pause_when_window_left ? "yes" : "no");
    for (std::size_t i = 0; i < platform::kMatchKeys; ++i) line(kFields + i, std::to_string(s.keys[i]));
    return out;
}

Parsed from_text(std::string_view text) {
    Parsed r;
    if (!text_bytes(text)) {
        r.problem = "it holds bytes that are not text; playing on the defaults";
        return r;
    }
    // seen marks each name met even when its value failed, so a later line with the same name is
    // reported as given twice and the default stays.
    std::array<bool, kNames> seen{};
    std::string first;
    int problems = 0;
    // Only the first problem's text is kept; the rest are only counted.
    auto problem = [&](std::size_t line, const std::string& what) {
        if (problems++ == 0) first = "line " + std::to_string(line) + ": " + what;
    };
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a newline takes the rest of the text; a file ending in a newline
        // leaves text empty and ends the loop with no extra blank line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // An overlong line throws away even the lines already read, unlike a bad line.
        if (raw.size() > kMaxLineLength) {
            r = {};
            r.problem = "line " + std::to_string(number) + " is longer than " + std::to_string(kMaxLineLength) +
                        " characters; playing on the defaults";
            return r;
        }
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            problem(number, "not a setting (name = value)");
            continue;
        }
        const std::string_view name = trim(line.substr(0, eq));
        std::string_view value = line.substr(eq + 1);
        // A comment may follow the value.
        value = trim(value.substr(0, value.find_first_of("#;")));
        const auto n = find_name(lower(name));
        if (!n) {
            problem(number, quotable(name) ? "no setting is called " + std::string(name) : "no setting has that name");
            continue;
        }
        if (seen[*n]) {
            problem(number, name_of(*n) + " is given twice; the first counts");
            continue;
        }
        seen[*n] = true;
        // take works on a copy, so r.values changes only when the value was accepted.
        Settings tried = r.values;
        if (const std::string why = take(tried, *n, value); !why.empty()) {
            problem(number, name_of(*n) + " " + why);
            continue;
        }
        r.values = tried;
    }
    // The key set is judged as a whole after every line is read: a refusal resets every key and
    // counts as one more problem, the first one if no line failed.
    if (const std::string why = platform::bindings_refusal(r.values.keys); !why.empty()) {
        r.values.keys = platform::default_key_bindings();
        if (problems++ == 0) first = "the keys: " + why + "; every key is back to its default";
    }
    if (problems > 0) {
        r.problem = first;
        if (problems > 1) r.problem += " (and " + std::to_string(problems - 1) + " more)";
        r.problem += "; the other settings are kept";
    }
    return r;
}

std::string settings_path(const char* xdg_config_home, const char* home) {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME; a null pointer counts as not
    // absolute.
    const auto absolute = [](const char* p) { return p && p[0] == '/'; };
    if (absolute(xdg_config_home)) return std::string(xdg_config_home) + "/fizzmoor/settings.ini";
    if (absolute(home)) return std::string(home) + "/.config/fizzmoor/settings.ini";
    return "";
}

Loaded load_from(const std::string& path) {
    Loaded r;
    const platform::FileRead file = platform::read_small_file(path, kMaxFileBytes);
    // A missing file gives the defaults, with no note and no backup.
    if (file.missing) return r;
    // Whatever is at the path is kept before the game writes its own there.
    r.keep_backup = true;
    // A refusal from reading leaves the backup flag set, so the unread file is kept as .bak on the
    // first save.
    if (!file.refusal.empty()) {
        r.note = note_for(path, file.refusal + "; playing on the defaults");
        return r;
    }
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    Parsed parsed = from_text(text);
    r.values = parsed.values;
    // Only a file that parsed without a single problem may be overwritten without a backup.
    if (parsed.problem.empty())
        r.keep_backup = false;
    else
        r.note = note_for(path, parsed.problem);
    return r;
}

std::string save_to(const std::string& path, const Settings& values, bool keep_backup) {
    if (keep_backup)
        if (std::string why = platform::keep_as_backup(path); !why.empty()) return why;
    return platform::write_file_atomically(path, to_text(values));
}

namespace {
struct Store {
    Settings values;
    // Computed once, from the environment as it stands when the store is first used.
    std::string path = settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    bool keep_backup = false;
    bool told_of_failed_save = false;
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

Settings& current() { return store().values; }

const std::string& path() { return store().path; }

void load() {
    Store& s = store();
    if (s.path.empty()) {
        std::fputs("fizzmoor: settings are not kept: HOME is not set to an absolute folder; playing on the defaults\n",
                   stderr);
        return;
    }
    Loaded loaded = load_from(s.path);
    s.values = loaded.values;
    s.keep_backup = loaded.keep_backup;
    if (!loaded.note.empty()) std::fprintf(stderr, "%s\n", loaded.note.c_str());
}

bool save() {
    Store& s = store();
    if (s.path.empty()) return false;
    const std::string why = save_to(s.path, s.values, s.keep_backup);
    if (why.empty()) {
        // The backup is needed only before the first successful write; later saves replace the
        // game's own file.
        s.keep_backup = false;
        return true;
    }
    // exchange returns the old flag, so only the first failing save prints.
    if (!std::exchange(s.told_of_failed_save, true))
        std::fprintf(stderr, "fizzmoor: cannot keep settings in %s: %s\n", printable(s.path).c_str(), why.c_str());
    return false;
}

void apply(platform::Window& window) {
    const Settings& s = current();
    platform::set_master_volume(platform::SoundKind::Music, s.music_volume);
    platform::set_master_volume(platform::SoundKind::Effect, s.effects_volume);
    platform::bind_keys(s.keys);
    window.set_scaling(s.scale_mode, s.filter);
    window.set_fullscreen(s.fullscreen);
}

void start(platform::Window& window) {
    load();
    apply(window);
}

void follow(const platform::Window& window) {
    Settings& s = current();
    // Saves only when the platform reports a toggle this frame and the window's state differs from
    // the setting, so unchanged frames write nothing.
    if (!platform::frame_signals().fullscreen_toggled || window.fullscreen() == s.fullscreen) return;
    s.fullscreen = window.fullscreen();
    save();
}

}  // namespace settings
