#pragma once
// Reading an asset file whole into memory, safely: only a regular file is
// opened, without ever waiting on it (a named pipe, a device, a folder or a
// link to one is refused at once), and nothing is read beyond a size bound
// chosen for the kind of file. Every decoder works from these bytes; nothing
// else opens an asset path.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The most bytes a file of each kind may hold.
inline constexpr std::size_t kMiB = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPictureFileBytes = 32 * kMiB;
inline constexpr std::size_t kMaxSoundFileBytes = 64 * kMiB;
inline constexpr std::size_t kMaxFontFileBytes = 8 * kMiB;

using FileBytes = std::vector<unsigned char>;

// The whole of the regular file at `path`, at most `max_bytes` long.
// Throws LoadError naming the file, with the reason, otherwise.
FileBytes read_asset_file(const std::string& path, std::size_t max_bytes);

// Writes `bytes` to `path` so that the path holds either its old content or
// the whole new one, never a part: a temporary file beside it, flushed to the
// disk, then renamed over it. On failure (a full disk, a folder that cannot
// be written) the temporary file is removed and std::runtime_error says why.
void write_file_atomically(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace platform
