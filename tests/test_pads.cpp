// Gamepads: pads made in software (SDL's virtual joysticks) read through
// the real frame loop, and scripted pads for the screens' pad actions.

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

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

// A device SDL counts as a game controller but without the buttons the game
// uses takes no player's place: the real pads plugged in beside it do, and
// it does not take a place a real pad frees either.
TEST_F(Pads, APadWithoutButtonsTakesNoPlayersPlace) {
    using Bare = platform::VirtualPad::WithoutControls;
    platform::VirtualPad bare_one{Bare{}}, bare_two{Bare{}};
    s.frame();
    EXPECT_FALSE(platform::pad_connected(0));
    EXPECT_FALSE(platform::pad_connected(1));
    plug_in_both();
    platform::VirtualPad bare_three{Bare{}};
    s.frame();
    press(*two, Button::Start);
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN) << "player two's pad plays";
    press(*one, Button::DPadRight);
    EXPECT_EQ(s.game.player1.selected_weapon, 1) << "player one's pad plays";
    two.reset();
    s.frame();
    s.frame();
    EXPECT_FALSE(platform::pad_connected(1)) << "a pad without buttons took the freed place";
    EXPECT_TRUE(platform::pad_connected(0));
}

// Holding Start leads on from a screen exactly once: the button that made
// the screen change does nothing on the next until it has been let go.
struct StartCase {
    const char* name;
    ScreenId from;
    ScreenId to;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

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

// Keyboard and pad together: a key or its pad button held is held, for the
// pad's own player only.
struct PadKey {
    Key key;
    int slot;
    Button button;
};
constexpr PadKey kMatchKeys[] = {
    {Key::A, 0, Button::DPadUp},       {Key::D, 0, Button::DPadDown}, {Key::Q, 0, Button::LeftShoulder},
    {Key::E, 0, Button::RightShoulder}, {Key::W, 0, Button::A},       {Key::S, 0, Button::X},
    {Key::J, 1, Button::DPadUp},       {Key::L, 1, Button::DPadDown}, {Key::U, 1, Button::LeftShoulder},
    {Key::O, 1, Button::RightShoulder}, {Key::I, 1, Button::A},       {Key::K, 1, Button::X},
};

class KeyboardAndPads : public Pads {
protected:
    void SetUp() override {
        Pads::SetUp();
        platform::set_input(&input);
        plug_in_both();
    }
    platform::VirtualPad& pad(int slot) { return slot == 0 ? *one : *two; }
    ScriptedKeysRealPads input;
};

TEST_F(KeyboardAndPads, EitherHeldIsHeldForThePadsOwnPlayer) {
    const platform::Input& in = platform::input();
    for (const PadKey& k : kMatchKeys) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(k.key));
        platform::VirtualPad& own = pad(k.slot);
        platform::VirtualPad& other = pad(1 - k.slot);
        for (auto [key, own_button, other_button, held] :
             {std::tuple{false, false, false, false}, {true, false, false, true}, {false, true, false, true},
              {true, true, false, true}, {false, false, true, false}}) {
            input.keys.set(k.key, key);
            own.set(k.button, own_button);
            other.set(k.button, other_button);
            s.frame();
            EXPECT_EQ(in.key_held(k.key), held) << "key " << key << ", own pad " << own_button << ", other pad "
                                                 << other_button;
        }
        other.set(k.button, false);
        input.keys.release(k.key);
    }
}

TEST_F(KeyboardAndPads, FireHeldOnTheKeyboardAndThenThePadIsOneShot) {
    // Space on the keyboard, then Start on a pad.
    input.keys.hold(Key::Space);
    s.frame();
    input.keys.release(Key::Space);
    press(*two, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);

    // W goes down, then the pad's A; W is let go while A stays down.
    input.keys.hold(Key::W);
    s.frames(2);
    one->set(Button::A, true);
    s.frames(2);
    input.keys.release(Key::W);
    s.frames(2);
    const Player& p1 = s.game.player1;
    ASSERT_TRUE(p1.player_bubble) << "still charging";
    EXPECT_TRUE(s.game.bubbles.empty());
    one->set(Button::A, false);
    s.frame();
    EXPECT_FALSE(p1.player_bubble);
    ASSERT_EQ(s.game.bubbles.size(), 1u) << "one bubble, fired when both were let go";

    // The element: S held, then X pressed too, is one press.
    input.keys.hold(Key::S);
    s.frame();
    press(*one, Button::X);
    input.keys.release(Key::S);
    s.frame();
    EXPECT_EQ(p1.selected_bubble, 1);
}

TEST_F(Pads, APointRumblesTheScorersPadAndAPadWithoutAMotorPlaysOn) {
    one.emplace();
    s.frame();
    two.emplace(false);
    s.frame();
    press(*one, Button::Start);
    press(*one, Button::Start);
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(-20, 300, -100, 0));
    s.frame();
    EXPECT_EQ(s.game.player2.score, 1) << "player two's point counts, though the pad cannot rumble";
    EXPECT_EQ(one->rumbles(), 0);
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
    s.frame();
    EXPECT_EQ(s.game.player1.score, 1);
    EXPECT_EQ(one->rumbles(), 1);
    EXPECT_EQ(s.screen(), GAME_SCREEN);
}

