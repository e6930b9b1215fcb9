// The window's fullscreen and scaling, on SDL's headless display (a 1024x768
// desktop, drawn by SDL's software renderer), and the event drain's window
// keys and signals. The real displays are played in tools/display_check.sh.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "consts.h"
#include "platform/input.h"
#include "platform/scaling.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support.h"

using namespace testing_support;
using platform::Filter;
using platform::Rectangle;
using platform::ScaleMode;

// Where the picture lands, for the screens players have.
struct PlaceCase {
    // Printed as the case's label, and used as the generated test name.
    const char* name;
    int target_w, target_h;
    ScaleMode mode;
    Rectangle want;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class FillPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FillPlace, CentresThePictureKeepingItsShape) {
    const PlaceCase& c = GetParam();
    // The picture is always 1280 by 720. For the 1366 by 768 laptop, Fit scales by 768 / 720: 1280
    // times that is 1365.33, so 1365 wide at x 0. For FullHd, WholeSteps finds 1.5 is no whole
    // step, so it keeps 1x and centres at (320, 180). For 2880 by 1800, 2x gives 2560 by 1440 at
    // (160, 180). Below 1x, WholeSteps shrinks exactly as Fit does: 1024 wide gives 576 high at y
    // 96.
    EXPECT_EQ(platform::fill_place(1280, 720, c.target_w, c.target_h, c.mode), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Scaling, FillPlace,
    ::testing::Values(PlaceCase{"FullHdFits", 1920, 1080, ScaleMode::Fit, {0, 0, 1920, 1080}},
                      PlaceCase{"FourKFits", 3840, 2160, ScaleMode::Fit, {0, 0, 3840, 2160}},
                      PlaceCase{"FullHdWholeStepsIsOneInAFrame", 1920, 1080, ScaleMode::WholeSteps, {320, 180, 1280, 720}},
                      PlaceCase{"FourKWholeSteps", 3840, 2160, ScaleMode::WholeSteps, {0, 0, 3840, 2160}},
                      PlaceCase{"QhdWholeSteps", 2560, 1440, ScaleMode::WholeSteps, {0, 0, 2560, 1440}},
                      PlaceCase{"Laptop1366", 1366, 768, ScaleMode::Fit, {0, 0, 1365, 768}},
                      PlaceCase{"FiveByFourLetterbox", 1280, 1024, ScaleMode::Fit, {0, 152, 1280, 720}},
                      PlaceCase{"UltraWidePillarbox", 2560, 1080, ScaleMode::Fit, {320, 0, 1920, 1080}},
                      PlaceCase{"SixteenTenWholeSteps", 2880, 1800, ScaleMode::WholeSteps, {160, 180, 2560, 1440}},
                      PlaceCase{"SmallScreenShrinks", 1024, 768, ScaleMode::Fit, {0, 96, 1024, 576}},
                      PlaceCase{"TooSmallForAStepShrinks", 1024, 768, ScaleMode::WholeSteps, {0, 96, 1024, 576}},
                      PlaceCase{"NoScreen", 0, 0, ScaleMode::Fit, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

namespace {

// The window's own pixels, as the display has them.
platform::Colour shown_pixel(int x, int y) {
    // Reads the window surface directly, as 32-bit pixels: pitch is in bytes, so a row holds pitch
    // / 4 pixels. Alpha is reported as 255, since the display has none.
    SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
    return {r, g, b, 255};
}

// Every helper here finds the window by ID 1; SetUp asserts the test's window has that ID.
SDL_Window* sdl_window() { return SDL_GetWindowFromID(1); }

class Fullscreen : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_multimedia();
        // Built after ensure_multimedia and destroyed in TearDown, which is why the window is held
        // in an optional.
        window.emplace("Fizzmoor", SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_EQ(SDL_GetWindowID(sdl_window()), 1u);
        SDL_DisplayMode desktop{};
        // The desktop of display 0 gives the size a fullscreen window must reach.
        SDL_GetDesktopDisplayMode(0, &desktop);
        screen_w = desktop.w;
        screen_h = desktop.h;
    }
    void TearDown() override { window.reset(); }

    // A picture in which every pixel differs from its neighbours.
    void draw_pattern() {
        platform::Image& canvas = window->surface();
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                canvas.set_pixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                        static_cast<std::uint8_t>((x >> 8) * 64 + (y >> 8) * 16), 255});
    }
    // The same formula as draw_pattern, so expected colours come without reading the canvas back.
    platform::Colour pattern(int x, int y) const {
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                static_cast<std::uint8_t>((x >> 8) * 64 + (y >> 8) * 16), 255};
    }
    // Black and white, alternating every pixel.
    void draw_checks() {
        // Any blending of neighbours turns these into greys, which grey_pixels counts.
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                window->surface().set_pixel(x, y, (x + y) % 2 ? platform::Colour{255, 255, 255, 255}
                                                              : platform::Colour{0, 0, 0, 255});
    }
    // Samples every fifth column and every seventh row of the shown area. It counts a pixel whose
    // red lies strictly between 20 and 235, that is, neither near black nor near white.
    int grey_pixels() {
        const Rectangle r = window->shown();
        int grey = 0;
        for (int y = r.top; y < r.bottom(); y += 7)
            for (int x = r.left; x < r.right(); x += 5) {
                const platform::Colour c = shown_pixel(x, y);
                grey += c.r > 20 && c.r < 235;
            }
        return grey;
    }

    std::optional<platform::Window> window;
    int screen_w = 0, screen_h = 0;
};

}  // namespace

