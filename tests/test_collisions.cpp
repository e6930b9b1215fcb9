/*
 * Checks the pass that handles touching bubbles and the window's edges. is_colliding and
 * is_out_of_bounds are tried alone. The rest calls render_collisions on a list, which merges or
 * pops touching pairs in list order, removes and scores bubbles leaving by the sides, and bounces
 * those past the top or bottom. The fixture's run() plays each event the pass returns, so the
 * SoundLog sees the pops.
 */
#include <gtest/gtest.h>

#include "assets.h"
#include "frame_loop.h"
#include "physics_shit/collisions.h"
#include "support.h"

using namespace testing_support;
using platform::SoundEvent;
using platform::Vector;

namespace {

std::unique_ptr<Bubble> bubble(double r, double x, double y, double vx, double vy) {
    auto b = std::make_unique<WaterBubble>(x, y, vx, vy);
    b->radius = r;
    return b;
}

class Collisions : public ::testing::Test {
protected:
    void SetUp() override { assets(); }
    // The pass over the window's size, its pops played as the game plays them.
    std::pair<int, int> run() {
        Events events;
        // The returned pair counts bubbles gone out right for player one and out left for player
        // two, as the bounds tests show.
        const auto points = render_collisions(list, window.width(), window.height(), events);
        for (const Event& e : events) assets().sounds.of(e.sound).play();
        return points;
    }
    platform::Image window = platform::Image::blank(1280, 720, false);
    BubbleList list;
    SoundLog log;
};

}  // namespace

TEST_F(Collisions, TouchingCounts) {
    // Touching counts as colliding. Radii 3 and 4 collide at distance 7 but not at 7.01; at (3,4)
    // the distance is 5 = 3 + 2.
    EXPECT_TRUE(is_colliding(*bubble(3, 0, 0, 0, 0), *bubble(4, 7, 0, 0, 0)));
    EXPECT_FALSE(is_colliding(*bubble(3, 0, 0, 0, 0), *bubble(4, 7.01, 0, 0, 0)));
    EXPECT_TRUE(is_colliding(*bubble(3, 0, 0, 0, 0), *bubble(2, 3, 4, 0, 0)));
    EXPECT_FALSE(is_colliding(*bubble(3, 0, 0, 0, 0), *bubble(1.99, 3, 4, 0, 0)));
}

TEST_F(Collisions, SameWayBubblesMergeIntoTheFirstWithoutASound) {
    // Both move right, so they merge. Masses 9 and 16 make 25, so the radius is 5, the position is
    // (9·100 + 16·105)/25 = 103.2 and the speed is (9·600 + 16·300)/25 = 408.
    list.push_back(bubble(3, 100, 100, 600, 0));
    list.push_back(bubble(4, 105, 100, 300, 0));
    Bubble* first = list[0].get();
    EXPECT_EQ(run(), std::make_pair(0, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), first);
    EXPECT_NEAR(first->pos.x, 103.2, 1e-9);
    EXPECT_NEAR(first->pos.y, 100, 1e-9);
    EXPECT_NEAR(first->radius, 5, 1e-12);
    EXPECT_NEAR(first->vel.x, 408, 1e-9);
    EXPECT_NEAR(first->vel.y, 0, 1e-9);
    EXPECT_TRUE(log.records.empty());
}

TEST_F(Collisions, EqualHeadOnBubblesBothPopWithTheSoundStartedTwice) {
    list.push_back(std::make_unique<WaterBubble>(600, 300, 300, 0));
    list.push_back(std::make_unique<FireBubble>(601, 300, -300, 0));
    list[0]->radius = list[1]->radius = 10;
    run();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(log.count(assets().sounds.water_fire_pop, SoundEvent::Play), 2);
    EXPECT_EQ(log.count(SoundEvent::Play), 2);
}

struct HeadOnCase {
    const char* name;
    double r1, x1, vx1, vy1;
    double r2, x2, vx2, vy2;
    bool first_survives;
    Vector pos, vel;
    double radius;
};
void PrintTo(const HeadOnCase& c, std::ostream* os) { *os << c.name; }

class HeadOn : public Collisions, public ::testing::WithParamInterface<HeadOnCase> {};

TEST_P(HeadOn, TheStrongerPushesThroughWithThePairsMomentum) {
    const HeadOnCase c = GetParam();
    list.push_back(bubble(c.r1, c.x1, 300, c.vx1, c.vy1));
    list.push_back(bubble(c.r2, c.x2, 300, c.vx2, c.vy2));
    Bubble* survivor = (c.first_survives ? list[0] : list[1]).get();
    EXPECT_EQ(run(), std::make_pair(0, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), survivor);
    // The survivor keeps its radius, moves to the mass-weighted position and takes the pair's
    // momentum over its own mass. In the first case that gives (4·500 + 502)/5 = 500.4 and (4·300
    // − 600)/4 = 150.
    EXPECT_NEAR(survivor->pos.x, c.pos.x, 1e-9);
    EXPECT_NEAR(survivor->pos.y, c.pos.y, 1e-9);
    EXPECT_NEAR(survivor->vel.x, c.vel.x, 1e-9);
    EXPECT_NEAR(survivor->vel.y, c.vel.y, 1e-9);
    EXPECT_EQ(survivor->radius, c.radius);
    EXPECT_EQ(log.count(SoundEvent::Play), 1) << "only the loser pops";
}