TEST_F(Pads, TheStickCountsPastHalfWayAndLetsGoWithinAQuarter) {
    one.emplace();
    s.frame();
    const platform::Input& in = platform::input();
    struct Step {
        int y;
        bool up, down;
    };
    for (Step st : {Step{0, false, false}, {-8000, false, false}, {-16000, false, false}, {-17000, true, false},
                    {-9000, true, false}, {-8000, false, false}, {-12000, false, false}, {30000, false, true},
                    {-32768, true, false}, {0, false, false}}) {
        one->set(Axis::LeftY, st.y);
        s.frame();
        EXPECT_EQ(in.key_held(Key::A), st.up) << "stick at " << st.y;
        EXPECT_EQ(in.key_held(Key::D), st.down) << "stick at " << st.y;
    }
}

// The screens' pad actions, with scripted pads. A button already held
// when the screen comes up acts only once it has been let go and pressed
// again; a press acts once, however long it is held.
namespace {
struct SelectionCase {
    const char* name;
    int slot;
    PadButton button;
    int p1_gun, p2_gun, arena;  // after one press
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

struct GameOverCase {
    const char* name;
    int slot;
    PadButton button;
    bool held_as_the_match_ends;
    ScreenId next;
};
void PrintTo(const GameOverCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class SelectionPads : public ::testing::TestWithParam<SelectionCase> {
protected:
    void SetUp() override { current_arena = 0; }
    Session s;
};

TEST_P(SelectionPads, StepOncePerPress) {
    const SelectionCase& c = GetParam();
    platform::ScriptedInput& in = s.in.state;
    s.frame();
    in.set_pad(c.slot, c.button, true);
    s.press_key(Key::Space);
    ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    s.frames(5);
    EXPECT_EQ(s.game.player1.selected_weapon, 0) << "held since the title screen";
    EXPECT_EQ(s.game.player2.selected_weapon, 0);
    EXPECT_EQ(current_arena, 0);
    in.set_pad(c.slot, c.button, false);
    s.frame();
    in.set_pad(c.slot, c.button, true);
    s.frames(10);
    EXPECT_EQ(s.game.player1.selected_weapon, c.p1_gun);
    EXPECT_EQ(s.game.player2.selected_weapon, c.p2_gun);
    EXPECT_EQ(current_arena, c.arena);
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SelectionPads,
    ::testing::Values(SelectionCase{"PlayerOnesLeft", 0, PadButton::Left, 3, 0, 0},
                      SelectionCase{"PlayerOnesRight", 0, PadButton::Right, 1, 0, 0},
                      SelectionCase{"PlayerTwosLeft", 1, PadButton::Left, 0, 3, 0},
                      SelectionCase{"PlayerTwosRight", 1, PadButton::Right, 0, 1, 0},
                      SelectionCase{"LeftShoulderOnPadOne", 0, PadButton::LeftShoulder, 0, 0, 2},
                      SelectionCase{"RightShoulderOnPadTwo", 1, PadButton::RightShoulder, 0, 0, 1},
                      SelectionCase{"FireStepsNothing", 0, PadButton::South, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

class GameOverPads : public ::testing::TestWithParam<GameOverCase> {
protected:
    void SetUp() override { WINNER.clear(); }
    Session s;
};

TEST_P(GameOverPads, HomeOnBRestartOnStart) {
    const GameOverCase& c = GetParam();
    platform::ScriptedInput& in = s.in.state;
    s.frame();
    s.press_key(Key::Space);
    in.set_pad(0, PadButton::Start, true);
    s.frame();
    in.set_pad(0, PadButton::Start, false);
    ASSERT_EQ(s.screen(), GAME_SCREEN);
    s.match().match_scores = {1, 0};
    s.game.player1.score = MATH_THRESHOLD - 1;
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
    in.set_pad(c.slot, c.button, c.held_as_the_match_ends);
    s.frames_until([&] { return s.screen() == GAME_OVER_SCREEN; });
    if (c.held_as_the_match_ends) {
        s.frames(5);
        EXPECT_EQ(s.screen(), GAME_OVER_SCREEN) << "held since the match";
        in.set_pad(c.slot, c.button, false);
        s.frame();
    }
    in.set_pad(c.slot, c.button, true);
    s.frame();
    EXPECT_EQ(s.screen(), c.next);
    EXPECT_EQ(s.game_over().winner_declared, c.next == GAME_OVER_SCREEN);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GameOverPads,
    ::testing::Values(GameOverCase{"BGoesHome", 1, PadButton::East, false, HOME_SCREEN},
                      GameOverCase{"BHeldFromTheMatchWaits", 0, PadButton::East, true, HOME_SCREEN},
                      GameOverCase{"StartRestarts", 1, PadButton::Start, false, GAME_SELECTION_SCREEN},
                      GameOverCase{"FireHeldFromTheMatchStays", 0, PadButton::South, true, GAME_OVER_SCREEN},
                      GameOverCase{"ShoulderStays", 1, PadButton::RightShoulder, false, GAME_OVER_SCREEN}),
    [](const ::testing::TestParamInfo<GameOverCase>& info) { return std::string(info.param.name); });
