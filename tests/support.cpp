/*
 * Implements the shared test helpers: sound counts from the recorded log, temporary and working
 * folders that undo themselves in their destructors, and writers for picture, sound and raw-file
 * fixtures, plus the test process's gtest entry point. Every fixture writer creates the parent
 * folder first, so a test can name a path deep inside a fresh TempDir. Both `ensure_multimedia`
 * and `main` set the dummy drivers without overwriting, so a driver named in the environment still
 * wins.
 */
#include "support.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/system.h"

namespace testing_support {

// Matches the sound by address, so only that exact Sound object counts.
int SoundLog::count(const platform::Sound& s, platform::SoundEvent e) const {
    int n = 0;
    for (const auto& r : records) n += (r.sound == &s && r.event == e);
    return n;
}

int SoundLog::count(platform::SoundEvent e) const {
    int n = 0;
    for (const auto& r : records) n += (r.event == e);
    return n;
}

TempDir::TempDir() {
    std::random_device rd;
    // One `random_device` number in the name keeps test processes that run side by side in
    // separate folders.
    path_ = std::filesystem::temp_directory_path() / ("fizzmoor-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The previous directory is captured before switching, and the destructor goes back to it.
ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() { std::filesystem::current_path(previous_); }

void ensure_multimedia() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::init_multimedia();
}

void save_png(const platform::Image& image, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // ASSERT in a void helper returns only from this helper, not from the calling test.
    ASSERT_EQ(IMG_SavePNG(image.sdl(), path.c_str()), 0) << IMG_GetError();
}

void save_jpeg(const platform::Image& image, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(IMG_SaveJPG(image.sdl(), path.c_str(), 90), 0) << IMG_GetError();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds a 44-byte header and then the samples. For example, 44100 Hz for 0.5 s gives 22050
// samples and 44100 data bytes, so the RIFF size is 36 + 44100 = 44136. Byte rate is rate * 2 and
// block align is 2, for 16-bit mono.
void write_wav(const std::filesystem::path& path, int rate, double seconds) {
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
    std::string out;
    // These lambdas write little-endian, as WAV requires, low byte first.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A sawtooth running from 0 to 9900 that repeats every 100 samples.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 100) * 100));
    write_file(path, out);
}

platform::Image solid(int w, int h, platform::Colour c, bool alpha) {
    platform::Image img = platform::Image::blank(w, h, alpha);
    img.fill_rect(img.rect(), c);
    return img;
}

}  // namespace testing_support

// Every test process runs headless unless told otherwise.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
