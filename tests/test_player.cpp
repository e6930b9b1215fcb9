/*
 * Drives both players through the same per-frame sequence the match screen runs: the scripted keys
 * are read into one frame's input, each player updates, then each shoots, the gathered events are
 * played against the game, and both players are drawn. The fixture owns a test game, the scoped
 * input whose key state each test holds and releases, and the devices that read that state;
 * accessors return references so tests can set a player's fields directly. The tests check the
 * starting places, clamped movement and tilt, actions that count once per press, charging and
 * firing bubbles, and gun choice wrapping round. A last test follows one huge bubble in flight
 * through the real match screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame_loop.h"
#include "input/devices.h"
#include "models/player.h"
#include "screens/game_screen.h"
#include "support.h"

using namespace testing_support;
using platform::Key;
using platform::SoundEvent;
using platform::Vector;

namespace {

// gtest builds a fresh fixture for every test, so each test starts from the game's own set-up with
// no keys held.
class Players : public ::testing::Test {
protected:
    Player& p1() { return t.game.player1; }
    Player& p2() { return t.game.player2; }
    BubbleList& list() { return t.game.bubbles; }
    // One frame of the players' part of play, as the match screen runs it,
    // with the frame's input read from the scripted keys.
    void frame(double dt = 1.0 / 60) {
        const input::FrameInput keys = devices.read();
        Events events;
        // Both players move and tilt before either shoots, and player one shoots before player
        // two. So when both let go in the same frame, player one's bubble enters the list first.
        p1().update(dt, keys.player(0), events);
        p2().update(dt, keys.player(1), events);
        p1().shoot(keys.player(0), events);
        p2().shoot(keys.player(1), events);
        // Events gathered by the four calls above take effect only here, once per frame.
        play_events(t.game, events);
        p1().draw(t.surface);
        p2().draw(t.surface);
    }
    // With dt = 0.1, frames(200, 0.1) is twenty seconds of play, far more than the movement tests
    // need to reach a clamp.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    TestGame t;
    ScopedInput in;
    input::Devices devices;
};

}  // namespace

TEST_F(Players, StartWhereTheGameSetsThemUp) {
    EXPECT_EQ(p1().x, 40);
    EXPECT_EQ(p1().dir, Direction::RIGHT);
    EXPECT_TRUE(p1().is_player_one);
    EXPECT_EQ(p2().x, 1180);
    EXPECT_EQ(p2().dir, Direction::LEFT);
    EXPECT_FALSE(p2().is_player_one);
    for (Player* p : {&p1(), &p2()}) {
        EXPECT_EQ(p->y, 340);
        EXPECT_EQ(p->angle, 0);
        EXPECT_EQ(p->selected_weapon, 0);
        EXPECT_EQ(p->selected_bubble, 0);
        EXPECT_EQ(&p->gamestate, &t.game);
        EXPECT_NE(dynamic_cast<BubbleGun*>(&p->active_weapon()), nullptr);
    }
    EXPECT_NE(&p1().weapons[0], &p2().weapons[0]) << "each player has guns of its own";
}

// A moves player one toward y 0 and D toward 680; holding either for twenty seconds passes both
// bounds, so the exact clamped values are checked.
TEST_F(Players, MovementStaysBetweenTheTopAndTheLowestPlace) {
    in.state.hold(Key::A);
    frames(200, 0.1);
    EXPECT_EQ(p1().y, 0);
    in.state.release(Key::A);
    in.state.hold(Key::D);
    frames(200, 0.1);
    EXPECT_EQ(p1().y, 680);
    EXPECT_EQ(p2().y, 340) << "player two's keys were never held";
}

// With J and L both held, the up step runs before the down step. From 340 they cancel: 310, then
// back to 340. From 10 the up step gives 0 rather than -20, so the frame ends at 30, which makes v
// * dt here 30.
TEST_F(Players, BothMovementKeysTakeTheUpStepFirst) {
    in.state.hold(Key::J);
    in.state.hold(Key::L);
    frame(0.1);
    EXPECT_EQ(p2().y, 340);
    p2().y = 10;
    frame(0.1);
    EXPECT_NEAR(p2().y, 30, 1e-12) << "up clamps at 0, then down adds v * dt";
}

// A press counts only when no movement key was held the frame before. Going from A straight to D
// stays one press, while one frame with both released makes the next D a new press.
TEST_F(Players, MoveSoundPlaysOncePerPress) {
    SoundLog log;
    const platform::Sound& move = assets().sounds.move;
    p1().y = 0;
    in.state.hold(Key::A);
    frames(5);  // at the top already: the sound still plays, once
    EXPECT_EQ(log.count(move, SoundEvent::Play), 1);
    in.state.release(Key::A);
    in.state.hold(Key::D);
    frames(5);  // straight from one key to the other: no new sound
    EXPECT_EQ(log.count(move, SoundEvent::Play), 1);
    in.state.release(Key::D);
    frame();
    in.state.hold(Key::D);
    frame();
    EXPECT_EQ(log.count(move, SoundEvent::Play), 2);
}

// Forty frames of 0.1 s is more tilt than needed, so the exact 45 and -45 show the angle is
// clamped rather than stepped past its limit.
TEST_F(Players, TiltStopsAtExactlyFortyFiveDegrees) {
    in.state.hold(Key::Q);
    frames(40, 0.1);
    EXPECT_EQ(p1().angle, 45);
    in.state.release(Key::Q);
    in.state.hold(Key::E);
    frames(40, 0.1);
    EXPECT_EQ(p1().angle, -45);
    in.state.release(Key::E);

    in.state.hold(Key::U);
    in.state.hold(Key::O);
    frames(3, 0.1);
    EXPECT_NEAR(p2().angle, 0, 1e-12) << "both tilt keys cancel away from the limits";
    EXPECT_EQ(p2().rotation_direction, -1);
}

// Holding S advances the element once, not every frame; the index runs 0, 1, 2 and back to 0.
TEST_F(Players, ElementKeyAdvancesOncePerPress) {
    in.state.hold(Key::S);
    frames(10);
    EXPECT_EQ(p1().selected_bubble, 1);
    in.state.release(Key::S);
    frame();
    in.state.hold(Key::S);
    frame();
    EXPECT_EQ(p1().selected_bubble, 2);
    in.state.release(Key::S);
    frame();
    in.state.hold(Key::S);
    frame();
    EXPECT_EQ(p1().selected_bubble, 0) << "three presses come back to water";
}

// The frame after the release fires what the held frames charged. One held frame gives radius 1
// and each later frame grows it. The numbers fit a step of 10 over the current radius: 1 + 10/1 =
// 11, then 11 + 10/11 ≈ 11.909.
TEST_F(Players, ChargingGrowsOneStepPerFrameAfterTheFirst) {
    struct Case {
        int frames_held;
        double radius;
    } cases[] = {{1, 1.0}, {2, 11.0}, {3, 11.909090909}};
    for (const auto& c : cases) {
        // Cleared for each case so that list()[0] is this case's bubble.
        list().clear();
        in.state.hold(Key::W);
        frames(c.frames_held);
        ASSERT_NE(p1().player_bubble, nullptr);
        EXPECT_TRUE(list().empty()) << "a charging bubble is not in flight";
        in.state.release(Key::W);
        frame();
        EXPECT_EQ(p1().player_bubble, nullptr);
        ASSERT_EQ(list().size(), 1u);
        EXPECT_NEAR(list()[0]->radius, c.radius, 1e-8) << c.frames_held << " frames";
    }
}

// One shot: which player fires, which gun index is selected, the tilt, where the bubble must start
// and how fast it must fly.
struct ShotCase {
    bool player_one;
    int weapon;
    double angle;
    Vector spawn, vel;
};

TEST_F(Players, ShotsStartBesideTheGunAndFlyAlongTheTilt) {
    // Guns 1 and 3 fire at 600, gun 0 at 300. At 45 degrees, 600 splits into d ≈ 424.26 on each
    // axis. Player one's shots start at (60, 360) and player two's at (1220, 360). A positive tilt
    // gives a positive y velocity for both players, and player two's shots fly toward negative x.
    const double d = 600 * std::sqrt(0.5);
    const ShotCase cases[] = {{true, 0, 0, {60, 360}, {300, 0}},
                              {false, 0, 0, {1220, 360}, {-300, 0}},
                              {true, 1, 45, {60, 360}, {d, d}},
                              {false, 1, 45, {1220, 360}, {-d, d}},
                              {false, 3, -45, {1220, 360}, {-d, -d}}};
    SoundLog log;
    for (const auto& c : cases) {
        list().clear();
        Player& p = c.player_one ? p1() : p2();
        const Key fire = c.player_one ? Key::W : Key::I;
        p.selected_weapon = c.weapon;
        p.angle = c.angle;
        // One held frame followed by a release fires exactly one bubble per case, each with one
        // gun_shoot play, which makes five plays in all.
        in.state.hold(fire);
        frame();
        in.state.release(fire);
        frame();
        ASSERT_EQ(list().size(), 1u);
        EXPECT_NEAR(list()[0]->pos.x, c.spawn.x, 1e-9);
        EXPECT_NEAR(list()[0]->pos.y, c.spawn.y, 1e-9);
        EXPECT_NEAR(list()[0]->vel.x, c.vel.x, 1e-9);
        EXPECT_NEAR(list()[0]->vel.y, c.vel.y, 1e-9);
    }
    EXPECT_EQ(log.count(assets().sounds.gun_shoot, SoundEvent::Play), 5);
}

// Both charge for two frames and let go in the same frame; player one's shot is listed first
// because frame() calls player one's shoot first.
TEST_F(Players, PlayerOnesBubbleComesFirstWhenBothLetGoTogether) {
    in.state.hold(Key::W);
    in.state.hold(Key::I);
    frames(2);
    in.state.release(Key::W);
    in.state.release(Key::I);
    frame();
    ASSERT_EQ(list().size(), 2u);
    EXPECT_GT(list()[0]->vel.x, 0);
    EXPECT_LT(list()[1]->vel.x, 0);
}

// The charging bubble appears on the first held frame. Moving and pressing S while it charges
// change player one's y, but the bubble keeps its place at (60, 360) and stays water.
TEST_F(Players, TheChargingBubbleKeepsItsPlaceAndKind) {
    in.state.hold(Key::W);
    frame();
    in.state.hold(Key::D);
    in.state.hold(Key::S);
    frames(10);
    ASSERT_NE(p1().player_bubble, nullptr);
    EXPECT_NE(p1().y, 340);
    EXPECT_EQ(p1().player_bubble->pos, Vector(60, 360));
    EXPECT_EQ(p1().player_bubble->element(), Bubble::Element::Water);
    in.state.release_all();
    frame();
    in.state.hold(Key::W);
    frame();
    EXPECT_EQ(p1().player_bubble->element(), Bubble::Element::Grass) << "the new element is for the next bubble";
}

// The weapons take indices 0 to 3: going left from 0 wraps to 3, and the next and previous weapons
// of 3 are 0 and 2.
TEST_F(Players, GunChoiceWrapsBothWays) {
    p1().change_weapon(Direction::LEFT);
    EXPECT_EQ(p1().selected_weapon, 3);
    EXPECT_EQ(&p1().next_weapon(), p1().weapons[0].get());
    EXPECT_EQ(&p1().prev_weapon(), p1().weapons[2].get());
    EXPECT_EQ(p1().selected_weapon, 3) << "looking at neighbours changes nothing";
    p1().change_weapon(Direction::RIGHT);
    EXPECT_EQ(p1().selected_weapon, 0);
    EXPECT_EQ(&p1().prev_weapon(), p1().weapons[3].get());
}

TEST_F(Players, ABubbleChargedForAgesStillDrawsAndFlies) {
    in.state.hold(Key::W);
    frame();
    p1().player_bubble->radius = 3000;  // as after about an hour of charging
    frames(3);
    EXPECT_GT(p1().player_bubble->radius, 3000);
    in.state.release(Key::W);
    frame();
    ASSERT_EQ(list().size(), 1u);
    // In flight it reaches past both the top and the bottom: it bounces
    // every frame and keeps flying until it has left at the right.
    auto& match = static_cast<GameScreen&>(t.game.screen(GAME_SCREEN));
    int frames_in_flight = 0;
    // The 2000-frame cap keeps the loop finite; the checks after it show whether the bubble really
    // left.
    while (!list().empty() && frames_in_flight < 2000) {
        Events events;
        match.step(input::FrameInput{}, 1.0 / 60, events);
        match.draw();
        ++frames_in_flight;
    }
    EXPECT_TRUE(list().empty());
    // The bubble leaving at the right counts as one point for player one.
    EXPECT_EQ(p1().score, 1);
}