TEST_F(Fullscreen, FillsTheScreenScaledAndCentredAndComesBackAsItWas) {
    draw_pattern();
    window->present();
    EXPECT_NE(window->display_path().find("drawn in place"), std::string::npos) << window->display_path();
    EXPECT_FALSE(window->fullscreen());

    ASSERT_TRUE(window->set_fullscreen(true));
    window->present();
    EXPECT_TRUE(window->fullscreen());
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, screen_w);
    EXPECT_EQ(h, screen_h);
    const Rectangle r = window->shown();
    // With a 1024 by 768 desktop this is {0, 96, 1024, 576}, as in the SmallScreenShrinks case.
    EXPECT_EQ(r, platform::fill_place(SCREEN_WIDTH, SCREEN_HEIGHT, screen_w, screen_h, ScaleMode::Fit));
    EXPECT_NE(window->display_path().find("SDL's renderer"), std::string::npos) << window->display_path();
    // Each screen pixel shows the picture pixel nearest its centre, the rest
    // of the screen is black.
    int checked = 0;
    for (int y = r.top; y < r.bottom(); y += 13)
        for (int x = r.left; x < r.right(); x += 11) {
            // Maps the screen pixel's centre back into the picture. At r.left, 0.5 times 1280 /
            // 1024 gives 0.625, so picture column 0.
            const int px = static_cast<int>((x - r.left + 0.5) * SCREEN_WIDTH / r.width);
            const int py = static_cast<int>((y - r.top + 0.5) * SCREEN_HEIGHT / r.height);
            const platform::Colour got = shown_pixel(x, y);
            // Crisp: a picture pixel of the neighbourhood, exactly.
            bool found = false;
            // A neighbour one pixel either way is accepted, to allow for how the renderer rounds.
            // Any blended colour would match none of them.
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = got == pattern(std::clamp(px + dx, 0, SCREEN_WIDTH - 1), std::clamp(py + dy, 0, SCREEN_HEIGHT - 1));
            ASSERT_TRUE(found) << "at " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
            ++checked;
        }
    // With steps of 11 and 13 across 1024 by 576, about 4200 pixels are checked.
    EXPECT_GT(checked, 1000);
    // Only corners outside the shown area are tested. On a 1024 by 768 desktop all three are in
    // the black bands above and below.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{screen_w - 1, 0}, std::pair{0, screen_h - 1}})
        if (!r.contains(x, y)) {
            EXPECT_EQ(shown_pixel(x, y), (platform::Colour{0, 0, 0, 255}));
        }

    // The mouse counts in the picture's own pixels where the player sees it.
    SDL_WarpMouseInWindow(sdl_window(), r.left + r.width / 4, r.top + r.height / 2);
    SDL_PumpEvents();
    const platform::MousePosition m = platform::input().mouse_position();
    EXPECT_NEAR(m.x, SCREEN_WIDTH / 4, 2);
    EXPECT_NEAR(m.y, SCREEN_HEIGHT / 2, 2);

    // Back: the plain window, drawn in place, and the picture as it was.
    ASSERT_TRUE(window->set_fullscreen(false));
    window->present();
    EXPECT_FALSE(window->fullscreen());
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, SCREEN_WIDTH);
    EXPECT_EQ(h, SCREEN_HEIGHT);
    EXPECT_EQ(window->shown(), (Rectangle{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}));
    EXPECT_NE(window->display_path().find("drawn in place"), std::string::npos) << window->display_path();
    // The surface itself keeps the pattern through the switches, so nothing needs redrawing after
    // returning.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{640, 360}, std::pair{1279, 719}, std::pair{300, 500}})
        EXPECT_EQ(window->surface().pixel(x, y), pattern(x, y)) << x << "," << y;
    EXPECT_EQ(shown_pixel(300, 500), pattern(300, 500));
    // In the plain window, mouse and picture pixels are one to one.
    SDL_WarpMouseInWindow(sdl_window(), 100, 200);
    SDL_PumpEvents();
    EXPECT_EQ(platform::input().mouse_position().x, 100);
    EXPECT_EQ(platform::input().mouse_position().y, 200);
}

