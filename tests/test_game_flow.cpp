// Whole sessions through the real frame loop's steps: title, selection,
// rounds, pause, game over, and back again.

#include <gtest/gtest.h>

#include "session.h"

using namespace testing_support;
using platform::Colour;
using platform::Key;
using platform::SoundEvent;

namespace {
constexpr Colour kScoreRed{168, 50, 62, 255};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kGreen{50, 200, 50, 255};

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        current_arena = 0;
        WINNER.clear();
    }
    // From the title screen to the first frame of a match.
    void start_match() {
        s.frame();
        s.press_key(Key::Space);
        ASSERT_EQ(s.screen(), GAME_SELECTION_SCREEN);
        const platform::Rectangle label = s.selection().text_surface_rect;
        s.click(label.centre_x(), label.centre_y());
        ASSERT_EQ(s.screen(), GAME_SCREEN);
    }
    // Player one fires ten bubbles and plays on until they have ended the round.
    void win_round() {
        s.volley(MATH_THRESHOLD);
        s.frames_until([&] { return s.match().next_screen != GAME_SCREEN; });
    }
    Session s;
};

}  // namespace

TEST_F(GameFlow, AWholeMatchFromTheTitleToTheGameOverScreenAndBack) {
    const Sounds& sounds = assets().sounds;
    // Title: picture, white prompt, looping title music.
    s.frame();
    EXPECT_EQ(s.screen(), HOME_SCREEN);
    EXPECT_GT(count_pixels(s.surface(), {130, 490, 1000, 110}, kWhite), 500);
    EXPECT_EQ(s.log.count(sounds.home_theme, SoundEvent::Loop), 1);
    s.frames(3);
    EXPECT_EQ(s.log.count(sounds.home_theme, SoundEvent::Loop), 1) << "the music starts once per visit";

    // Space leads to the selection screen, which plays its own theme.
    s.press_key(Key::Space);
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(s.log.count(sounds.home_theme, SoundEvent::Stop), 1);
    EXPECT_EQ(s.log.count(sounds.fizzmoor_background, SoundEvent::Loop), 1);
    s.frame();

    // Arena arrows wrap both ways; one step per press, however long it is held.
    s.in.state.move_mouse(426 + 44, 348 + 44);
    s.in.state.set_left_button(true);
    s.frames(10);
    EXPECT_EQ(current_arena, 2);
    s.in.state.set_left_button(false);
    s.frame();
    s.click(690 + 44, 348 + 44);
    EXPECT_EQ(current_arena, 0);
    s.click(690 + 44, 348 + 44);
    EXPECT_EQ(current_arena, 1);
    // Player one's left box wraps to the last gun; player two's right box steps on.
    s.click(136 + 31, 144 + 31);
    EXPECT_EQ(s.game.player1.selected_weapon, 3);
    s.click(976 + 31, 144 + 31);
    EXPECT_EQ(s.game.player2.selected_weapon, 1);

    // The green fill around the label is not the button.
    const platform::Rectangle label = s.selection().text_surface_rect;
    const platform::Rectangle button = s.selection().button;
    ASSERT_FALSE(label.contains(button.left + 8, button.centre_y()));
    EXPECT_EQ(s.surface().pixel(button.left + 8, button.centre_y()), kGreen);
    s.click(button.left + 8, button.centre_y());
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    s.click(label.centre_x(), label.centre_y());
    EXPECT_EQ(s.screen(), GAME_SCREEN);
    EXPECT_EQ(s.log.count(sounds.fizzmoor_background, SoundEvent::Stop), 1);

    // Ten points end the first round; the round-over screen shows until N.
    win_round();
    s.frame();
    EXPECT_EQ(s.screen(), ROUND_OVER_SCREEN);
    EXPECT_EQ(s.match().match_scores, (std::array<int, 2>{1, 0}));
    EXPECT_EQ(s.game.player1.score, 0);
    EXPECT_TRUE(s.game.bubbles.empty());
    EXPECT_GT(count_pixels(s.surface(), {130, 230, 1100, 250}, kScoreRed), 1000) << "ROUND OVER";
    EXPECT_EQ(s.log.count(sounds.pause_theme, SoundEvent::Loop), 1);
    s.frames(5);
    EXPECT_EQ(s.screen(), ROUND_OVER_SCREEN);
    s.press_key(Key::N);
    EXPECT_EQ(s.screen(), GAME_SCREEN);
    EXPECT_EQ(s.log.count(sounds.pause_theme, SoundEvent::Stop), 1);
    // The score display: rounds won at the top left, in the score colour.
    EXPECT_GT(count_pixels(s.surface(), {45, 10, 60, 120}, kScoreRed), 100);

    // The second round won ends the match: straight to the game-over screen.
    win_round();
    s.frame();
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
    EXPECT_EQ(WINNER, "PLAYER 1");
    EXPECT_EQ(s.match().match_scores, (std::array<int, 2>{0, 0}));
    s.frames(10);
    EXPECT_EQ(s.log.count(sounds.player_1_wins, SoundEvent::Play), 1);
    EXPECT_EQ(s.log.count(sounds.player_2_wins, SoundEvent::Play), 0);
    EXPECT_EQ(s.log.count(sounds.pause_theme, SoundEvent::Loop), 1) << "the round-over screen was not shown";

    // Restart: the selection screen with the choices as they were.
    const platform::Rectangle restart = s.game_over().winner_surface_rect;
    s.click(restart.centre_x(), restart.centre_y());
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(current_arena, 1);
    EXPECT_EQ(s.game.player1.selected_weapon, 3);
    EXPECT_EQ(s.game.player2.selected_weapon, 1);
}

