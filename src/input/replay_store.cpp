/*
 * Finds the folder replays go in, saves a replay there under a fresh name stamped with the local
 * time, and prunes older ones. The folder comes from XDG_DATA_HOME or else HOME, each used only
 * when absolute and at most kMaxFolderBytes long. keep_replay makes the folder, asks new_name for
 * a name past any of the same second, writes through write_replay, then lists only the files
 * ours() recognises and removes the oldest beyond keep, never the one just written.
 */
#include "input/replay_store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace input {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxFolderBytes = 4096;
constexpr const char* kPrefix = "fizzmoor-";
constexpr const char* kSuffix = ".replay";

// An absolute folder named by an environment variable, or "".
std::string absolute_from(const char* name) {
    const char* v = std::getenv(name);
    // A relative or empty value is treated as unset.
    if (!v || v[0] != '/') return "";
    const std::string s(v);
    return s.size() <= kMaxFolderBytes ? s : "";
}

// Needs at least one character between prefix and suffix; files named otherwise are never pruned.
bool ours(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.size() > std::char_traits<char>::length(kPrefix) + std::char_traits<char>::length(kSuffix) &&
           name.rfind(kPrefix, 0) == 0 && name.ends_with(kSuffix);
}

// fizzmoor-2026-12-16-054047.replay, then -2, -3 ... for more in the same
// second: always one past the highest there, so a name that was pruned is
// never given to a newer replay.
fs::path new_name(const fs::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = kPrefix + std::string(stamp);
    int highest = 0;
    std::error_code ec;
    // A listing error ends the scan; the name is chosen from what was seen.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(base, 0) != 0 || !name.ends_with(kSuffix)) continue;
        const std::string rest = name.substr(base.size(), name.size() - base.size() - std::strlen(kSuffix));
        // The bare base counts as 1, so the next is -2; a dash and one to four digits count as
        // that number. Example: base, base-2 and base-7 present give base-8. Four digits keep stoi
        // in range.
        if (rest.empty()) highest = std::max(highest, 1);
        else if (rest.size() >= 2 && rest.size() < 6 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos)
            highest = std::max(highest, std::stoi(rest.substr(1)));
    }
    std::string name = base;
    if (highest > 0) name.append("-").append(std::to_string(highest + 1));
    name += kSuffix;
    return folder / name;
}

}  // namespace

std::string replay_folder(std::string& why_not) {
    std::string base = absolute_from("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = absolute_from("HOME");
        if (home.empty()) {
            why_not = "neither XDG_DATA_HOME nor HOME names an absolute folder";
            return "";
        }
        base = home + "/.local/share";
    }
    return base + "/fizzmoor/replays";
}

std::string keep_replay(const std::string& folder, const Replay& replay, int keep) {
    std::error_code ec;
    // An existing folder is not an error.
    fs::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot make " + folder + ": " + ec.message());
    const fs::path path = new_name(folder);
    write_replay(path.string(), replay);

    // The oldest of ours beyond `keep` go; other files are never touched.
    struct Kept {
        fs::path path;
        fs::file_time_type when;
    };
    std::vector<Kept> kept;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!ours(it->path()) || !it->is_regular_file(e)) continue;
        kept.push_back({it->path(), it->last_write_time(e)});
    }
    if (static_cast<int>(kept.size()) > keep) {
        // Oldest first, ties broken by name, so the order is the same on every run.
        std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            return a.when != b.when ? a.when < b.when : a.path.filename() < b.path.filename();
        });
        // Removes the first kept.size() - keep entries: with 23 files and keep 20, indices 0 to 2.
        // Removal errors are ignored.
        for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < kept.size(); ++i) {
            // The new file is skipped even when its time sorts it among the oldest.
            if (kept[i].path == path) continue;
            fs::remove(kept[i].path, ec);
        }
    }
    return path.string();
}

}  // namespace input
