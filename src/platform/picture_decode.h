#pragma once
// Checking and decoding picture files (PNG and JPEG) held in memory. The size
// a file declares is read from its header and held to a bound before the
// decoder sees a byte, so a small file can never ask for gigabytes; a decoder
// that reports damage, warnings included, refuses the picture.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The largest picture the game takes: no side beyond 8192 pixels, and no more
// pixels than four 1280 by 720 windows (about 14 MiB decoded). The largest
// picture the game keeps is one window.
inline constexpr std::uint32_t kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 4ull * 1280 * 720;

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size declared by the PNG or JPEG header at the start of `data`.
// Throws LoadError naming `name` when the data is neither, when the header is
// cut short, or when the size is empty or beyond the bounds above.
PictureSize checked_picture_size(const unsigned char* data, std::size_t size, const std::string& name);

}  // namespace platform
