// What keeps play the same on every computer and in every run: our own sine
// and cosine, the collision pass's grid (which must settle exactly the pairs
// of the plain pass, in its order, to the last bit), and the state's byte
// form, which replays carry and which is checked as it is read.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "maths/trig.h"
#include "physics_shit/collisions.h"
#include "snapshot.h"
#include "support.h"

using namespace testing_support;

namespace {

// |got - exact| in units in the last place of the double nearest the exact
// value; long double's 64-bit sinl and cosl stand in for exact.
double ulps(double got, long double exact) {
    // The difference is taken in long double so that a tiny error is not rounded away before it is
    // scaled. The unit is the gap from |nearest| up to the next double. For example, a nearest of
    // 1.0 gives a unit of 2^-52, about 2.22e-16, so an error of 1.1e-16 counts as about half a
    // unit.
    const double nearest = static_cast<double>(exact);
    const double unit = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / unit);
}

}  // namespace

TEST(Trig, WithinOneUnitInTheLastPlace) {
    // A fixed seed draws the same arguments in every run, so any failure repeats exactly.
    std::mt19937_64 rng(2026);
    struct Range {
        double limit;
        int count;
    } ranges[] = {{0.7853981633974483, 1'000'000}, {2 * 3.141592653589793, 1'000'000}, {1e5, 500'000}};
    for (const Range& range : ranges) {
        // Arguments are drawn symmetrically about zero, so negative inputs are checked as often as
        // positive ones.
        std::uniform_real_distribution<double> arg(-range.limit, range.limit);
        // Only the worst error in each span is kept, so a single sample beyond one unit fails the
        // span.
        double worst_sine = 0, worst_cosine = 0;
        for (int i = 0; i < range.count; ++i) {
            const double x = arg(rng);
            worst_sine = std::max(worst_sine, ulps(maths::sine(x), sinl(static_cast<long double>(x))));
            worst_cosine = std::max(worst_cosine, ulps(maths::cosine(x), cosl(static_cast<long double>(x))));
        }
        // The bound is one whole unit rather than correct rounding.
        EXPECT_LE(worst_sine, 1.0) << "|x| <= " << range.limit;
        EXPECT_LE(worst_cosine, 1.0) << "|x| <= " << range.limit;
    }
}

TEST(Trig, ExactWhereTheAnswerIsExact) {
    // Equality cannot tell -0.0 from 0.0, so the sign of sine's zero is checked with signbit on
    // the next line.
    EXPECT_EQ(maths::sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(maths::sine(-0.0)));
    EXPECT_EQ(maths::cosine(0.0), 1.0);
    // For an argument this small, sine must return its argument unchanged.
    EXPECT_EQ(maths::sine(1e-300), 1e-300);
    for (double x : {INFINITY, -INFINITY, NAN}) {
        EXPECT_TRUE(std::isnan(maths::sine(x))) << x;
        EXPECT_TRUE(std::isnan(maths::cosine(x))) << x;
    }
    // The guns' whole range of tilt, degree by degree: sine odd, cosine even.
    for (int d = -45; d <= 45; ++d) {
        // The angle is in radians; for example, d = 45 gives about 0.7854.
        const double a = d * 3.141592653589793 / 180;
        // These are exact comparisons, not tolerances: the symmetry must hold to the last bit.
        EXPECT_EQ(maths::sine(-a), -maths::sine(a)) << d;
        EXPECT_EQ(maths::cosine(-a), maths::cosine(a)) << d;
    }
}

namespace {

struct Scene {
    const char* name;
    int count;
    double r_min, r_max;
    double x0, y0, width, height;  // where the centres lie
    double speed;
    bool one_way;  // all travelling right: chains of merges
};
void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

// Two calls with the same scene and seed build identical lists, which is what lets the plain and
// grid passes start from the same state.
BubbleList make_scene(const Scene& s, unsigned seed) {
    std::mt19937 rng(seed);
    // mt19937 yields 32-bit values, and dividing by 2^32 maps them into [0, 1), so the result lies
    // in [lo, hi). For example, a draw of 2^31 lands on the midpoint.
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    BubbleList list;
    for (int i = 0; i < s.count; ++i) {
        // rng() % 3 picks one of the enumerators numbered 0, 1 and 2.
        const auto element = static_cast<BubbleElement>(rng() % 3);
        double vx = uniform(-s.speed, s.speed);
        // Folding every horizontal speed to non-negative sends all bubbles the same way, so one
        // bubble catches the next.
        if (s.one_way) vx = std::fabs(vx);
        auto b = std::make_unique<Bubble>(element, uniform(s.x0, s.x0 + s.width), uniform(s.y0, s.y0 + s.height), vx,
                                          uniform(-s.speed, s.speed));
        b->radius = uniform(s.r_min, s.r_max);
        list.push_back(std::move(b));
    }
    // Now and then a giant, and a bubble far outside the arena.
    if (rng() % 2) {
        auto big = std::make_unique<Bubble>(BubbleElement::Fire, 640, 360, -50, 0);
        big->radius = uniform(300, 3000);
        // The giant goes at any of size + 1 places, from the front of the list to the end, so list
        // order is exercised too.
        list.insert(list.begin() + static_cast<long>(rng() % (list.size() + 1)), std::move(big));
    }
    if (rng() % 2) list.push_back(std::make_unique<Bubble>(BubbleElement::Water, -1e9, 1e12, 10, 0));
    return list;
}

// The list's bubbles and the events, bit for bit, as the state's byte form has them.
std::vector<std::uint8_t> bytes_of(const BubbleList& list) {
    // Comparing serialized bytes compares every stored field bit for bit, which == on doubles
    // would not: it treats -0.0 and 0.0 as equal, and NaN as unequal to itself.
    Snapshot s;
    for (const auto& b : list) s.bubbles.push_back(*b);
    std::vector<std::uint8_t> out;
    serialize(s, out);
    return out;
}

class GridPass : public ::testing::TestWithParam<Scene> {
protected:
    void SetUp() override { assets(); }
};

}  // namespace

TEST_P(GridPass, SettlesExactlyThePairsOfThePlainPass) {
    const Scene& scene = GetParam();
    long collided = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        // Both lists come from the same seed, so any later difference comes from the pair search
        // alone.
        BubbleList plain = make_scene(scene, seed);
        BubbleList grid = make_scene(scene, seed);
        const std::size_t before = plain.size();
        Events plain_events, grid_events;
        // A few frames in a row: what one pass leaves, the next meets.
        for (int frame = 0; frame < 4; ++frame) {
            // Both lists take the same update step before their collision pass.
            for (auto* list : {&plain, &grid})
                for (auto& b : *list) b->update(1.0 / 60);
            // Both passes use the same arena size and differ only in PairSearch.
            const auto plain_points = render_collisions(plain, 1280, 720, plain_events, PairSearch::AllPairs);
            const auto grid_points = render_collisions(grid, 1280, 720, grid_events, PairSearch::Grid);
            ASSERT_EQ(grid_points, plain_points) << "seed " << seed << ", frame " << frame;
            // Bubbles are compared after every frame, so a drift is reported at the first seed and
            // frame where it appears.
            ASSERT_EQ(bytes_of(grid), bytes_of(plain)) << "seed " << seed << ", frame " << frame;
        }
        // Events gather over all four frames and are compared once per seed.
        ASSERT_EQ(grid_events.list(), plain_events.list()) << "seed " << seed;
        // This counts the bubbles missing from the plain list after four frames.
        collided += static_cast<long>(before - plain.size());
    }
    // The scenes are busy: most seeds merge or pop something.
    EXPECT_GT(collided, 150) << scene.name;
}

// The name generator uses each scene's name as the test's suffix, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Scenes, GridPass,
    ::testing::Values(Scene{"Spread", 400, 2, 6, 0, 0, 1280, 720, 400, false},
                      Scene{"Packed", 200, 5, 30, 600, 300, 200, 200, 400, false},
                      Scene{"ChainsOfMerges", 150, 4, 12, 300, 300, 300, 60, 300, true},
                      Scene{"Mixed", 300, 1, 80, -100, -100, 1480, 920, 900, false},
                      Scene{"JustAboveThePlainPass", 33, 10, 40, 500, 250, 300, 200, 300, false}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST(SnapshotBytes, RoundTripToTheSameChecksum) {
    assets();
    Snapshot s;
    // Each field is set away from its default, so a field that serialize drops or misplaces
    // changes the bytes or the checksum.
    s.screen = PAUSE_SCREEN;
    s.players[0].y = 12.5;
    s.players[0].angle = -44.75;
    s.players[0].charging = FireBubble(60, 32.5, 0, 0);
    s.players[1].score = 9;
    s.players[1].rotation_direction = -1;
    s.bubbles = {WaterBubble(1, 2, 3, 4), GrassBubble(-1e6, 5, -300, 0)};
    s.bubbles[1].radius = 1234.5;
    s.bubbles[1].currentSprite = 7;
    s.match_scores = {1, 1};
    s.next_screen = ROUND_OVER_SCREEN;
    s.winner_declared = true;
    s.selection_view.hovered = 5;
    s.arena = 2;
    s.winner = "PLAYER 2";
    std::vector<std::uint8_t> bytes;
    serialize(s, bytes);
    Snapshot back;
    std::string reason;
    ASSERT_TRUE(deserialize(bytes.data(), bytes.size(), back, reason)) << reason;
    EXPECT_EQ(checksum(back), checksum(s));
    std::vector<std::uint8_t> again;
    serialize(back, again);
    // Serializing the read-back state must reproduce the very same bytes, not merely an equal
    // checksum.
    EXPECT_EQ(again, bytes);
    // Any one field changed changes the checksum.
    back.bubbles[0].sprite_dt = std::nextafter(0.0, 1.0);
    EXPECT_NE(checksum(back), checksum(s));
}

// change edits the state before it is serialized, and cut edits the bytes afterwards. Either may
// be null, and reason is a fragment the refusal must contain.
struct BadState {
    const char* name;
    std::function<void(Snapshot&)> change;
    std::function<void(std::vector<std::uint8_t>&)> cut;
    const char* reason;
};
void PrintTo(const BadState& c, std::ostream* os) { *os << c.name; }

class SnapshotRefusals : public ::testing::TestWithParam<BadState> {};

TEST_P(SnapshotRefusals, ValuesPlayNeverMakes) {
    assets();
    Snapshot s;
    s.bubbles = {WaterBubble(100, 100, 50, 0)};
    // A null std::function is skipped, so each case applies only its own kind of damage.
    if (GetParam().change) GetParam().change(s);
    std::vector<std::uint8_t> bytes;
    serialize(s, bytes);
    if (GetParam().cut) GetParam().cut(bytes);
    Snapshot back;
    std::string reason;
    EXPECT_FALSE(deserialize(bytes.data(), bytes.size(), back, reason));
    // The reason is matched as a substring, not as the whole message.
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    States, SnapshotRefusals,
    ::testing::Values(
        BadState{"InfiniteSpeed", [](Snapshot& s) { s.bubbles[0].vel.x = INFINITY; }, nullptr, "a bubble's speed"},
        BadState{"RadiusBelowOne", [](Snapshot& s) { s.bubbles[0].radius = 0.5; }, nullptr, "a bubble's radius"},
        BadState{"AnimationFrameEight", [](Snapshot& s) { s.bubbles[0].currentSprite = 8; }, nullptr,
                 "animation frame"},
        BadState{"GunOffTheArena", [](Snapshot& s) { s.players[0].y = 681; }, nullptr, "a gun's place"},
        BadState{"TiltPastTheLimit", [](Snapshot& s) { s.players[1].angle = 45.5; }, nullptr, "a gun's tilt"},
        BadState{"NoSuchGun", [](Snapshot& s) { s.players[1].selected_weapon = 4; }, nullptr, "a gun"},
        BadState{"TwoRoundsWon", [](Snapshot& s) { s.match_scores[0] = 2; }, nullptr, "a match score"},
        BadState{"NextScreenTheTitle", [](Snapshot& s) { s.next_screen = HOME_SCREEN; }, nullptr, "the next screen"},
        BadState{"AnUnknownWinner", [](Snapshot& s) { s.winner = "PLAYER 3"; }, nullptr, "an unknown winner"},
        BadState{"CutShort", nullptr, [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }, "cut short"},
        BadState{"BytesAfterTheEnd", nullptr, [](std::vector<std::uint8_t>& b) { b.push_back(0); },
                 "bytes after the end"},
        BadState{"AnotherFormat", nullptr, [](std::vector<std::uint8_t>& b) { b[0] = 9; }, "an unknown state format"}),
    [](const ::testing::TestParamInfo<BadState>& info) { return std::string(info.param.name); });
