// Gamepads: pads made in software (SDL's virtual joysticks) read through
// the real frame loop, and scripted pads for the screens' pad actions.

#include <gtest/gtest.h>

#include <optional>

#include "platform/virtual_pad.h"
#include "session.h"

using namespace testing_support;
using platform::Key;
using platform::PadButton;
using Button = platform::VirtualPad::Button;
using Axis = platform::VirtualPad::Axis;

namespace {

// The keyboard and mouse scripted, the pads read from SDL: both at once,
// as a player with a pad beside one at the keyboard has them.
class ScriptedKeysRealPads final : public platform::Input {
public:
    platform::MousePosition mouse_position() const override { return keys.mouse_position(); }
    bool left_button_held() const override { return keys.left_button_held(); }
    bool keyboard_held(Key key) const override { return keys.keyboard_held(key); }
    platform::PadButtons pad_buttons(int slot) const override { return platform::pad_state(slot); }
    platform::ScriptedInput keys;
};

class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        current_arena = 0;
        WINNER.clear();
        // SDL's own devices, as the game reads them.
        platform::set_input(nullptr);
    }
    // Holds a button for one frame, then lets go for one.
    void press(platform::VirtualPad& pad, Button b) {
        pad.set(b, true);
        s.frame();
        pad.set(b, false);
        s.frame();
    }
    void hold(platform::VirtualPad& pad, Button b, int frames) {
        pad.set(b, true);
        s.frames(frames);
        pad.set(b, false);
    }
    // Plugs in player one's pad, then player two's.
    void plug_in_both() {
        one.emplace();
        s.frame();
        two.emplace();
        s.frame();
        ASSERT_TRUE(platform::pad_connected(0) && platform::pad_connected(1));
    }
    // A player fires ten small bubbles two frames apart and plays on until
    // they have ended the round.
    void win_round(platform::VirtualPad& pad) {
        for (int i = 0; i < MATH_THRESHOLD; ++i) press(pad, Button::A);
        s.frames_until([&] { return s.match().next_screen != GAME_SCREEN; });
        s.frame();
    }
    Session s;
    std::optional<platform::VirtualPad> one, two;
};

}  // namespace

TEST_F(Pads, AWholeMatchFromTheTitleToTheGameOverScreenWithTwoPads) {
    plug_in_both();
    Player& p1 = s.game.player1;
    Player& p2 = s.game.player2;
    ASSERT_EQ(s.screen(), HOME_SCREEN);
    press(*one, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);

    // Each pad steps its own player's gun, by D-pad or stick; either pad the
    // arena, by its shoulders.
    press(*two, Button::DPadRight);
    EXPECT_EQ(p2.selected_weapon, 1);
    EXPECT_EQ(p1.selected_weapon, 0);
    press(*one, Button::DPadLeft);
    EXPECT_EQ(p1.selected_weapon, 3);
    one->set(Axis::LeftX, -30000);
    s.frames(10);
    one->set(Axis::LeftX, 0);
    s.frame();
    EXPECT_EQ(p1.selected_weapon, 2) << "one step for a push of the stick, however long";
    press(*two, Button::RightShoulder);
    press(*one, Button::RightShoulder);
    press(*one, Button::LeftShoulder);
    EXPECT_EQ(current_arena, 1);
    press(*two, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);

    // The match keys: move, tilt and the element.
    const double y1 = p1.y, y2 = p2.y;
    hold(*one, Button::DPadUp, 10);
    two->set(Axis::LeftY, 32767);
    s.frames(10);
    two->set(Axis::LeftY, 0);
    hold(*one, Button::RightShoulder, 10);
    hold(*two, Button::LeftShoulder, 10);
    press(*one, Button::X);
    EXPECT_LT(p1.y, y1);
    EXPECT_GT(p2.y, y2);
    EXPECT_LT(p1.angle, 0) << "the right shoulder raises the aim";
    EXPECT_GT(p2.angle, 0) << "the left shoulder lowers it";
    EXPECT_EQ(p1.selected_bubble, 1);
    EXPECT_EQ(p2.selected_bubble, 0);

    // Player one takes the first round; each point is felt on that pad only.
    win_round(*one);
    EXPECT_EQ(s.screen(), ROUND_OVER_SCREEN);
    EXPECT_EQ(s.match().match_scores, (std::array<int, 2>{1, 0}));
    EXPECT_GT(one->rumbles(), 0);
    EXPECT_EQ(two->rumbles(), 0);
    press(*two, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);

    // Player two takes the second.
    win_round(*two);
    EXPECT_EQ(s.match().match_scores, (std::array<int, 2>{1, 1}));
    EXPECT_GT(two->rumbles(), 0);
    press(*one, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);

    // Player one takes the third, still holding fire as the match ends: the
    // game-over screen stays, since fire is no button there.
    for (int i = 0; i < MATH_THRESHOLD; ++i) press(*one, Button::A);
    one->set(Button::A, true);
    s.frames_until([&] { return s.screen() == GAME_OVER_SCREEN; });
    EXPECT_EQ(WINNER, "PLAYER 1");
    s.frames(10);
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
    one->set(Button::A, false);

    // Start restarts: the selection screen, with the choices as they were.
    press(*two, Button::Start);
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(current_arena, 1);
    EXPECT_EQ(p1.selected_weapon, 2);
    EXPECT_EQ(p2.selected_weapon, 1);
}

