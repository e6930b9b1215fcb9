/*
 * Checks the three bubble kinds: their starting state, growth while charging, movement and sprite
 * animation in update, facing, the mass, momentum and velocity setters, drawing onto an image, and
 * the one sound a pop plays for each pair of kinds. Mass is the square of the radius throughout:
 * radius 1 gives mass 1, and set_mass(400) gives radius 20.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets.h"
#include "models/bubbles.h"
#include "support.h"

using namespace testing_support;
using platform::SoundEvent;
using platform::Vector;

class Bubbles : public ::testing::Test {
protected:
    void SetUp() override { assets(); }
};

TEST_F(Bubbles, ANewBubbleHasRadiusOneAndMomentumEqualToVelocity) {
    const WaterBubble b(60, 360, 300, -20);
    EXPECT_EQ(b.radius, 1.0);
    EXPECT_EQ(b.mass(), 1.0);
    EXPECT_EQ(b.momentum(), Vector(300, -20));
    EXPECT_EQ(b.currentSprite, 0);
    EXPECT_EQ(b.sprite_dt, 0.0);
    EXPECT_EQ(b.sprites, &assets().images.water_bubble_sprites);
    EXPECT_EQ(GrassBubble(0, 0, 0, 0).sprites, &assets().images.grass_bubble_sprites);
    EXPECT_EQ(FireBubble(0, 0, 0, 0).sprites, &assets().images.fire_bubble_sprites);
}

TEST_F(Bubbles, EachGrowthStepAddsTwentyPlusAHundredOverTheMassBefore) {
    FireBubble b(0, 0, 0, 0);
    // From mass 1 the first step gives 1 + 20 + 100/1 = 121, radius 11; the next gives 121 + 20 +
    // 100/121 ≈ 141.83, radius ≈ 11.909, the square root of the running mass.
    const double expected[] = {11.0, 11.909090909, 12.748785566, 13.533174004};
    for (double r : expected) {
        const double before = b.mass();
        b.increase_radius();
        EXPECT_NEAR(b.radius, r, 1e-8);
        EXPECT_NEAR(b.mass(), before + 20 + 100 / before, 1e-9);
    }
    // Fifty-five more steps, 59 in all, bring the radius to about 35.958.
    for (int i = 4; i < 59; ++i) b.increase_radius();
    EXPECT_NEAR(b.radius, 35.958, 1e-3) << "one second of charging at 60 frames a second";
}

TEST_F(Bubbles, AnimationStepsOnceTheTimerPassesAFifthOfATenthOfASecond) {
    WaterBubble b(100, 100, 200, -100);
    // Position moves by velocity times dt: 100 + 200·0.05 = 110 and 100 − 100·0.05 = 95.
    b.update(0.05);
    EXPECT_NEAR(b.pos.x, 110, 1e-12);
    EXPECT_NEAR(b.pos.y, 95, 1e-12);
    EXPECT_EQ(b.currentSprite, 0) << "exactly 0.05 is not past the step";
    // The timer now holds 0.051, which is past the step, so the frame advances and the timer goes
    // back to zero instead of keeping the 0.001 excess.
    b.update(0.001);
    EXPECT_EQ(b.currentSprite, 1);
    EXPECT_EQ(b.sprite_dt, 0.0);

    GrassBubble g(0, 0, 30, 40);
    g.update(1.0);
    EXPECT_EQ(g.pos, Vector(30, 40));
    EXPECT_EQ(g.currentSprite, 1) << "one long frame advances one animation frame";
    EXPECT_EQ(g.sprite_dt, 0.0);

    FireBubble f(0, 0, 0, 0);
    // These add to 0.05, which is not past the step; the next 0.016 takes the timer to about
    // 0.066, and the frame moves on.
    for (double dt : {0.016, 0.017, 0.017}) f.update(dt);
    EXPECT_EQ(f.currentSprite, 0);
    f.update(0.016);
    EXPECT_EQ(f.currentSprite, 1);

    f.currentSprite = 7;
    f.update(0.06);
    EXPECT_EQ(f.currentSprite, 0) << "the loop wraps from the last frame to the first";
}

TEST_F(Bubbles, DirectionFollowsTheSignOfTheHorizontalSpeed) {
    struct Case {
        double vx;
        Direction d;
    } cases[] = {{0, Direction::RIGHT}, {-0.0001, Direction::LEFT}, {5, Direction::RIGHT}, {-300, Direction::LEFT}};
    for (const auto& c : cases) EXPECT_EQ(WaterBubble(0, 0, c.vx, 10).direction(), c.d) << c.vx;
}

TEST_F(Bubbles, MassAndMomentumSetters) {
    WaterBubble b(0, 0, 5, 5);
    b.set_mass(400);
    EXPECT_EQ(b.radius, 20);
    b.set_momentum({800, -400});
    EXPECT_EQ(b.vel, Vector(2, -1));
}

TEST_F(Bubbles, SetVelWeighsByTheMassAtTheTimeOfTheCall) {
    WaterBubble b(0, 0, 300, 0);
    b.radius = 10;
    // set_vel gives (mass()·vel + 400·v)/500. With radius 10 the mass is 100, so x = (100·300 +
    // 400·600)/500 = 540 and y = 400·60/500 = 48.
    b.set_vel({600, 60}, 400, 500);
    EXPECT_NEAR(b.vel.x, 540, 1e-9);
    EXPECT_NEAR(b.vel.y, 48, 1e-9);

    WaterBubble c(0, 0, 300, 0);
    c.radius = 10;
    // With mass 500 the same call gives x = (500·300 + 400·600)/500 = 780, so the mass is read at
    // the moment set_vel runs.
    c.set_mass(500);
    c.set_vel({600, 60}, 400, 500);
    EXPECT_NEAR(c.vel.x, 780, 1e-9);
    EXPECT_NEAR(c.vel.y, 48, 1e-9);
}

TEST_F(Bubbles, DrawsTheFrameAtTwiceTheRadiusCentredOnThePosition) {
    struct Case {
        double radius, x, y;
        platform::Rectangle expected;
    } cases[] = {
        {1, 50, 50, {49, 49, 2, 2}},
        {11, 50.9, 40.2, {39, 29, 22, 22}},
        {12.749, 60, 60, {48, 48, 25, 25}},
    };
    // In the expected boxes the side is twice the radius with the fraction dropped, so 25.498
    // gives 25. The third corner, 48, is 60 minus the radius's whole part 12, rather than 47.251
    // rounded.
    for (const auto& c : cases) {
        WaterBubble b(c.x, c.y, 0, 0);
        b.radius = c.radius;
        platform::Image canvas = platform::Image::blank(120, 120, true);
        b.draw(canvas);
        platform::Image expected = platform::Image::blank(120, 120, true);
        // The reference scales sprite frame 0 to the expected box and draws it at that box's
        // corner.
        expected.draw((*b.sprites)[0].scaled(c.expected.width, c.expected.height), c.expected.left, c.expected.top);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) ASSERT_EQ(canvas.pixel(x, y), expected.pixel(x, y)) << c.radius;
    }
}

TEST_F(Bubbles, AHugeBubbleDrawsClippedToTheWindow) {
    WaterBubble b(640, 360, 0, 0);
    b.radius = 5000;
    platform::Image window = solid(1280, 720, {0, 0, 0, 255}, false);
    b.draw(window);
    // The window lies inside the bubble's middle: every pixel shows it.
    const platform::Image& frame = (*b.sprites)[0];
    EXPECT_EQ(window.pixel(640, 360), blend_over_black(frame.pixel(50, 50)));
}

struct PopCase {
    int first, second;
    platform::Sound Sounds::*sound;
};

TEST_F(Bubbles, PopPlaysThePairsSoundOnceWhicheverIsAsked) {
    using Kind = std::unique_ptr<Bubble> (*)(double, double, double, double);
    const Kind kinds[] = {&make_bubble<WaterBubble>, &make_bubble<GrassBubble>, &make_bubble<FireBubble>};
    // Like kinds play ball_on_ball_pop, and mixed pairs play their own sound. Each pair is popped
    // in both orders, and each order must log exactly one Play of that sound.
    const PopCase cases[] = {
        {0, 0, &Sounds::ball_on_ball_pop}, {0, 1, &Sounds::water_grass_pop}, {0, 2, &Sounds::water_fire_pop},
        {1, 1, &Sounds::ball_on_ball_pop}, {1, 2, &Sounds::fire_grass_pop},  {2, 2, &Sounds::ball_on_ball_pop},
    };
    for (const auto& c : cases) {
        const auto a = kinds[c.first](0, 0, 0, 0);
        const auto b = kinds[c.second](0, 0, 0, 0);
        for (auto [x, y] : {std::pair{a.get(), b.get()}, {b.get(), a.get()}}) {
            SoundLog log;
            x->pop(*y);
            ASSERT_EQ(log.records.size(), 1u) << c.first << " against " << c.second;
            EXPECT_EQ(log.records[0].sound, &(assets().sounds.*c.sound)) << c.first << " against " << c.second;
            EXPECT_EQ(log.records[0].event, SoundEvent::Play);
        }
    }
}

TEST_F(Bubbles, ExtremeSizesAndPlacesDrawClippedWithoutOverflow) {
    // Bubbles charged for ages or merged past the window's size draw only
    // the part on the window; absurd sizes and places must not overflow.
    struct Case {
        double radius, x, y;
        bool covers_centre;
    } cases[] = {
        {5000, 640, 360, true},  {1e6, 640, 360, true},   {1e12, 640, 360, true},
        {3000, -1e9, 360, false}, {60, 1e15, -1e15, false}, {2e9, -3e9, 360, false},
    };
    // In the first three rows the bubble covers the centre pixel. In the rest it lies wholly off
    // the window, so the background black must remain.
    for (const auto& c : cases) {
        FireBubble b(c.x, c.y, 0, 0);
        b.radius = c.radius;
        platform::Image window = solid(1280, 720, {0, 0, 0, 255}, false);
        b.draw(window);
        if (c.covers_centre)
            EXPECT_EQ(window.pixel(640, 360), blend_over_black((*b.sprites)[0].pixel(50, 50))) << c.radius;
        else
            EXPECT_EQ(window.pixel(640, 360), (platform::Colour{0, 0, 0, 255})) << c.radius;
    }
}
