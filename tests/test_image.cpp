/*
 * Exercises Image and its neighbours: rotation bounds and direction, mirroring, nearest-pixel
 * scaling, alpha blending and clipping, rounded and outlined shapes, loading PNG and JPEG files
 * (including CMYK inks and Exif orientation), cutting sprite sheets, and rendering text that the
 * font may not be able to draw. Pixel tests build pictures in memory with solid and fill_rect.
 * File tests call ensure_multimedia first and write into a TempDir that each fixture instance
 * holds. Orientation cases compare against Python's PIL run as a separate process.
 */
#include <gtest/gtest.h>

// libjpeg's header needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "models/sprites.h"
#include "platform/label.h"
#include "platform/errors.h"
#include "platform/image.h"
#include "support.h"

using platform::Colour;
using platform::Image;
using namespace testing_support;

namespace {
// Red appears only in the muzzle block and grey fills the rest, so the turn tests can find the
// muzzle by exact colour.
constexpr Colour kRed{255, 0, 0, 255};
constexpr Colour kBlue{0, 0, 255, 255};
constexpr Colour kGrey{100, 100, 100, 255};

// A gun-sized picture with a red "muzzle" block at the middle of its right edge.
Image muzzle_picture(int w = 120, int h = 125) {
    // An opaque base with no alpha channel, so any transparency seen after turning comes from the
    // turn itself.
    Image img = solid(w, h, kGrey, false);
    // With the default 120 by 125, the block covers x 114..119 and y 59..64 (125 / 2 = 62, minus
    // 3), touching the right edge at half height.
    img.fill_rect({w - 6, h / 2 - 3, 6, 6}, kRed);
    return img;
}

struct Centroid {
    double x = 0, y = 0;
    int count = 0;
};

// Averages the positions of pixels exactly equal to c; when none match, count stays zero and x, y
// stay 0, so callers check count before trusting the result.
Centroid centroid_of(const Image& img, Colour c) {
    Centroid out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) {
                out.x += x;
                out.y += y;
                ++out.count;
            }
    if (out.count) {
        out.x /= out.count;
        out.y /= out.count;
    }
    return out;
}
}  // namespace

// One expected size of the turned muzzle picture for each angle.
struct TurnCase {
    double degrees;
    int width, height;
};

// gtest calls this overload to name the parameter in test output instead of dumping its bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }

class TurnSize : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnSize, BoundsGrowToHoldTheWholePicture) {
    const TurnCase c = GetParam();
    const Image turned = muzzle_picture().rotated(c.degrees);
    EXPECT_EQ(turned.width(), c.width);
    EXPECT_EQ(turned.height(), c.height);
}

// At 45 degrees both sides become (120 + 125) × 0.707 ≈ 173.2, so 173; at 30 degrees the width is
// 120·cos30 + 125·sin30 ≈ 103.9 + 62.5 = 166.4 and the height 120·sin30 + 125·cos30 ≈ 60 + 108.3 =
// 168.3, the fractions dropped. Quarter turns swap the sides and a half turn keeps them.
INSTANTIATE_TEST_SUITE_P(Image, TurnSize,
                         ::testing::Values(TurnCase{0, 120, 125}, TurnCase{45, 173, 173}, TurnCase{-45, 173, 173},
                                           TurnCase{90, 125, 120}, TurnCase{-90, 125, 120}, TurnCase{30, 166, 168},
                                           TurnCase{180, 120, 125}));

// A zero turn must reproduce the source pixel for pixel, not just its size.
TEST(Image, TurnAtZeroIsThePictureItself) {
    const Image src = muzzle_picture();
    const Image turned = src.rotated(0);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) ASSERT_EQ(turned.pixel(x, y), src.pixel(x, y)) << x << "," << y;
}

struct MuzzleCase {
    double degrees;
    // Where the muzzle should land, as a fraction of the turned picture.
    double fx, fy;
};

void PrintTo(const MuzzleCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }

class TurnDirection : public ::testing::TestWithParam<MuzzleCase> {};

