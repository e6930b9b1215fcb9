// The player's choices in play, through the real frame loop: keys bound to
// other positions, and the master volumes over the game's own sounds.

#include <SDL.h>
#include <gtest/gtest.h>

#include "session.h"

using namespace testing_support;
using platform::Key;
using platform::SoundEvent;
using platform::SoundKind;

namespace {
class Remembered : public ::testing::Test {
protected:
    void SetUp() override {
        current_arena = 0;
        WINNER.clear();
    }
    void TearDown() override {
        platform::bind_keys(platform::default_key_bindings());
        platform::set_master_volume(SoundKind::Music, platform::kMaxMasterVolume);
        platform::set_master_volume(SoundKind::Effect, platform::kMaxMasterVolume);
    }
    void start_match() {
        s.frame();
        s.press_key(Key::Space);
        ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
        const platform::Rectangle label = s.selection().text_surface_rect;
        s.click(label.centre_x(), label.centre_y());
        ASSERT_EQ(s.screen(), GAME_SCREEN);
    }
    // Holds the key at that position for a few frames, then lets go.
    void tap(int scancode, int frames = 3) {
        s.in.state.hold_scancode(scancode);
        s.frames(frames);
        s.in.state.hold_scancode(scancode, false);
        s.frame();
    }
    Session s;
};
}  // namespace

TEST_F(Remembered, ARemappedKeyPlaysInAMatchAndTheOldKeyNoLongerActs) {
    platform::KeyBindings keys = platform::default_key_bindings();
    keys[static_cast<std::size_t>(Key::W)] = SDL_SCANCODE_F;       // player one fires with F
    keys[static_cast<std::size_t>(Key::J)] = SDL_SCANCODE_RSHIFT;  // player two moves up with right Shift
    ASSERT_TRUE(platform::bind_keys(keys));
    start_match();
    const Sounds& sounds = assets().sounds;

    // The old fire key: no bubble, no shot.
    s.log.clear();
    tap(SDL_SCANCODE_W);
    s.frames(2);
    EXPECT_EQ(s.game.bubbles.size(), 0u);
    EXPECT_EQ(s.log.count(sounds.gun_shoot, SoundEvent::Play), 0);
    // The new one fires.
    tap(SDL_SCANCODE_F);
    EXPECT_EQ(s.log.count(sounds.gun_shoot, SoundEvent::Play), 1);
    EXPECT_EQ(s.game.bubbles.size(), 1u);

    // Player two: J no longer moves the gun up, right Shift does.
    const double y0 = s.game.player2.y;
    tap(SDL_SCANCODE_J, 10);
    EXPECT_EQ(s.game.player2.y, y0);
    tap(SDL_SCANCODE_RSHIFT, 10);
    EXPECT_LT(s.game.player2.y, y0);
}

TEST_F(Remembered, TheMastersReachEveryShotAfterTheGunsOwnVolume) {
    const Sounds& sounds = assets().sounds;
    EXPECT_EQ(sounds.home_theme.kind(), SoundKind::Music);
    EXPECT_EQ(sounds.pause_theme.kind(), SoundKind::Music);
    EXPECT_EQ(sounds.fizzmoor_background.kind(), SoundKind::Music);
    for (const platform::Sound* effect : {&sounds.move, &sounds.gun_shoot, &sounds.water_fire_pop, &sounds.fire_grass_pop,
                                          &sounds.water_grass_pop, &sounds.ball_on_ball_pop, &sounds.player_1_wins,
                                          &sounds.player_2_wins})
        EXPECT_EQ(effect->kind(), SoundKind::Effect) << effect->path();

    platform::set_master_volume(SoundKind::Effect, 3);
    platform::set_master_volume(SoundKind::Music, 5);
    s.frame();
    EXPECT_EQ(sounds.home_theme.mixer_volume(), 64) << "the title music, already playing";
    start_match();
    s.volley(1);
    // The gun set its shot to 0.4 just before it played; a third of that
    // (0.4 x 0.3 x 128) is what the mixer plays.
    EXPECT_EQ(s.log.count(sounds.gun_shoot, SoundEvent::Play), 1);
    EXPECT_EQ(sounds.gun_shoot.mixer_volume(), 15);
    EXPECT_DOUBLE_EQ(sounds.gun_shoot.volume(), 0.4);
    platform::set_master_volume(SoundKind::Effect, 0);
    s.volley(1);
    EXPECT_EQ(sounds.gun_shoot.mixer_volume(), 0) << "silent, however loud the gun sets it";
}
