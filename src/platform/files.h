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

// The same reading, for a file the game may do without (its settings): the
// bytes, or why they could not be had. `missing` is set when nothing is at
// the path at all (or a link points nowhere), which is no fault.
struct FileRead {
    FileBytes bytes;
    std::string refusal;
    bool missing = false;
};
FileRead read_small_file(const std::string& path, std::size_t max_bytes);

// Replaces the file at `path` with `bytes` so that, whatever happens
// meanwhile (a crash, the power going), the path holds either the old file
// whole or the new one whole: the bytes go to a new file in the same folder,
// reach the disk, and only then take the path's place. The folders on the way
// are made (readable by the user alone) where missing. Empty on success,
// otherwise the reason.
std::string write_file_atomically(const std::string& path, const std::string& bytes);

// Keeps whatever is at `path` (a file, a folder, a pipe, a link) as
// `path` + ".bak", replacing an older one. Empty on success, or when
// nothing was there; otherwise the reason.
std::string keep_as_backup(const std::string& path);

}  // namespace platform