// The count is asserted first because a muzzle lost in the turn would leave the centroid at 0,0
// and give a misleading position; the position is compared as a fraction of the turned bounds,
// within 0.06.
TEST_P(TurnDirection, PositiveAnglesTurnCounterClockwise) {
    const MuzzleCase c = GetParam();
    const Image turned = muzzle_picture().rotated(c.degrees);
    const Centroid m = centroid_of(turned, kRed);
    ASSERT_GT(m.count, 0);
    EXPECT_NEAR(m.x / turned.width(), c.fx, 0.06);
    EXPECT_NEAR(m.y / turned.height(), c.fy, 0.06);
}

// The muzzle at the right edge: a quarter turn counter-clockwise puts it at
// the top, clockwise at the bottom; an eighth turn halfway between.
INSTANTIATE_TEST_SUITE_P(Image, TurnDirection,
                         ::testing::Values(MuzzleCase{90, 0.5, 0.02}, MuzzleCase{-90, 0.5, 0.98},
                                           MuzzleCase{45, 0.73, 0.27}, MuzzleCase{-45, 0.73, 0.73},
                                           MuzzleCase{180, 0.02, 0.5}));

// The corners of the enlarged bounds lie outside the turned picture and must be fully transparent.
// Every visible pixel must be exactly grey or red, so samples are picked from the source and never
// interpolated between the two colours.
TEST(Image, TurnedCornersAreTransparentAndColoursAreNotMixed) {
    const Image turned = muzzle_picture().rotated(45);
    EXPECT_EQ(turned.pixel(0, 0).a, 0);
    EXPECT_EQ(turned.pixel(turned.width() - 1, turned.height() - 1).a, 0);
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            const Colour p = turned.pixel(x, y);
            if (p.a == 0) continue;
            ASSERT_TRUE(p == kGrey || p == kRed) << "filtered pixel at " << x << "," << y;
        }
}

// Rows stay where they are: (0,0) moves to (4,0) and (4,2) to (0,2), while mirrored leaves the
// source untouched.
TEST(Image, MirrorSwapsLeftAndRightOnly) {
    Image src = solid(5, 3, kGrey);
    src.set_pixel(0, 0, kRed);
    src.set_pixel(4, 2, kBlue);
    const Image m = src.mirrored();
    EXPECT_EQ(m.pixel(4, 0), kRed);
    EXPECT_EQ(m.pixel(0, 2), kBlue);
    EXPECT_EQ(m.pixel(0, 0), kGrey);
    EXPECT_EQ(src.pixel(0, 0), kRed) << "the source must stay as it was";
}

// Each of the six source pixels has its own red level, so a wrong pick shows exactly which source
// pixel was used.
TEST(Image, ScalingCopiesWholeSourcePixels) {
    Image src = Image::blank(3, 2, false);
    const Colour colours[6] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255},
                               {40, 0, 0, 255}, {50, 0, 0, 255}, {60, 0, 0, 255}};
    for (int i = 0; i < 6; ++i) src.set_pixel(i % 3, i / 3, colours[i]);
    const Image big = src.scaled(7, 5);
    ASSERT_EQ(big.width(), 7);
    ASSERT_EQ(big.height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Nearest source pixel to the centre of the result pixel.
            const int sx = (2 * x + 1) * 3 / 14, sy = (2 * y + 1) * 2 / 10;
            EXPECT_EQ(big.pixel(x, y), colours[sy * 3 + sx]) << x << "," << y;
        }
    // At double size, (1,1) maps back to (3 × 3 / 12, 3 × 2 / 8) = (0,0), and (2,2) to (15 / 12,
    // 10 / 8) = (1,1), which is colours[4].
    EXPECT_EQ(src.scaled(6, 4).pixel(1, 1), colours[0]);
    EXPECT_EQ(src.scaled(6, 4).pixel(2, 2), colours[4]);
}

