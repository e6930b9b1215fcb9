// Checks the game's own asset pack as committed: every file the store and the
// screens read exists, decodes, and has the format and size the game expects,
// so a broken regeneration is caught.

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/image.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Returns up to `n` leading bytes, trimmed to what was actually read. A short file gives fewer
// bytes and a missing file gives an empty string, so the signature checks simply fail.
std::string head_of(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The standard 8-byte PNG signature, and for JPEG the start-of-image marker FF D8 followed by the
// FF of the next marker.
bool is_png(const fs::path& p) { return head_of(p, 8) == "\x89PNG\r\n\x1a\n"; }
bool is_jpeg(const fs::path& p) { return head_of(p, 3) == "\xFF\xD8\xFF"; }

struct PictureCase {
    const char* path;
    int width, height;
    bool transparent_corners;
};
// Lets gtest name a failing case by its path instead of dumping the struct's bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

class AssetPackPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    // Loading pictures goes through the multimedia layer, so it is brought up before each case.
    void SetUp() override { ensure_multimedia(); }
};

}  // namespace

TEST_P(AssetPackPicture, DecodesAtItsSizeAndFormat) {
    const PictureCase c = GetParam();
    // The paths are relative, so the tests must run from the folder that holds `assets`.
    ASSERT_TRUE(fs::exists(c.path)) << c.path;
    const std::string path = c.path;
    // The extension picks the signature: anything not ending in .png must be a JPEG.
    if (path.ends_with(".png"))
        EXPECT_TRUE(is_png(path));
    else
        EXPECT_TRUE(is_jpeg(path));
    // Decoded through the game's own loader, so the size check sees what the game gets.
    const platform::Image img = platform::Image::load(path);
    EXPECT_EQ(img.width(), c.width);
    EXPECT_EQ(img.height(), c.height);
    if (c.transparent_corners) {
        ASSERT_TRUE(img.has_alpha());
        // Each 100-pixel frame of a sheet, or the whole picture, has clear corners.
        const int frame = c.width == 800 ? 100 : c.width;
        for (int x0 = 0; x0 < c.width; x0 += frame)
            for (auto [x, y] : {std::pair{x0, 0}, {x0 + frame - 1, 0}, {x0, c.height - 1}, {x0 + frame - 1, c.height - 1}})
                EXPECT_EQ(img.pixel(x, y).a, 0) << "corner " << x << "," << y;
    }
}

// Each case gives the exact width and height the game expects, and whether corners must be fully
// transparent. Backdrops and opaque plates skip the corner check.
INSTANTIATE_TEST_SUITE_P(
    AssetPack, AssetPackPicture,
    ::testing::Values(PictureCase{"assets/images/weapons/water_gun.png", 120, 125, true},
                      PictureCase{"assets/images/weapons/duck.png", 120, 125, true},
                      PictureCase{"assets/images/weapons/future.png", 130, 135, true},
                      PictureCase{"assets/images/weapons/boat.png", 120, 125, true},
                      PictureCase{"assets/images/water_bubble.png", 800, 100, true},
                      PictureCase{"assets/images/grass_bubble.png", 800, 100, true},
                      PictureCase{"assets/images/fire_bubble.png", 800, 100, true},
                      PictureCase{"assets/images/battle_arena.png", 1280, 720, false},
                      PictureCase{"assets/images/grass_battle_arena.jpeg", 1280, 720, false},
                      PictureCase{"assets/images/fire_battle_arena.jpeg", 1280, 720, false},
                      PictureCase{"assets/images/fizzmoor.png", 1280, 720, false},
                      PictureCase{"assets/images/pause.png", 640, 360, false},
                      PictureCase{"assets/images/gameselection_space.jpeg", 640, 360, false},
                      PictureCase{"assets/images/selectionarrow_left.png", 640, 360, true},
                      PictureCase{"assets/images/selectionarrow_right.png", 640, 360, true},
                      PictureCase{"assets/images/menu_hints_title.png", 796, 26, true},
                      PictureCase{"assets/images/selection_keys.png", 525, 24, true},
                      PictureCase{"assets/images/selection_keys_online.png", 667, 24, true},
                      PictureCase{"assets/images/selection_computer.png", 224, 48, false},
                      PictureCase{"assets/images/level_panel.png", 360, 180, true},
                      PictureCase{"assets/images/computer_plates_plain.png", 336, 24, false},
                      PictureCase{"assets/images/computer_plates_grass.png", 336, 24, false},
                      PictureCase{"assets/images/computer_plates_fire.png", 336, 24, false},
                      PictureCase{"assets/images/demo_banner.png", 466, 40, true},
                      PictureCase{"assets/images/net_quality.png", 160, 32, true},
                      PictureCase{"assets/images/options_backdrop.jpeg", 1280, 720, false},
                      PictureCase{"assets/images/online_backdrop.jpeg", 1280, 720, false}));

TEST(AssetPack, EverySoundIsA16BitWavAt44100Hz) {
    ensure_multimedia();
    // Checked with SDL's own WAV loader, which reports the file's rate, sample format and data
    // length.
    for (const char* f : {"moving.wav", "waterfire.wav", "firegrass.wav", "watergrass2.wav", "ballonball.wav",
                          "gunshooting.wav", "hometheme.wav", "pausetheme.wav", "player1-wins.wav",
                          "player2wins.wav"}) {
        const std::string path = std::string("assets/sounds/") + f;
        SDL_AudioSpec format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // ASSERT stops the whole test at the first unreadable file, so later files in the list go
        // unchecked.
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &length), nullptr) << path << ": " << SDL_GetError();
        EXPECT_EQ(format.freq, 44100) << path;
        // Signed 16-bit little-endian samples.
        EXPECT_EQ(format.format, AUDIO_S16LSB) << path;
        EXPECT_GT(length, 0u) << path;
        // The buffer exists only after a successful load, so it is freed inside the loop for each
        // file.
        SDL_FreeWAV(buffer);
    }
}

TEST(AssetPack, FontsHaveAGlyphForEveryCharacterTheGameShows) {
    ensure_multimedia();
    // Every text the game draws is run together, and each character is checked, with repeats
    // checked again. Size 30 serves only to open the font.
    const std::string texts = "Press Space to Start!Start GameROUND OVERHomeRestartPLAYER 1 WINS!PLAYER 2 WINS!0123456789";
    for (const char* f : {"assets/fonts/PixelifySans-Regular.ttf", "assets/fonts/PixelifySans-Bold.ttf"}) {
        TTF_Font* font = TTF_OpenFont(f, 30);
        ASSERT_NE(font, nullptr) << f << ": " << TTF_GetError();
        // Every character here is ASCII, so widening `char` to Uint32 gives its code point.
        for (char ch : texts) EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch))) << f << " lacks '" << ch << "'";
        TTF_CloseFont(font);
    }
    // The fonts' licence must ship beside them.
    EXPECT_TRUE(fs::exists("assets/fonts/OFL.txt"));
}