// In the last case the first bubble wins even though its horizontal speed is 10 against 200, so
// its vertical speed counts too. It ends with (10 − 200, 300) = (−190, 300).
INSTANTIATE_TEST_SUITE_P(
    Collisions, HeadOn,
    ::testing::Values(
        HeadOnCase{"first stronger", 2, 500, 300, 0, 1, 502, -600, 0, true, {500.4, 300}, {150, 0}, 2},
        HeadOnCase{"second stronger", 1, 502, -600, 0, 2, 500, 300, 0, false, {500.4, 300}, {150, 0}, 2},
        HeadOnCase{"differ by exactly five", 1, 500, 305, 0, 1, 501, -300, 0, true, {500.5, 300}, {5, 0}, 1},
        HeadOnCase{"survivor turns round", 1, 500, 10, 300, 1, 501, -200, 0, true, {500.5, 300}, {-190, 300}, 1}));

TEST_F(Collisions, LaterPairsSeeWhatEarlierPairsLeft) {
    // A and B merge; the grown A now reaches C and pushes through it, and the
    // pair (B, C) is skipped since B is gone.
    list.push_back(bubble(3, 100, 100, 600, 0));
    list.push_back(bubble(4, 105, 100, 300, 0));
    list.push_back(bubble(2, 110, 100, -100, 0));
    Bubble* a = list[0].get();
    run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), a);
    EXPECT_NEAR(a->radius, 5, 1e-12);
    // The grown A, with mass 25 at 103.2, is 6.8 from C, within 5 + 2. Meeting C head-on, it keeps
    // radius 5 and absorbs C's momentum.
    EXPECT_NEAR(a->pos.x, (25 * 103.2 + 4 * 110) / 29, 1e-9);
    EXPECT_NEAR(a->vel.x, (408 * 25 - 100 * 4) / 25.0, 1e-9);
    EXPECT_EQ(log.count(SoundEvent::Play), 1);
}

TEST_F(Collisions, PairsWithAPoppedBubbleAreSkipped) {
    // A and B pop each other. B and C touch and move the same way, but every pair with a popped
    // bubble is skipped, so C keeps its velocity.
    list.push_back(bubble(1, 100, 100, 300, 0));
    list.push_back(bubble(1, 101, 100, -300, 0));
    list.push_back(bubble(1, 102, 100, -300, 0));
    Bubble* c = list[2].get();
    run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), c);
    EXPECT_EQ(c->vel, Vector(-300, 0));
    EXPECT_EQ(log.count(SoundEvent::Play), 2);
}

TEST_F(Collisions, SurvivorsKeepTheirOrder) {
    list.push_back(bubble(5, 100, 100, 100, 0));
    list.push_back(bubble(5, 300, 100, 100, 0));
    list.push_back(bubble(5, 104, 100, 100, 0));  // merges into the first
    list.push_back(bubble(5, 500, 100, 100, 0));
    Bubble* expected[] = {list[0].get(), list[1].get(), list[3].get()};
    run();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].get(), expected[i]);
}

struct BoundsCase {
    double x, y;
    Bounds expected;
};

TEST_F(Collisions, EdgeTestsAreStrict) {
    // With radius 10 on a 1280 by 720 window, a side counts only once the whole bubble is past it
    // (x − 10 > 1280 or x + 10 < 0). The bottom and top count once its edge crosses (y + 10 > 720
    // or y − 10 < 0). Every test is strict, and RIGHT wins over DOWN.
    const BoundsCase cases[] = {
        {1290, 360, Bounds::NONE}, {1290.5, 360, Bounds::RIGHT}, {-10, 360, Bounds::NONE},
        {-10.5, 360, Bounds::LEFT}, {640, 710, Bounds::NONE},   {640, 710.5, Bounds::DOWN},
        {640, 10, Bounds::NONE},    {640, 9.5, Bounds::UP},      {1291, 800, Bounds::RIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_out_of_bounds(*bubble(10, c.x, c.y, 0, 0), window), c.expected) << c.x << "," << c.y;
}

TEST_F(Collisions, BoundsPassScoresBySideAndBouncesOffTopAndBottom) {
    list.push_back(bubble(10, 1290.5, 360, 100, 50));   // out right: player one
    list.push_back(bubble(10, 640, 710.5, 100, 50));    // bounces off the bottom
    list.push_back(bubble(10, -10.5, 360, -100, 0));    // out left: player two
    list.push_back(bubble(10, 1300, 800, 100, 50));     // out right and low: scores, no bounce
    list.push_back(bubble(10, 200, 5, 100, 0));         // at the top, flying level
    Bubble* bouncer = list[1].get();
    Bubble* level = list[4].get();
    EXPECT_EQ(run(), std::make_pair(2, 1));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), bouncer);
    EXPECT_EQ(bouncer->vel, Vector(100, -50));
    EXPECT_EQ(bouncer->pos, Vector(640, 710.5)) << "a bounce moves nothing";
    EXPECT_EQ(list[1].get(), level);
    // The bubble at y = 5 is past the top, but negating a zero vertical speed leaves it zero.
    EXPECT_EQ(level->vel.y, 0.0);
}

TEST_F(Collisions, AdjacentBubblesLeavingTogetherBothScore) {
    list.push_back(bubble(5, 1300, 100, 100, 0));
    list.push_back(bubble(5, 1300, 600, 100, 0));
    // Both are removed in one pass, and removing the first does not skip the second.
    EXPECT_EQ(run(), std::make_pair(2, 0));
    EXPECT_TRUE(list.empty());
}

TEST_F(Collisions, EmptyAndLoneListsAreLeftAlone) {
    EXPECT_EQ(run(), std::make_pair(0, 0));
    list.push_back(bubble(5, 640, 360, 100, 0));
    EXPECT_EQ(run(), std::make_pair(0, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->vel, Vector(100, 0));
}
