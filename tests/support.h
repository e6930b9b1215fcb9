#pragma once
// Shared helpers for the tests: a listener that records sounds, scripted
// input installed for a test's lifetime, and temporary folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/input.h"
#include "platform/sound.h"

namespace testing_support {

struct SoundRecord {
    const platform::Sound* sound;
    platform::SoundEvent event;
    double volume;
};

// Records every sound the game starts, stops or sets a volume on.
class SoundLog final : public platform::SoundListener {
public:
    SoundLog() { previous_ = platform::set_sound_listener(this); }
    ~SoundLog() override { platform::set_sound_listener(previous_); }
    void on_sound(const platform::Sound& s, platform::SoundEvent e, double v) override {
        records.push_back({&s, e, v});
    }
    int count(const platform::Sound& s, platform::SoundEvent e) const;
    int count(platform::SoundEvent e) const;
    void clear() { records.clear(); }
    std::vector<SoundRecord> records;

private:
    platform::SoundListener* previous_;
};

// Scripted keyboard and mouse, installed while the object lives.
class ScopedInput {
public:
    ScopedInput() { previous_ = platform::set_input(&state); }
    ~ScopedInput() { platform::set_input(previous_); }
    platform::ScriptedInput state;

private:
    const platform::Input* previous_;
};

// A fresh temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs code in another working directory for the object's lifetime.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();

private:
    std::filesystem::path previous_;
};

// Brings the multimedia layer up once for the test process.
void ensure_multimedia();

// Writes pictures and sounds for fixtures.
void save_png(const platform::Image& image, const std::filesystem::path& path);
void save_jpeg(const platform::Image& image, const std::filesystem::path& path);
void write_wav(const std::filesystem::path& path, int sample_rate, double seconds);
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

// A picture filled with one colour.
platform::Image solid(int w, int h, platform::Colour c, bool alpha = true);

}  // namespace testing_support

inline std::ostream& operator<<(std::ostream& os, const platform::Colour& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace testing_support {
// What a pixel of the given colour and alpha looks like drawn over black.
inline platform::Colour blend_over_black(platform::Colour c) {
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint8_t>((v * c.a + 127) / 255); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}
}  // namespace testing_support

#include "assets.h"
#include "fizzmoor.h"

namespace testing_support {
// The real application drawing onto an off-screen window-sized picture.
struct TestGame {
    TestGame() : surface((assets(), platform::Image::blank(SCREEN_WIDTH, SCREEN_HEIGHT, false))),
                 game(surface, HOME_SCREEN, SCREEN_WIDTH, SCREEN_HEIGHT) {}
    platform::Image surface;
    Fizzmoor game;
};
}  // namespace testing_support