TEST_F(Pads, PadsPluggedInAndPulledOutMidMatch) {
    plug_in_both();
    s.frame();
    press(*one, Button::Start);
    press(*one, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    Player& p1 = s.game.player1;
    Player& p2 = s.game.player2;

    // Player one's pad is pulled out mid-charge: the bubble goes as if fire
    // were let go, and player two plays on with the pad in the second place.
    one->set(Button::A, true);
    s.frames(3);
    ASSERT_TRUE(p1.player_bubble);
    one.reset();
    s.frame();
    EXPECT_FALSE(platform::pad_connected(0));
    EXPECT_FALSE(p1.player_bubble);
    EXPECT_EQ(s.game.bubbles.size(), 1u);
    const double y2 = p2.y;
    hold(*two, Button::DPadDown, 5);
    EXPECT_GT(p2.y, y2);

    // A pad plugged in takes the free place: player one's.
    platform::VirtualPad three;
    s.frame();
    ASSERT_TRUE(platform::pad_connected(0));
    const double y1 = p1.y;
    hold(three, Button::DPadUp, 5);
    EXPECT_LT(p1.y, y1);

    // A third pad waits while both places are taken, and takes the place
    // that is freed next.
    {
        platform::VirtualPad four;
        s.frame();
        const double y = p2.y;
        hold(four, Button::DPadDown, 5);
        EXPECT_EQ(p2.y, y) << "a waiting pad plays nobody";
        two.reset();
        s.frame();
        ASSERT_TRUE(platform::pad_connected(1));
        hold(four, Button::DPadDown, 5);
        EXPECT_GT(p2.y, y) << "the waiting pad now plays player two";
        EXPECT_EQ(s.screen(), GAME_SCREEN);
    }
    s.frame();
    EXPECT_FALSE(platform::pad_connected(1));
    EXPECT_TRUE(platform::pad_connected(0));
}

// Holding Start leads on from a screen exactly once: the button that made
// the screen change does nothing on the next until it has been let go.
struct StartCase {
    const char* name;
    ScreenId from;
    ScreenId to;
};

class StartHeld : public Pads, public ::testing::WithParamInterface<StartCase> {
protected:
    // From the title to `target`, each step a fresh press of Start.
    void reach(ScreenId target) {
        s.frame();
        for (ScreenId step : {GAME_SELECTION_SCREEN, GAME_SCREEN}) {
            if (s.screen() == target) return;
            press(*one, Button::Start);
            ASSERT_EQ(s.screen(), step);
        }
        if (target == PAUSE_SCREEN) press(*one, Button::Start);
        if (target == ROUND_OVER_SCREEN || target == GAME_OVER_SCREEN) {
            // Player one's tenth point, of the first round or of the last.
            s.match().match_scores = {target == GAME_OVER_SCREEN ? 1 : 0, 0};
            s.game.player1.score = MATH_THRESHOLD - 1;
            s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
            s.frames_until([&] { return s.screen() != GAME_SCREEN; });
        }
    }
};

TEST_P(StartHeld, LeadsOnOnceAndNeverFlickers) {
    const StartCase& c = GetParam();
    one.emplace();
    reach(c.from);
    ASSERT_EQ(s.screen(), c.from);
    one->set(Button::Start, true);
    for (int i = 0; i < 30; ++i) {
        s.frame();
        ASSERT_EQ(s.screen(), c.to) << "frame " << i << " of Start held";
    }
    one->set(Button::Start, false);
    s.frame();
    EXPECT_EQ(s.screen(), c.to);
    press(*one, Button::Start);
    EXPECT_NE(s.screen(), c.to) << "a fresh press leads on again";
}

INSTANTIATE_TEST_SUITE_P(Screens, StartHeld,
                         ::testing::Values(StartCase{"Title", HOME_SCREEN, GAME_SELECTION_SCREEN},
                                           StartCase{"Selection", GAME_SELECTION_SCREEN, GAME_SCREEN},
                                           StartCase{"Match", GAME_SCREEN, PAUSE_SCREEN},
                                           StartCase{"Pause", PAUSE_SCREEN, GAME_SCREEN},
                                           StartCase{"RoundOver", ROUND_OVER_SCREEN, GAME_SCREEN},
                                           StartCase{"GameOver", GAME_OVER_SCREEN, GAME_SELECTION_SCREEN}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });
