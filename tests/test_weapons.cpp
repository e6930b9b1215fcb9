/*
 * Checks the four guns and the drawing shared by every Weapon against real assets and a made-up
 * picture. Speeds, images and sounds are compared by address against the shared assets, and the
 * sound log's Play records show each shot's and move's own volume. The drawing tests paint a
 * FixtureGun onto blank transparent canvases and read it back: draw_gun reduces a drawing to the
 * box of all opaque pixels and the offset of the red muzzle from the drawing point.
 */
#include <gtest/gtest.h>

#include "assets.h"
#include "models/weapons.h"
#include "support.h"

using namespace testing_support;
using platform::Colour;
using platform::SoundEvent;

namespace {
// The muzzle colour, which draw_gun matches exactly to find where the muzzle ended up after a turn
// or mirror.
constexpr Colour kRed{255, 0, 0, 255};

class Weapons : public ::testing::Test {
protected:
    // Touches assets() before each test, so the images and sounds the guns and the tests refer to
    // exist first.
    void SetUp() override { assets(); }
};

// A gun with a made-up picture: grey body, red muzzle at the middle of the
// right edge.
class FixtureGun final : public Weapon {
public:
    // Passes 600 and 80, the same speeds the real guns report in SpeedsOfTheFourGuns.
    explicit FixtureGun(const platform::Image& img) : Weapon(img, 600, 80) {}
    int vertical_speed() const override { return v_speed; }
    int rotational_speed() const override { return r_speed; }
    void shoot() override { play_shoot(); }
    void move() override { play_move(); }
};

platform::Image fixture_picture() {
    platform::Image img = solid(120, 125, {90, 90, 90, 255});
    // The top-left pixel is made clear so a mirrored drawing shows where that corner went.
    img.set_pixel(0, 0, {0, 0, 0, 0});
    // Rows 59 to 64 and columns 114 to 119: the red centroid is at x 116.5 and y 61.5. Drawn
    // unturned at (300, 300), that is an offset of 56.5 right and 0.5 up.
    img.fill_rect({114, 59, 6, 6}, kRed);
    return img;
}

struct Drawn {
    platform::Rectangle bounds;  // of every pixel drawn
    double muzzle_dx, muzzle_dy;  // red centroid relative to the centre
};

Drawn draw_gun(const Weapon& gun, Direction dir, double angle) {
    platform::Image canvas = platform::Image::blank(600, 600, true);
    gun.draw(canvas, 300, 300, dir, angle);
    // Starts the box inside out, so the first opaque pixel sets all four edges.
    int l = 600, t = 600, r = -1, b = -1, n = 0;
    double mx = 0, my = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            const Colour p = canvas.pixel(x, y);
            if (p.a == 0) continue;
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            if (p == kRed) mx += x, my += y, ++n;
        }
    // The centroid is the mean of the red pixels' coordinates, less the drawing point (300, 300).
    return {{l, t, r - l + 1, b - t + 1}, mx / n - 300, my / n - 300};
}
}  // namespace

// Only the bubble gun climbs at 300; all four turn at 80. The image and sounds are compared by
// address, so each gun must refer to the shared assets.
TEST_F(Weapons, SpeedsOfTheFourGuns) {
    const BubbleGun water;
    const DuckGun duck;
    const FutureGun future;
    const BoatGun boat;
    const struct {
        const Weapon& gun;
        int v;
        const platform::Image& image;
    } cases[] = {{water, 300, assets().images.water_gun},
                 {duck, 600, assets().images.duck_gun},
                 {future, 600, assets().images.future_gun},
                 {boat, 600, assets().images.boat_gun}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.gun.vertical_speed(), c.v);
        EXPECT_EQ(c.gun.rotational_speed(), 80);
        EXPECT_EQ(&c.gun.image, &c.image);
        EXPECT_EQ(&c.gun.shoot_sound, &assets().sounds.gun_shoot);
        EXPECT_EQ(&c.gun.move_sound, &assets().sounds.move);
    }
}

TEST_F(Weapons, EveryShotAndMovePlaysAtItsOwnVolume) {
    SoundLog log;
    BubbleGun water;
    DuckGun duck;
    // Volumes set on the shared sounds beforehand must not show in the log: each Play records the
    // volume of that action.
    assets().sounds.gun_shoot.set_volume(1.0);
    water.shoot();
    duck.shoot();
    assets().sounds.move.set_volume(0.9);
    duck.move();
    std::vector<double> shot_volumes, move_volumes;
    for (const auto& r : log.records) {
        if (r.event != SoundEvent::Play) continue;
        (r.sound == &assets().sounds.gun_shoot ? shot_volumes : move_volumes).push_back(r.volume);
    }
    EXPECT_EQ(shot_volumes, (std::vector<double>{0.4, 0.4}));
    EXPECT_EQ(move_volumes, (std::vector<double>{0.15}));
}

