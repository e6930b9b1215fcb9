#pragma once
// Where finished matches are kept as replays: the last 20, in
// $XDG_DATA_HOME/fizzmoor/replays (~/.local/share/fizzmoor/replays when that
// is unset). Both variables come from outside and are used only when they
// name an absolute folder of a sane length.

#include <string>

#include "input/replay.h"

namespace input {

constexpr int kKeptReplays = 20;

// The folder, or "" with the reason when neither variable is usable.
std::string replay_folder(std::string& why_not);

// Writes the replay under a new name in `folder` (made when missing), then
// removes the oldest of the game's replays there beyond `keep`. Returns the
// new file's path. Throws std::runtime_error with the reason; a failure
// loses this replay and nothing else.
std::string keep_replay(const std::string& folder, const Replay& replay, int keep = kKeptReplays);

}  // namespace input
