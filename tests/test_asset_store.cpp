/*
 * Tests that the asset store, built while the current folder holds a complete assets tree of small
 * generated files, loads each picture at its kept size, cuts the bubble sheets into frames, and
 * exposes arenas and sounds as the tests expect. The fixture writes the tree into a temporary
 * folder in SetUp. Each test then switches into that folder with ScopedCwd before constructing
 * Assets, so the store's relative paths resolve there. The parameterised suite deletes one file
 * first and expects construction to throw a LoadError naming it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets.h"
#include "platform/errors.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const char* const kSoundFiles[] = {"moving.wav",    "waterfire.wav", "firegrass.wav",   "watergrass2.wav",
                                   "ballonball.wav", "gunshooting.wav", "hometheme.wav", "pausetheme.wav",
                                   "player1-wins.wav", "player2wins.wav"};

// A complete assets folder of small made-up files, with pictures whose sizes
// and proportions differ from the sizes the store keeps them at.
void build_assets_folder(const fs::path& root) {
    // Every sound is a short file of 0.2 at 44100, enough to load and play without taking long.
    for (const char* f : kSoundFiles) write_wav(root / "assets/sounds" / f, 44100, 0.2);
    const fs::path images = root / "assets/images";
    for (const char* f : {"boat.png", "duck.png", "future.png", "water_gun.png"}) {
        platform::Image gun = solid(30, 20, {200, 200, 0, 255});
        // One transparent corner pixel gives the gun pictures alpha, which the size test checks
        // with has_alpha on boat_gun.
        gun.set_pixel(0, 0, {0, 0, 0, 0});
        save_png(gun, images / "weapons" / f);
    }
    for (const char* f : {"water_bubble.png", "grass_bubble.png", "fire_bubble.png"}) {
        platform::Image sheet = platform::Image::blank(800, 100, true);
        // Eight 60 by 60 squares, one per 100-pixel frame, with blue set to i*30; for example
        // frame 3 spans x 300 to 399, its square covers 320 to 379 at blue 90, and its corner
        // stays transparent.
        for (int i = 0; i < 8; ++i) sheet.fill_rect({i * 100 + 20, 20, 60, 60}, {0, 0, static_cast<std::uint8_t>(i * 30), 255});
        save_png(sheet, images / f);
    }
    save_png(solid(64, 36, {1, 2, 3, 255}, false), images / "battle_arena.png");
    // A 64 by 64 square, so the test can see it stretched rather than letterboxed to 1280 by 720.
    save_jpeg(solid(64, 64, {90, 200, 90, 255}, false), images / "grass_battle_arena.jpeg");
    save_jpeg(solid(64, 36, {200, 90, 90, 255}, false), images / "fire_battle_arena.jpeg");
    save_png(solid(100, 50, {9, 9, 9, 255}, false), images / "fizzmoor.png");
    save_png(solid(64, 36, {8, 8, 8, 255}), images / "pause.png");
    save_jpeg(solid(64, 36, {0, 0, 40, 255}, false), images / "gameselection_space.jpeg");
    save_png(solid(64, 36, {255, 255, 255, 255}), images / "selectionarrow_left.png");
    save_png(solid(64, 36, {255, 255, 255, 255}), images / "selectionarrow_right.png");
    // The screens around play.
    for (const char* f : {"menu_hints_title.png", "selection_keys.png", "selection_computer.png", "level_panel.png",
                          "computer_plates_plain.png", "computer_plates_grass.png", "computer_plates_fire.png",
                          "demo_banner.png", "net_quality.png", "selection_keys_online.png"})
        save_png(solid(20, 10, {40, 40, 40, 255}), images / f);
    save_jpeg(solid(64, 36, {30, 20, 60, 255}, false), images / "options_backdrop.jpeg");
    save_jpeg(solid(64, 36, {30, 20, 60, 255}, false), images / "online_backdrop.jpeg");
}

class AssetStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The multimedia layer must be up before Assets is constructed, since the store opens
        // sounds that the tests play.
        ensure_multimedia();
        build_assets_folder(dir.path());
    }
    TempDir dir;
};

}  // namespace

TEST_F(AssetStore, LoadsEveryPictureAtItsStoredSize) {
    // Assets loads from relative paths, so the working folder must be the generated tree for the
    // whole lifetime of the store.
    ScopedCwd cwd(dir.path());
    const Assets store;
    const Images& i = store.images;
    struct Size {
        const platform::Image& image;
        int w, h;
    } sizes[] = {
        {i.boat_gun, 120, 125},           {i.duck_gun, 120, 125},
        {i.future_gun, 130, 135},         {i.water_gun, 120, 125},
        {i.arena_background, 1280, 720},  {i.grass_arena_background, 1280, 720},
        {i.fire_arena_background, 1280, 720}, {i.fizzmoor_background, 1280, 720},
        {i.pause_background, 640, 360},   {i.game_selection_background, 640, 360},
        {i.left_arrow, 640, 360},         {i.right_arrow, 640, 360},
    };
    for (const auto& s : sizes) {
        EXPECT_EQ(s.image.width(), s.w);
        EXPECT_EQ(s.image.height(), s.h);
    }
    // A square picture is stretched to the wide backdrop, not letterboxed.
    EXPECT_EQ(i.grass_arena_background.pixel(0, 0).g, i.grass_arena_background.pixel(1279, 719).g);
    EXPECT_TRUE(i.boat_gun.has_alpha());
    EXPECT_FALSE(i.arena_background.has_alpha());
}

TEST_F(AssetStore, CutsEachBubbleSheetIntoEightFrames) {
    ScopedCwd cwd(dir.path());
    const Assets store;
    for (const auto* frames : {&store.images.water_bubble_sprites, &store.images.grass_bubble_sprites,
                               &store.images.fire_bubble_sprites}) {
        ASSERT_EQ(frames->size(), 8u);
        for (std::size_t f = 0; f < 8; ++f) {
            EXPECT_EQ((*frames)[f].width(), 100);
            // Pixel 50,50 lies inside each frame's square (20 to 79), so its blue identifies which
            // slice of the sheet landed at index f.
            EXPECT_EQ((*frames)[f].pixel(50, 50).b, f * 30);
            EXPECT_EQ((*frames)[f].pixel(0, 0).a, 0);
        }
    }
}

TEST_F(AssetStore, ArenasAreTheBackdropsThemselvesInOrder) {
    ScopedCwd cwd(dir.path());
    const Assets store;
    // Comparing addresses proves each arena entry refers to the backdrop member itself rather than
    // holding a copy.
    EXPECT_EQ(&store.images.arenas[0].get(), &store.images.arena_background);
    EXPECT_EQ(&store.images.arenas[1].get(), &store.images.grass_arena_background);
    EXPECT_EQ(&store.images.arenas[2].get(), &store.images.fire_arena_background);
}

TEST_F(AssetStore, TitleMusicAndSelectionThemeAreSeparateSounds) {
    ScopedCwd cwd(dir.path());
    Assets store;
    // Both members load the same file, yet stopping one must leave the other looping, so they are
    // distinct sounds.
    EXPECT_EQ(store.sounds.home_theme.path(), store.sounds.fizzmoor_background.path());
    store.sounds.home_theme.play_looped();
    store.sounds.fizzmoor_background.play_looped();
    store.sounds.fizzmoor_background.stop();
    EXPECT_TRUE(store.sounds.home_theme.playing());
    EXPECT_FALSE(store.sounds.fizzmoor_background.playing());
    // Stopped here so no sound keeps playing after the test.
    store.sounds.home_theme.stop();
}

struct MissingCase {
    const char* file;
};
// Lets gtest print the file path when a parameterised case fails.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file; }

class AssetStoreMissing : public AssetStore, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(AssetStoreMissing, FailsNamingTheFile) {
    const std::string file = GetParam().file;
    // The file goes before Assets is built, so construction must fail; reaching the FAIL line
    // means it loaded without it.
    fs::remove(dir.path() / file);
    ScopedCwd cwd(dir.path());
    try {
        Assets store;
        FAIL() << "the store loaded without " << file;
    } catch (const platform::LoadError& e) {
        EXPECT_EQ(e.path(), file);
        // rfind from position 0 checks that the message starts with the expected prefix, followed
        // by some reason.
        EXPECT_EQ(std::string(e.what()).rfind("cannot load " + file + ": ", 0), 0u) << e.what();
    }
}

// One case for each kind of loader: sounds, weapon pictures, a bubble sheet, JPEG and PNG
// backdrops, and an arrow.
INSTANTIATE_TEST_SUITE_P(AssetStore, AssetStoreMissing,
                         ::testing::Values(MissingCase{"assets/sounds/moving.wav"},
                                           MissingCase{"assets/sounds/player2wins.wav"},
                                           MissingCase{"assets/images/weapons/boat.png"},
                                           MissingCase{"assets/images/fire_bubble.png"},
                                           MissingCase{"assets/images/grass_battle_arena.jpeg"},
                                           MissingCase{"assets/images/pause.png"},
                                           MissingCase{"assets/images/selectionarrow_right.png"}));