// 100 × 12.749 / 50 = 25.498 becomes 25, so the size is cut to whole pixels, never rounded up; 100
// × 1 / 50 keeps 2.
TEST(Image, ScalingByAFactorCutsToWholePixels) {
    const Image frame = solid(100, 100, kBlue);
    EXPECT_EQ(frame.scaled_by(11 / 50.0).width(), 22);
    EXPECT_EQ(frame.scaled_by(1 / 50.0).width(), 2);
    EXPECT_EQ(frame.scaled_by(12.749 / 50.0).width(), 25);
}

// The source mixes a colour gradient with alphas 0, 128 and 255 along diagonals. The destination
// starts far above and left of the 200 by 150 canvas and ends far past it, so clipping on all four
// sides happens while scaling to 1003 by 771. Drawing scaled directly must give the same pixels as
// scaling first and then drawing.
TEST(Image, ScaledDrawingMatchesScalingThenDrawingEvenWhenClipped) {
    Image src = Image::blank(10, 10, true);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.set_pixel(x, y, {static_cast<std::uint8_t>(x * 25), static_cast<std::uint8_t>(y * 25), 90,
                                 static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255)});
    const platform::Rectangle dest{-357, -211, 1003, 771};
    Image direct = solid(200, 150, kGrey, false);
    Image via_copy = solid(200, 150, kGrey, false);
    direct.draw_scaled(src, dest);
    via_copy.draw(src.scaled(dest.width, dest.height), dest.left, dest.top);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(direct.pixel(x, y), via_copy.pixel(x, y)) << x << "," << y;
}

// Placed at -1,-1, the 2 by 2 half-red square covers only canvas (0,0), giving (255 × 128 + 127) /
// 255 = 128 over black; (1,1) is outside it. A fully transparent source changes nothing, and the
// opaque blue square at 3,3 is clipped to one pixel that it replaces outright.
TEST(Image, DrawingBlendsByAlphaAndClipsAtTheEdges) {
    Image canvas = solid(4, 4, {0, 0, 0, 255}, false);
    const Image half_red = solid(2, 2, {255, 0, 0, 128});
    canvas.draw(half_red, -1, -1);
    EXPECT_EQ(canvas.pixel(0, 0), (Colour{128, 0, 0, 255}));
    EXPECT_EQ(canvas.pixel(1, 1), (Colour{0, 0, 0, 255}));
    const Image clear = solid(2, 2, {255, 255, 255, 0});
    canvas.draw(clear, 2, 2);
    EXPECT_EQ(canvas.pixel(3, 3), (Colour{0, 0, 0, 255}));
    canvas.draw(solid(2, 2, kBlue, false), 3, 3);
    EXPECT_EQ(canvas.pixel(3, 3), kBlue);
}

// The asked rectangle, 200..299 by 50..149, meets the 250 by 100 sheet only in 200..249 by 50..99,
// leaving 50 by 50 with the sheet's alpha kept. A rectangle wholly off the sheet gives width zero
// instead of an error.
TEST(Image, ClipReachingPastTheSheetKeepsOnlyWhatLiesOnIt) {
    const Image sheet = solid(250, 100, kBlue);
    const Image part = sheet.clipped({200, 50, 100, 100});
    EXPECT_EQ(part.width(), 50);
    EXPECT_EQ(part.height(), 50);
    EXPECT_TRUE(part.has_alpha());
    const Image missed = sheet.clipped({300, 0, 100, 100});
    EXPECT_EQ(missed.width(), 0);
}

// Writes to either frame or to the sheet must not show up in the others, so each clip holds its
// own pixels.
TEST(Image, ClippedFramesShareNoPixels) {
    Image sheet = solid(200, 100, kBlue);
    Image a = clip(sheet, 0, 0, 100, 100);
    Image b = clip(sheet, 0, 0, 100, 100);
    a.set_pixel(5, 5, kRed);
    EXPECT_EQ(b.pixel(5, 5), kBlue);
    EXPECT_EQ(sheet.pixel(5, 5), kBlue);
    sheet.set_pixel(6, 6, kRed);
    EXPECT_EQ(a.pixel(6, 6), kBlue);
}

// A change to the copy leaves the source as it was, while the copy keeps the pixels it was given.
TEST(Image, CopyIsIndependent) {
    Image src = solid(3, 3, kBlue);
    Image dup = src.copy();
    dup.set_pixel(1, 1, kRed);
    EXPECT_EQ(src.pixel(1, 1), kBlue);
    EXPECT_EQ(dup.pixel(0, 0), kBlue);
}

// The rectangle covers 20..219 by 20..69 with radius 15. The corners and (22,22), about 18.4 from
// the corner circle's centre at (35,35), stay unfilled. (35,20), where the straight top edge
// begins, and edge midpoints are filled, while x 220 and y 70 lie just outside.
TEST(Image, RoundedRectangleLeavesTheCornersOut) {
    Image canvas = solid(300, 100, {0, 0, 0, 255}, false);
    const Colour fill{38, 38, 38, 255};
    canvas.fill_rounded_rect({20, 20, 200, 50}, fill, 15);
    EXPECT_NE(canvas.pixel(20, 20), fill);
    EXPECT_NE(canvas.pixel(219, 69), fill);
    EXPECT_NE(canvas.pixel(22, 22), fill);
    EXPECT_EQ(canvas.pixel(35, 20), fill);
    EXPECT_EQ(canvas.pixel(20, 45), fill);
    EXPECT_EQ(canvas.pixel(120, 45), fill);
    EXPECT_NE(canvas.pixel(220, 45), fill);
    EXPECT_NE(canvas.pixel(120, 70), fill);
}

// A thickness of 3 grows inward: x 50..52 is the left band, 53 is inside it and 49 outside. The
// far corner is (50 + 62 - 1, 60 + 62 - 1) = (111,121), so 112 is already outside, and the middle
// at x 80 stays unpainted.
TEST(Image, OutlineLiesInsideTheRectangle) {
    Image canvas = solid(200, 200, {0, 0, 0, 255}, false);
    const Colour yellow{255, 255, 0, 255};
    canvas.outline_rect({50, 60, 62, 62}, yellow, 3);
    EXPECT_EQ(canvas.pixel(50, 90), yellow);
    EXPECT_EQ(canvas.pixel(52, 90), yellow);
    EXPECT_NE(canvas.pixel(53, 90), yellow);
    EXPECT_NE(canvas.pixel(49, 90), yellow);
    EXPECT_EQ(canvas.pixel(111, 121), yellow);
    EXPECT_NE(canvas.pixel(112, 90), yellow);
    EXPECT_NE(canvas.pixel(80, 90), yellow);
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override { ensure_multimedia(); }
    TempDir dir;
};

// A PNG round trip keeps one fully transparent pixel and the exact opaque red elsewhere.
TEST_F(ImageFiles, PngKeepsItsTransparency) {
    Image img = solid(4, 4, kRed);
    img.set_pixel(0, 0, {0, 0, 0, 0});
    save_png(img, dir.path() / "a.png");
    const Image loaded = Image::load((dir.path() / "a.png").string());
    EXPECT_TRUE(loaded.has_alpha());
    EXPECT_EQ(loaded.pixel(0, 0).a, 0);
    EXPECT_EQ(loaded.pixel(1, 1), kRed);
}

// Opaque pictures load without an alpha channel from both formats; JPEG is lossy, so for it only
// the size is checked exactly.
TEST_F(ImageFiles, OpaquePicturesLoadWithoutTransparency) {
    save_png(solid(4, 4, kRed, false), dir.path() / "b.png");
    save_jpeg(solid(16, 16, kBlue, false), dir.path() / "c.jpeg");
    EXPECT_FALSE(Image::load((dir.path() / "b.png").string()).has_alpha());
    const Image jpeg = Image::load((dir.path() / "c.jpeg").string());
    EXPECT_FALSE(jpeg.has_alpha());
    EXPECT_EQ(jpeg.width(), 16);
}

// Five bad inputs: a missing file, a JPEG and a PNG cut in half, an empty file and plain text.
// Each must throw LoadError whose message contains the full path after "cannot load " and before
// ": "; ADD_FAILURE records any input that loads.
TEST_F(ImageFiles, BrokenFilesRaiseAnErrorNamingTheFile) {
    save_jpeg(solid(64, 64, kBlue, false), dir.path() / "whole.jpeg");
    const std::string bytes = read_file(dir.path() / "whole.jpeg");
    write_file(dir.path() / "half.jpeg", bytes.substr(0, bytes.size() / 2));
    save_png(solid(64, 64, kBlue), dir.path() / "whole.png");
    const std::string png = read_file(dir.path() / "whole.png");
    write_file(dir.path() / "half.png", png.substr(0, png.size() / 2));
    write_file(dir.path() / "empty.png", "");
    write_file(dir.path() / "text.png", "this is not a picture\n");
    for (const char* name : {"missing.png", "half.jpeg", "half.png", "empty.png", "text.png"}) {
        const std::string path = (dir.path() / name).string();
        try {
            Image::load(path);
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot load " + path + ": "), std::string::npos) << e.what();
        }
    }
}

// Eight 100 by 100 frames run along the top of an 800 by 120 sheet, each with an 80 by 80 block of
// its own colour inset by 10, so the frame's corner and its row 99 must stay transparent while its
// middle shows that frame's colour.
TEST_F(ImageFiles, LoadSpritesCutsEightFramesAlongTheTop) {
    Image sheet = Image::blank(800, 120, true);
    for (int i = 0; i < 8; ++i)
        sheet.fill_rect({i * 100 + 10, 10, 80, 80}, {static_cast<std::uint8_t>(i * 30), 200, 50, 255});
    sheet.fill_rect({0, 100, 800, 20}, kRed);  // below the frames: never part of one
    save_png(sheet, dir.path() / "sheet.png");
    const auto frames = load_sprites((dir.path() / "sheet.png").string(), 8, {100, 100});
    ASSERT_EQ(frames.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frames[i].width(), 100);
        EXPECT_EQ(frames[i].height(), 100);
        EXPECT_EQ(frames[i].pixel(0, 0).a, 0);
        EXPECT_EQ(frames[i].pixel(50, 50), (Colour{static_cast<std::uint8_t>(i * 30), 200, 50, 255}));
        EXPECT_EQ(frames[i].pixel(50, 99).a, 0);
    }
}

// A sheet 350 wide holds three whole frames and half of a fourth, which comes back 50 wide. Asking
// for eight, so that frames from x = 400 on lie wholly past the edge, throws LoadError.
TEST_F(ImageFiles, LoadSpritesRejectsASheetTooSmallForItsFrames) {
    save_png(solid(350, 100, kBlue), dir.path() / "short.png");
    const auto partial = load_sprites((dir.path() / "short.png").string(), 4, {100, 100});
    EXPECT_EQ(partial[3].width(), 50) << "a frame reaching past the edge is cut short";
    EXPECT_THROW(load_sprites((dir.path() / "short.png").string(), 8, {100, 100}), platform::LoadError);
}

// The fixed seed makes failures repeat. Columns with x % 7 == 0 are opaque and those with x % 5 ==
// 0 fully transparent (x = 0 counts as opaque because it is tested first), so both extremes are
// covered along with random alphas.
TEST(Image, BlendingIsTheRoundedAlphaWeightedMeanForEveryPixel) {
    // Random colours and alphas, over an opaque window-like canvas and over a
    // picture with alpha: every pixel must match the rounded mean.
    std::mt19937 rng(42);
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    for (bool canvas_alpha : {false, true}) {
        Image src = Image::blank(37, 5, true);
        Image canvas = Image::blank(37, 5, canvas_alpha);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                src.set_pixel(x, y, {byte(), byte(), byte(), x % 7 == 0 ? std::uint8_t{255} : x % 5 == 0 ? std::uint8_t{0} : byte()});
                canvas.set_pixel(x, y, {byte(), byte(), byte(), canvas_alpha ? byte() : std::uint8_t{255}});
            }
        const Image before = canvas.copy();
        canvas.draw(src, 0, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                const Colour s = src.pixel(x, y), d = before.pixel(x, y), out = canvas.pixel(x, y);
                // Source-over with rounding to nearest: for example, 255 over 0 at alpha 128 gives
                // (32640 + 127) / 255 = 128.
                auto mix = [&](int sv, int dv) { return (sv * s.a + dv * (255 - s.a) + 127) / 255; };
                ASSERT_EQ(out.r, mix(s.r, d.r)) << x << "," << y;
                ASSERT_EQ(out.g, mix(s.g, d.g)) << x << "," << y;
                ASSERT_EQ(out.b, mix(s.b, d.b)) << x << "," << y;
                if (canvas_alpha) {
                    // Over a canvas with alpha, the result alpha is the source alpha plus the
                    // canvas alpha scaled by what the source leaves, rounded the same way; over an
                    // opaque canvas alpha is not checked.
                    ASSERT_EQ(out.a, s.a + (d.a * (255 - s.a) + 127) / 255) << x << "," << y;
                }
            }
    }
}

namespace {

// A 16 by 16 JPEG of four-ink pixels, all alike, stored as given; with the
// Adobe marker (as Photoshop writes CMYK) or without it.
void write_cmyk_jpeg(const std::filesystem::path& path, std::array<std::uint8_t, 4> stored, bool adobe_marker) {
    // Encodes into memory: jpeg_mem_dest allocates the buffer that out points to, which is why it
    // is freed with std::free at the end. in_color_space must be set before jpeg_set_defaults, and
    // jpeg_set_colorspace then keeps four components in the file rather than converting them.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    // Adds or omits the Adobe APP14 marker, the only difference between the two files apart from
    // the stored ink values.
    info.write_Adobe_marker = adobe_marker;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    for (int x = 0; x < 16; ++x) row.insert(row.end(), stored.begin(), stored.end());
    // Every scanline is the same row of 16 copies of the stored inks; each call advances
    // next_scanline by one.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer is copied into the file before it is freed.
    write_file(path, std::string(reinterpret_cast<const char*>(out), size));
    std::free(out);
}

struct CmykCase {
    const char* name;
    std::array<std::uint8_t, 4> inks;  // cyan, magenta, yellow, black: 255 is full ink
    Colour shown;
};
void PrintTo(const CmykCase& c, std::ostream* os) { *os << c.name; }

class CmykJpeg : public ::testing::TestWithParam<CmykCase> {
protected:
    void SetUp() override { ensure_multimedia(); }
    TempDir dir;
};

// Up to 6 per channel is allowed for JPEG loss and colour conversion, but alpha must match
// exactly.
bool near(Colour a, Colour b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6 && a.a == b.a;
}

}  // namespace

// Each case writes the same colour twice, inverted with the marker and plain without it, and both
// files must decode to the listed colour.
TEST_P(CmykJpeg, ShowsItsTrueColoursWithOrWithoutTheAdobeMarker) {
    const CmykCase& c = GetParam();
    std::array<std::uint8_t, 4> inverted;
    for (int i = 0; i < 4; ++i) inverted[i] = static_cast<std::uint8_t>(255 - c.inks[i]);
    // Photoshop's files store every ink inverted; others store it plain.
    write_cmyk_jpeg(dir.path() / "adobe.jpeg", inverted, true);
    write_cmyk_jpeg(dir.path() / "plain.jpeg", c.inks, false);
    for (const char* file : {"adobe.jpeg", "plain.jpeg"}) {
        const Image img = Image::load((dir.path() / file).string());
        ASSERT_EQ(img.width(), 16) << file;
        EXPECT_TRUE(near(img.pixel(8, 8), c.shown)) << file << ": " << ::testing::PrintToString(img.pixel(8, 8));
    }
}

// For half black on full yellow, red and green become about 255 × (255 - 128) / 255 = 127 and blue
// drops to 0.
INSTANTIATE_TEST_SUITE_P(Image, CmykJpeg,
                         ::testing::Values(CmykCase{"red", {0, 255, 255, 0}, {255, 0, 0, 255}},
                                           CmykCase{"blue", {255, 255, 0, 0}, {0, 0, 255, 255}},
                                           CmykCase{"half_black_yellow", {0, 0, 255, 128}, {127, 127, 0, 255}}));