TEST_F(GameFlow, HomeLeadsBackToTheTitleWhoseMusicStartsAgain) {
    start_match();
    s.match().match_scores = {0, 1};
    s.game.player2.score = 9;
    s.game.bubbles.push_back(std::make_unique<FireBubble>(-20, 300, -100, 0));
    s.frame();
    s.frame();
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
    EXPECT_EQ(WINNER, "PLAYER 2");
    EXPECT_EQ(s.log.count(assets().sounds.player_2_wins, SoundEvent::Play), 1);
    // The winner's line in its dark grey, and the two dark buttons.
    EXPECT_GT(count_pixels(s.surface(), {140, 260, 1000, 200}, {38, 38, 38, 255}), 1000);

    // A press on the Home button's fill but outside its label does nothing.
    const platform::Rectangle home = s.game_over().text_surface_rect;
    const platform::Rectangle button = s.game_over().button;
    ASSERT_FALSE(home.contains(button.left + 6, button.centre_y()));
    s.click(button.left + 6, button.centre_y());
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
    // The label's left and top edges are inside it, its right edge is not.
    s.click(home.right(), home.top);
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
    const int title_loops = s.log.count(assets().sounds.home_theme, SoundEvent::Loop);
    s.click(home.left, home.top);
    EXPECT_EQ(s.screen(), HOME_SCREEN);
    EXPECT_EQ(s.log.count(assets().sounds.home_theme, SoundEvent::Loop), title_loops + 1);
    EXPECT_FALSE(s.game_over().winner_declared);
}

TEST_F(GameFlow, ThePauseScreenLiesOverTheLastFrameOfPlay) {
    start_match();
    s.frames(3);
    const platform::Image before = s.surface().copy();
    s.in.state.hold(Key::P);
    s.frame();
    EXPECT_EQ(s.screen(), PAUSE_SCREEN);
    s.in.state.release(Key::P);
    s.frames(5);
    const platform::Image& panel = assets().images.pause_background;
    for (auto [x, y] : {std::pair{640, 360}, {400, 250}, {900, 500}}) {
        platform::Image expected = before.copy();
        expected.draw(panel, 320, 180);
        EXPECT_EQ(s.surface().pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{319, 179}, {960, 540}, {100, 600}, {1200, 100}})
        EXPECT_EQ(s.surface().pixel(x, y), before.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(s.log.count(assets().sounds.pause_theme, SoundEvent::Loop), 1);
    s.press_key(Key::N);
    EXPECT_EQ(s.screen(), GAME_SCREEN);
    EXPECT_EQ(s.log.count(assets().sounds.pause_theme, SoundEvent::Stop), 1);
}

TEST_F(GameFlow, PHeldAfterARoundEndsKeepsTheRoundOverScreenPending) {
    start_match();
    s.game.player1.score = 9;
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
    s.frame();
    ASSERT_EQ(s.match().next_screen, ROUND_OVER_SCREEN);
    s.in.state.hold(Key::P);
    s.frame();
    EXPECT_EQ(s.screen(), PAUSE_SCREEN);
    EXPECT_EQ(s.match().next_screen, ROUND_OVER_SCREEN);
    s.in.state.release(Key::P);
    s.press_key(Key::N);
    EXPECT_EQ(s.screen(), GAME_SCREEN) << "one frame of play first";
    s.frame();
    EXPECT_EQ(s.screen(), ROUND_OVER_SCREEN);
    EXPECT_EQ(s.match().next_screen, GAME_SCREEN);
}

TEST_F(GameFlow, PAndNHeldTogetherAlternateEveryFrame) {
    start_match();
    s.in.state.hold(Key::P);
    s.in.state.hold(Key::N);
    ScreenId seen[6];
    for (auto& id : seen) {
        s.frame();
        id = s.screen();
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? PAUSE_SCREEN : GAME_SCREEN) << i;
    EXPECT_EQ(s.log.count(assets().sounds.pause_theme, SoundEvent::Loop), 3) << "the music restarts at each entry";
}

TEST_F(GameFlow, BothReachingTheirSecondRoundTogetherIsWonByPlayerTwo) {
    start_match();
    s.match().match_scores = {1, 1};
    s.game.player1.score = 9;
    s.game.player2.score = 9;
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
    s.game.bubbles.push_back(std::make_unique<GrassBubble>(-20, 300, -100, 0));
    s.frame();
    EXPECT_EQ(WINNER, "PLAYER 2");
    EXPECT_EQ(s.match().next_screen, GAME_OVER_SCREEN);
    s.frame();
    EXPECT_EQ(s.screen(), GAME_OVER_SCREEN);
}

TEST_F(GameFlow, ABubbleLetGoInTheFrameThatEndsARoundFliesInTheNext) {
    start_match();
    s.in.state.hold(Key::W);
    s.frames(2);
    s.game.player1.score = 9;
    s.game.bubbles.push_back(std::make_unique<WaterBubble>(1300, 300, 100, 0));
    s.in.state.release(Key::W);
    s.frame();
    ASSERT_EQ(s.match().next_screen, ROUND_OVER_SCREEN);
    ASSERT_EQ(s.game.bubbles.size(), 1u);
    const Bubble* kept = s.game.bubbles[0].get();
    s.frame();
    s.press_key(Key::N);
    ASSERT_EQ(s.game.bubbles.size(), 1u);
    EXPECT_EQ(s.game.bubbles[0].get(), kept);
    EXPECT_GT(kept->pos.x, 60) << "in flight in the new round";
}

TEST_F(GameFlow, SpaceHeldAtStartUpSkipsTheTitleWithoutItsMusic) {
    s.in.state.hold(Key::Space);
    s.frame();
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN);
    EXPECT_EQ(s.log.count(assets().sounds.home_theme, SoundEvent::Loop), 0);
    EXPECT_FALSE(s.home().is_playing);
    // The selection screen drew in that same frame: the green Start button.
    const platform::Rectangle button = s.selection().button;
    EXPECT_EQ(s.surface().pixel(button.left + 8, button.centre_y()), kGreen);
}

