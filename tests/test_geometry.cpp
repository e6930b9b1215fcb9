/*
 * Checks the integer Rectangle and the double Vector: containment with left and top edges inside,
 * centring that rounds halves down, truncation of fractional values toward zero with out-of-range
 * and NaN inputs held to fixed bounds, and plain vector arithmetic.
 */
#include <gtest/gtest.h>

#include "platform/rectangle.h"
#include "platform/vector.h"

using platform::Rectangle;
using platform::Vector;

// With left 10, width 30, top 20 and height 40, the inside runs over x 10..39 and y 20..59, so 40
// and 60 are the first values outside.
TEST(Rectangle, LeftAndTopEdgesAreInsideRightAndBottomAreNot) {
    const Rectangle r{10, 20, 30, 40};
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},  {39, 59, true},  {40, 20, false}, {10, 60, false},
        {9, 30, false},  {20, 19, false}, {25, 40, true},  {39, 60, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// A zero width leaves no column inside, not even the corner point itself.
TEST(Rectangle, EmptyRectangleContainsNothing) {
    EXPECT_FALSE(Rectangle(5, 5, 0, 10).contains(5, 5));
}

TEST(Rectangle, CentringRoundsHalvesDown) {
    // Even and odd sizes around the game-over screen's Home button centre.
    EXPECT_EQ(Rectangle::centred_on(420, 565, 80, 44), Rectangle(380, 543, 80, 44));
    // For 81 by 45, half of 81 rounds down to 40 and half of 45 to 22, so the corner is 420 - 40 =
    // 380 and 565 - 22 = 543, the same as for 80 by 44; centre_x gives back 380 + 40 = 420.
    EXPECT_EQ(Rectangle::centred_on(420, 565, 81, 45), Rectangle(380, 543, 81, 45));
    const Rectangle r = Rectangle::centred_on(420, 565, 81, 45);
    EXPECT_EQ(r.centre_x(), 420);
    EXPECT_EQ(r.centre_y(), 565);
}

TEST(Rectangle, FractionsAreTruncatedTowardZero) {
    // Player one's right weapon box: 136.67 + 62.86 + 176 = 375.52.
    EXPECT_EQ(Rectangle::from_fractions(1280 / 12.0 + 30 + 110 * 4.0 / 7.0 + 176, 144, 110 * 4.0 / 7.0, 110 * 4.0 / 7.0),
              Rectangle(375, 144, 62, 62));
    // Toward zero, so -10.5 becomes -10 where flooring would give -11.
    EXPECT_EQ(platform::truncate(-10.5), -10);
    EXPECT_EQ(platform::truncate(10.99), 10);
}

TEST(Rectangle, TruncationHoldsHugeAndInvalidValuesInRange) {
    // Values far beyond range are held at plus or minus one billion, and NaN goes to the lower
    // bound.
    EXPECT_EQ(platform::truncate(1e300), 1000000000);
    EXPECT_EQ(platform::truncate(-1e300), -1000000000);
    EXPECT_EQ(platform::truncate(std::nan("")), -1000000000);
}

TEST(Vector, Arithmetic) {
    const Vector a{3, 4};
    EXPECT_EQ(a + Vector(1, -1), Vector(4, 3));
    EXPECT_EQ(a * 2.0, Vector(6, 8));
    EXPECT_EQ(a / 2.0, Vector(1.5, 2));
    EXPECT_DOUBLE_EQ(a.length(), 5.0);
}