// Zeros, text or a long run of 0xFF bytes after the end marker must neither fail the load nor
// change the picture.
TEST_F(ImageFiles, JpegIsAcceptedWhateverFollowsItsEndMarker) {
    save_jpeg(solid(16, 16, kBlue, false), dir.path() / "whole.jpeg");
    const std::string bytes = read_file(dir.path() / "whole.jpeg");
    for (const std::string& tail : {std::string("\0\0\0\0", 4), std::string("padding\n"), std::string(4096, '\xFF')}) {
        write_file(dir.path() / "padded.jpeg", bytes + tail);
        const Image img = Image::load((dir.path() / "padded.jpeg").string());
        EXPECT_TRUE(near(img.pixel(8, 8), kBlue)) << ::testing::PrintToString(img.pixel(8, 8));
    }
}

// Each output of render_any must match, in size and pixel for pixel, render of the drawn_as text.
// A character the font lacks gives one question mark, every stray or cut-short byte gives one
// each, a control character gives one, and a 300-character string is cut to 64.
TEST(Labels, TextFromOutsideShowsWhatItCannotDrawAsQuestionMarks) {
    testing_support::ensure_multimedia();
    const platform::Font& f = platform::font("assets/fonts/PixelifySans-Regular.ttf", 24);
    const platform::Colour white{255, 255, 255, 255};
    struct Case {
        std::string text;
        std::string drawn_as;
    } cases[] = {
        {"192.168.1.20:24880", "192.168.1.20:24880"},
        {"\xE6\xBC\xA2 kanji", "? kanji"},        // a Chinese character, which the font lacks
        {"a\xFF" "b", "a?b"},                     // not UTF-8 at all
        {"\xC3", "?"},                            // cut short
        {"\xE0\x80\xAF", "???"},                  // an overlong "/": three stray bytes
        {"tab\there", "tab?here"},                // a control character
        {std::string(300, 'x'), std::string(64, 'x')},
    };
    for (const Case& c : cases) {
        const platform::Image got = f.render_any(c.text, white);
        const platform::Image want = f.render(c.drawn_as, white);
        ASSERT_EQ(got.width(), want.width()) << c.drawn_as;
        ASSERT_EQ(got.height(), want.height());
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << c.drawn_as;
    }
}