TEST_F(Fullscreen, CrispByDefaultSmoothWhenChosenAtOnce) {
    draw_checks();
    ASSERT_TRUE(window->set_fullscreen(true));
    window->present();
    EXPECT_EQ(window->filter(), Filter::Crisp);
    EXPECT_EQ(grey_pixels(), 0) << "crisp pixels are the picture's own";
    // Takes effect at the next present, with no new switch to fullscreen.
    window->set_scaling(ScaleMode::Fit, Filter::Smooth);
    window->present();
    EXPECT_GT(grey_pixels(), 100) << "smooth pixels blend their neighbours";
    EXPECT_NE(window->display_path().find("smooth"), std::string::npos);
    window->set_scaling(ScaleMode::Fit, Filter::Crisp);
    window->present();
    EXPECT_EQ(grey_pixels(), 0);
}

TEST_F(Fullscreen, AWindowThatCannotScaleIsNeverScaled) {
    // At the window's own size nothing goes through the renderer, whatever
    // the scaling chosen.
    window->set_scaling(ScaleMode::WholeSteps, Filter::Smooth);
    window->present();
    EXPECT_NE(window->display_path().find("drawn in place"), std::string::npos) << window->display_path();
    EXPECT_EQ(window->shown(), (Rectangle{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}));
}

namespace {

// Fills in a key event for window 1 and queues it. The state follows the type, and repeat marks a
// held key. A failed push fails the test, though ASSERT returns only from this helper.
void push_key(SDL_EventType type, SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.windowID = 1;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void push_window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 1;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Reuses Fullscreen's window, which the fullscreen keys switch.
class EventDrain : public Fullscreen {};

}  // namespace

TEST_F(EventDrain, FullscreenKeysSwitchTheWindowAndNeverReachTheGame) {
    // Empties whatever is already queued, so only the pushed events count.
    platform::drain_events();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, true);  // held: repeats
    // The queued press and repeat give a false return here.
    EXPECT_FALSE(platform::drain_events());
    EXPECT_TRUE(window->fullscreen()) << "a held key switches once";
    EXPECT_TRUE(platform::frame_signals().fullscreen_toggled);
    EXPECT_EQ(platform::frame_signals().key_pressed, 0) << "F11 is the window's";
    push_key(SDL_KEYUP, SDL_SCANCODE_F11);
    // With only the key release queued, the switch signal is gone: it lasts one frame.
    platform::drain_events();
    EXPECT_FALSE(platform::frame_signals().fullscreen_toggled);

    // Alt with either Enter goes back, and again.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    platform::drain_events();
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(platform::frame_signals().key_pressed, 0);
    // The release is sent without Alt; the press alone decides the switch.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    push_key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER);
    platform::drain_events();
    EXPECT_TRUE(window->fullscreen());

    // Enter alone is a key like any other.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    push_key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    platform::drain_events();
    EXPECT_TRUE(window->fullscreen());
    EXPECT_FALSE(platform::frame_signals().fullscreen_toggled);
    EXPECT_EQ(platform::frame_signals().key_pressed, SDL_SCANCODE_RETURN);
    // Leaves the window plain before TearDown.
    window->set_fullscreen(false);
}

TEST_F(EventDrain, VolumeKeysAndTheNextKeyAreCountedForOneFrame) {
    platform::drain_events();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_J);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_MINUS);
    // Of the minus presses, the repeat is skipped: with keypad minus that leaves 3 down. Equals
    // and keypad plus give 2 up.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_MINUS, KMOD_NONE, true);  // a repeat is no press
    push_key(SDL_KEYUP, SDL_SCANCODE_MINUS);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_MINUS);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_EQUALS);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_KP_MINUS);
    platform::drain_events();
    const platform::FrameSignals s = platform::frame_signals();
    EXPECT_EQ(s.volume_down, 3);
    EXPECT_EQ(s.volume_up, 2);
    EXPECT_EQ(s.key_pressed, SDL_SCANCODE_J) << "the first key pressed";
    EXPECT_FALSE(s.window_left);
    // A drain with nothing queued returns every count to zero.
    platform::drain_events();
    EXPECT_EQ(platform::frame_signals().volume_down, 0);
    EXPECT_EQ(platform::frame_signals().volume_up, 0);
    EXPECT_EQ(platform::frame_signals().key_pressed, 0);
}

TEST_F(EventDrain, LeavingTheWindowIsSignalledOnceAFrame) {
    platform::drain_events();
    // Losing focus and minimising each raise window_left for exactly one drain.
    for (SDL_WindowEventID left : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        push_window(left);
        platform::drain_events();
        EXPECT_TRUE(platform::frame_signals().window_left) << left;
        platform::drain_events();
        EXPECT_FALSE(platform::frame_signals().window_left) << "read once a frame";
    }
    // Gaining focus, being exposed or being moved never raise it.
    for (SDL_WindowEventID stays : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_MOVED}) {
        push_window(stays);
        platform::drain_events();
        EXPECT_FALSE(platform::frame_signals().window_left) << stays;
    }
}
