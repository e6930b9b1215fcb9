// The match keys by position: their bindings, the refusals an options
// screen shows, and their names in the player's layout.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input.h"
#include "support.h"

using namespace testing_support;
using platform::Key;
using platform::MatchAction;

namespace {
class Keys : public ::testing::Test {
protected:
    void SetUp() override { ensure_multimedia(); }
    void TearDown() override { platform::bind_keys(platform::default_key_bindings()); }
};

platform::KeyBindings with(Key key, int scancode) {
    platform::KeyBindings b = platform::default_key_bindings();
    b[static_cast<std::size_t>(key)] = scancode;
    return b;
}
}  // namespace

TEST_F(Keys, TodaysKeysByPositionAreTheDefaults) {
    const platform::KeyBindings b = platform::default_key_bindings();
    const SDL_Scancode want[] = {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_E,
                                 SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_J, SDL_SCANCODE_L,
                                 SDL_SCANCODE_U, SDL_SCANCODE_O, SDL_SCANCODE_I, SDL_SCANCODE_K};
    for (std::size_t i = 0; i < platform::kMatchKeys; ++i) EXPECT_EQ(b[i], want[i]) << i;
    EXPECT_EQ(platform::key_bindings(), b);
    EXPECT_EQ(platform::match_key(0, MatchAction::Up), Key::A);
    EXPECT_EQ(platform::match_key(0, MatchAction::Fire), Key::W);
    EXPECT_EQ(platform::match_key(1, MatchAction::TiltLower), Key::U);
    EXPECT_EQ(platform::match_key(1, MatchAction::NextElement), Key::K);
    EXPECT_EQ(platform::bound_scancode(Key::Space), SDL_SCANCODE_SPACE);
    EXPECT_EQ(platform::match_key_role(Key::O), "player two's tilt higher key");
}

struct RefusalCase {
    const char* name;
    Key key;
    int scancode;
    const char* refusal;  // nullptr: accepted
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public Keys, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, SayWhyAKeyCannotBeBound) {
    const RefusalCase& c = GetParam();
    const std::string why = platform::binding_refusal(platform::default_key_bindings(), c.key, c.scancode);
    if (!c.refusal) {
        EXPECT_EQ(why, "");
        EXPECT_TRUE(platform::bind_keys(with(c.key, c.scancode)));
        EXPECT_EQ(platform::bound_scancode(c.key), c.scancode);
        return;
    }
    EXPECT_EQ(why, c.refusal);
    if (static_cast<std::size_t>(c.key) >= platform::kMatchKeys) return;
    EXPECT_FALSE(platform::bind_keys(with(c.key, c.scancode))) << "a refused set changes nothing";
    EXPECT_EQ(platform::key_bindings(), platform::default_key_bindings());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Refusals,
    ::testing::Values(RefusalCase{"AFreeLetter", Key::W, SDL_SCANCODE_F, nullptr},
                      RefusalCase{"ItsOwnKeyAgain", Key::W, SDL_SCANCODE_W, nullptr},
                      RefusalCase{"AShiftKey", Key::I, SDL_SCANCODE_RSHIFT, nullptr},
                      RefusalCase{"AKeypadDigit", Key::J, SDL_SCANCODE_KP_8, nullptr},
                      RefusalCase{"TheOtherPlayersFire", Key::W, SDL_SCANCODE_I, "I is already player two's fire key"},
                      RefusalCase{"TheSamePlayersUp", Key::S, SDL_SCANCODE_A, "A is already player one's up key"},
                      RefusalCase{"Space", Key::W, SDL_SCANCODE_SPACE, "Space is kept for the screens"},
                      RefusalCase{"Pause", Key::W, SDL_SCANCODE_P, "P is kept for the screens"},
                      RefusalCase{"Next", Key::K, SDL_SCANCODE_N, "N is kept for the screens"},
                      RefusalCase{"Escape", Key::K, SDL_SCANCODE_ESCAPE, "Escape is kept for the screens"},
                      RefusalCase{"Enter", Key::K, SDL_SCANCODE_RETURN, "Return is kept for the screens"},
                      RefusalCase{"KeypadEnter", Key::K, SDL_SCANCODE_KP_ENTER, "Keypad Enter is kept for the screens"},
                      RefusalCase{"AnArrow", Key::A, SDL_SCANCODE_UP, "Up is kept for the screens"},
                      RefusalCase{"Fullscreen", Key::A, SDL_SCANCODE_F11, "F11 is kept for the screens"},
                      RefusalCase{"VolumeDown", Key::A, SDL_SCANCODE_MINUS, "- is kept for the screens"},
                      RefusalCase{"VolumeUp", Key::A, SDL_SCANCODE_EQUALS, "= is kept for the screens"},
                      RefusalCase{"NoKeyAtAll", Key::A, 0, "there is no key numbered 0"},
                      RefusalCase{"Negative", Key::A, -4, "there is no key numbered -4"},
                      RefusalCase{"BeyondEveryKey", Key::A, 600, "there is no key numbered 600"},
                      RefusalCase{"AGapInTheNumbers", Key::A, 3, "there is no key numbered 3"},
                      RefusalCase{"AScreensKeyIsNotBound", Key::Space, SDL_SCANCODE_F,
                                  "only the match keys can be bound"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(Keys, AWholeSetIsRefusedByItsFirstBadKey) {
    platform::KeyBindings b = platform::default_key_bindings();
    b[static_cast<std::size_t>(Key::K)] = SDL_SCANCODE_W;
    EXPECT_EQ(platform::bindings_refusal(b), "player one's fire key: W is already player two's next element key");
    // Two players swapping their fire keys is a valid set.
    b = platform::default_key_bindings();
    std::swap(b[static_cast<std::size_t>(Key::W)], b[static_cast<std::size_t>(Key::I)]);
    EXPECT_EQ(platform::bindings_refusal(b), "");
    EXPECT_TRUE(platform::bind_keys(b));
    EXPECT_EQ(platform::bound_scancode(Key::W), SDL_SCANCODE_I);
}

TEST_F(Keys, NamesComeFromThePlayersLayout) {
    // SDL's headless display has the US layout.
    EXPECT_EQ(platform::key_name(SDL_SCANCODE_W), "W");
    EXPECT_EQ(platform::key_name(SDL_SCANCODE_SPACE), "Space");
    EXPECT_EQ(platform::key_name(SDL_SCANCODE_LSHIFT), "Left Shift");
    EXPECT_EQ(platform::key_name(SDL_SCANCODE_SEMICOLON), ";");
    EXPECT_EQ(platform::key_name(SDL_GetScancodeFromKey(SDLK_z)), "Z");
    EXPECT_EQ(platform::key_name(0), "");
    EXPECT_EQ(platform::key_name(9999), "");
}

TEST_F(Keys, AScriptedKeyByPositionCountsForWhicheverKeyIsBoundThere) {
    platform::ScriptedInput in;
    in.hold_scancode(SDL_SCANCODE_W);
    EXPECT_TRUE(in.keyboard_held(Key::W));
    ASSERT_TRUE(platform::bind_keys(with(Key::W, SDL_SCANCODE_F)));
    EXPECT_FALSE(in.keyboard_held(Key::W)) << "the old key no longer fires";
    in.hold_scancode(SDL_SCANCODE_F);
    EXPECT_TRUE(in.keyboard_held(Key::W));
    in.release_all();
    EXPECT_FALSE(in.keyboard_held(Key::W));
    in.hold_scancode(-1);
    in.hold_scancode(100000);
    EXPECT_FALSE(in.keyboard_held(Key::A));
}