// A JPEG's Exif orientation, honoured as every viewer honours it: each
// picture compared, pixel by pixel, with what an independent decoder
// (Python's PIL, turning it as its Exif says) shows of the very same file.
namespace {

// Two bytes, the high byte first.
std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// An APP1 segment holding Exif data whose first folder of tags gives
// `orientation`, after a camera-maker tag, in the byte order given.
std::string exif_segment(int orientation, bool big_endian) {
    // u16 and u32 write in the chosen byte order; u32 is made of two u16 halves, the high half
    // first for big-endian.
    auto u16 = [&](unsigned v) { return big_endian ? be16(v) : std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    auto u32 = [&](std::uint32_t v) { return big_endian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    // The TIFF header gives the byte-order mark, 42, and offset 8 to the first folder, which
    // starts right after these eight bytes.
    std::string tiff = std::string(big_endian ? "MM" : "II") + u16(42) + u32(8);
    // The folder's entry count: the maker tag and the orientation tag.
    tiff += u16(2);
    tiff += u16(0x010F) + u16(2) + u32(4) + std::string("Cam", 4);  // the maker's name, ASCII, in place
    // Orientation as type SHORT, count 1; the value fills the first two bytes of the four-byte
    // value field and zero pads the rest.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(static_cast<unsigned>(orientation)) + u16(0);
    tiff += u32(0);  // no further folder
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The APP1 marker, then a big-endian length that counts its own two bytes (hence + 2) but not
    // the marker.
    return "\xFF\xE1" + be16(static_cast<unsigned>(payload.size() + 2)) + payload;
}

// The pixels of `file` as PIL shows them, or an empty picture when PIL
// cannot be run.
struct Pixels {
    // rgb holds width × height × 3 bytes row by row; at does no bounds check.
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Colour at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};
// Runs python3 with PIL, applies exif_transpose and saves a binary PPM beside the file. A non-zero
// exit, a header other than P6 with maximum 255, or a short read all give the empty Pixels, whose
// zero width the test asserts against.
Pixels shown_by_pil(const std::filesystem::path& file) {
    const std::filesystem::path ppm = file.string() + ".ppm";
    const std::string cmd =
        "/usr/bin/python3 -c 'import sys; from PIL import Image, ImageOps; "
        "ImageOps.exif_transpose(Image.open(sys.argv[1])).convert(\"RGB\").save(sys.argv[2], \"PPM\")' '" +
        file.string() + "' '" + ppm.string() + "'";
    Pixels out;
    if (std::system(cmd.c_str()) != 0) return out;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    // Consumes the single whitespace byte between the header's maximum value and the binary
    // pixels.
    in.get();
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
    if (!in || magic != "P6" || max != 255) out = {};
    return out;
}

struct OrientationCase {
    const char* name;
    int orientation;
    bool big_endian;
};
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.name; }

class ExifOrientation : public ::testing::TestWithParam<OrientationCase> {
protected:
    void SetUp() override { ensure_multimedia(); }
    TempDir dir;
};

}  // namespace

TEST_P(ExifOrientation, ShowsThePictureAsViewersDo) {
    const OrientationCase& c = GetParam();
    // Four colours, one to a quarter, and a white mark in the top-left
    // corner: every turn and mirror image looks different.
    Image stored = solid(64, 48, kRed, false);
    stored.fill_rect({32, 0, 32, 24}, {0, 160, 0, 255});
    stored.fill_rect({0, 24, 32, 24}, kBlue);
    stored.fill_rect({32, 24, 32, 24}, {230, 200, 0, 255});
    stored.fill_rect({0, 0, 16, 8}, {255, 255, 255, 255});
    save_jpeg(stored, dir.path() / "plain.jpeg");
    const std::string plain = read_file(dir.path() / "plain.jpeg");
    const std::filesystem::path file = dir.path() / "turned.jpeg";
    // The Exif segment goes right after the two-byte start-of-image marker, ahead of everything
    // the encoder wrote.
    write_file(file, plain.substr(0, 2) + exif_segment(c.orientation, c.big_endian) + plain.substr(2));

    // PIL runs first, so a machine without it fails with a clear message before the picture is
    // loaded.
    const Pixels expected = shown_by_pil(file);
    ASSERT_GT(expected.width, 0) << "PIL could not read the picture";
    const Image shown = Image::load(file.string());
    ASSERT_EQ(shown.width(), expected.width);
    ASSERT_EQ(shown.height(), expected.height);
    // Counts pixels that differ from PIL's by more than 2 in any channel; both decoders read the
    // same JPEG data.
    int off = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const Colour got = shown.pixel(x, y), want = expected.at(x, y);
            if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) ++off;
        }
    EXPECT_EQ(off, 0) << "pixels unlike PIL's";
}

// Covers all eight orientations in little-endian order, two in big-endian, and the values 9 and 0
// outside the range, which must also match what PIL shows. The last argument names each case by
// its name field.
INSTANTIATE_TEST_SUITE_P(Image, ExifOrientation,
                         ::testing::Values(OrientationCase{"AsStored", 1, false}, OrientationCase{"Mirrored", 2, false},
                                           OrientationCase{"HalfTurn", 3, false},
                                           OrientationCase{"MirroredUpsideDown", 4, false},
                                           OrientationCase{"Transposed", 5, false},
                                           OrientationCase{"QuarterTurnClockwise", 6, false},
                                           OrientationCase{"Transverse", 7, false},
                                           OrientationCase{"QuarterTurnAnticlockwise", 8, false},
                                           OrientationCase{"QuarterTurnClockwiseBigEndian", 6, true},
                                           OrientationCase{"TransverseBigEndian", 7, true},
                                           OrientationCase{"NoSuchOrientation", 9, false},
                                           OrientationCase{"Zero", 0, true}),
                         [](const ::testing::TestParamInfo<OrientationCase>& info) { return std::string(info.param.name); });