TEST_F(GameFlow, ACloseRequestFinishesTheFrameAndEndsTheLoop) {
    EXPECT_TRUE(s.frame());
    platform::request_close();
    platform::request_close();
    s.in.state.hold(Key::Space);
    EXPECT_FALSE(s.frame());
    EXPECT_EQ(s.screen(), GAME_SELECTION_SCREEN) << "update and draw still ran";
    EXPECT_TRUE(s.frame()) << "both requests were taken in one drain";
}

TEST_F(GameFlow, ScoresShowInTheScoreColourAtTheirPlaces) {
    start_match();
    s.match().match_scores = {1, 1};
    s.game.player1.score = 7;
    s.game.player2.score = 3;
    s.frame();
    for (const platform::Rectangle& r : {platform::Rectangle{555, 10, 100, 120}, platform::Rectangle{680, 10, 100, 120},
                                         platform::Rectangle{45, 10, 100, 120}, platform::Rectangle{1180, 10, 100, 120}})
        EXPECT_GT(count_pixels(s.surface(), r, kScoreRed), 100) << r;
}

TEST(FrameClock, HoldsSixtyFramesASecondWithoutDrift) {
    // Thirty ticks can never take less than thirty frames' time: each sleeps
    // to its deadline, and a late frame is followed by a shorter one rather
    // than pushing every later frame back. Whole milliseconds are counted,
    // so each frame may lose up to one.
    ensure_multimedia();
    platform::FrameClock clock;
    int total = 0;
    for (int i = 0; i < 30; ++i) total += clock.tick(60);
    EXPECT_GE(total, 500 - 30);
    EXPECT_LT(total, 2000);
}

TEST_F(GameFlow, KeptPicturesGiveTheSamePixelsAsDrawingAfresh) {
    // The selection backdrop is stretched once and kept; the labels are
    // rendered once. A later frame must look exactly like the first.
    s.in.state.hold(Key::Space);
    s.frame();
    s.in.state.release(Key::Space);
    const platform::Image first = s.surface().copy();
    const platform::Image stretched = assets().images.game_selection_background.scaled(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (auto [x, y] : {std::pair{5, 5}, {1270, 10}, {640, 700}, {20, 600}, {1100, 450}})
        EXPECT_EQ(first.pixel(x, y), stretched.pixel(x, y)) << x << "," << y;
    s.surface().fill({0, 0, 0, 255});
    s.frames(3);
    for (int y = 0; y < SCREEN_HEIGHT; y += 3)
        for (int x = 0; x < SCREEN_WIDTH; x += 3) ASSERT_EQ(s.surface().pixel(x, y), first.pixel(x, y)) << x << "," << y;
}