TEST_F(Weapons, AtAngleZeroTheGunIsItsPictureCentredOnThePoint) {
    const platform::Image picture = fixture_picture();
    const FixtureGun gun(picture);
    platform::Image canvas = platform::Image::blank(600, 600, true);
    // A 120 by 125 picture at (300.7, 300.2) lands at (240, 238), the same as at (300, 300): the
    // fractions are dropped, and the half pixel of the odd height goes to the bottom.
    gun.draw(canvas, 300.7, 300.2, Direction::RIGHT, 0);
    for (int y = 0; y < 125; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(canvas.pixel(240 + x, 238 + y), picture.pixel(x, y));
    platform::Image left = platform::Image::blank(600, 600, true);
    gun.draw(left, 300, 300, Direction::LEFT, 0);
    EXPECT_EQ(left.pixel(240 + 119, 238), (Colour{0, 0, 0, 0})) << "mirrored: the clear corner is now top right";
    // Mirrored, the muzzle columns 114 to 119 become 0 to 5, so column 2 on row 61 is red.
    EXPECT_EQ(left.pixel(240 + 2, 238 + 61), kRed) << "mirrored: the muzzle is on the left";
}

struct AimCase {
    Direction dir;
    double angle;
    int sx, sy;  // the signs of the muzzle's offset from the centre
};

// Screen y grows downward. A positive angle swings the muzzle down on either side; a negative one
// swings it up. At 45 degrees the 56.5 offset becomes about 40 on each axis, clear of the 30 the
// test needs.
TEST_F(Weapons, ThePictureTurnsClockwiseForPositiveAnglesOnBothSides) {
    const platform::Image picture = fixture_picture();
    const FixtureGun gun(picture);
    const AimCase cases[] = {{Direction::RIGHT, 45, +1, +1},
                             {Direction::LEFT, 45, -1, +1},
                             {Direction::RIGHT, -45, +1, -1},
                             {Direction::LEFT, -45, -1, -1}};
    for (const auto& c : cases) {
        const Drawn d = draw_gun(gun, c.dir, c.angle);
        EXPECT_GT(d.muzzle_dx * c.sx, 30) << value(c.dir) << " at " << c.angle;
        EXPECT_GT(d.muzzle_dy * c.sy, 30) << value(c.dir) << " at " << c.angle;
        // The turned 173 by 173 picture stays centred on the point.
        EXPECT_TRUE(platform::Rectangle(214, 214, 173, 173).contains(d.bounds.left, d.bounds.top));
        EXPECT_LE(d.bounds.right(), 214 + 173);
        EXPECT_LE(d.bounds.bottom(), 214 + 173);
        EXPECT_GT(d.bounds.width, 160);
    }
    // Drawing leaves the stored picture as it was.
    const Drawn again = draw_gun(gun, Direction::RIGHT, 0);
    EXPECT_EQ(again.bounds, platform::Rectangle(240, 238, 120, 125));
    // The unturned muzzle sits half a pixel above the point (see fixture_picture).
    EXPECT_NEAR(again.muzzle_dy, -0.5, 1e-9);
}

TEST_F(Weapons, AKeptTurnGivesTheSamePixelsAsAFreshOne) {
    // The gun keeps its last turned picture while the tilt stays: drawing
    // after other angles and sides must match a gun drawing for the first time.
    const platform::Image picture = fixture_picture();
    const FixtureGun used(picture);
    // The sequence repeats angles on other sides and returns to 30 degrees after other tilts. A
    // kept picture taken from the wrong earlier turn would then differ from the fresh gun's
    // pixels.
    for (auto [dir, angle] : {std::pair{Direction::RIGHT, 30.0}, {Direction::RIGHT, 45.0}, {Direction::LEFT, 45.0},
                              {Direction::LEFT, -12.5}, {Direction::RIGHT, 30.0}, {Direction::LEFT, 30.0}}) {
        platform::Image with_kept = platform::Image::blank(400, 400, true);
        used.draw(with_kept, 200, 200, dir, angle);
        // Drawing twice on the same canvas also covers reuse of the kept picture on the very next
        // call.
        used.draw(with_kept, 200, 200, dir, angle);  // the kept picture, drawn twice over
        const FixtureGun fresh(picture);
        platform::Image afresh = platform::Image::blank(400, 400, true);
        fresh.draw(afresh, 200, 200, dir, angle);
        fresh.draw(afresh, 200, 200, dir, angle);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                ASSERT_EQ(with_kept.pixel(x, y), afresh.pixel(x, y)) << value(dir) << " at " << angle;
    }
}
