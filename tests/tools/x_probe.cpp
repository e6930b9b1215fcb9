// Plays a short script against a real X window, as a player at that display
// would: waits for the window, presses keys and the mouse through XTEST, moves
// or resizes it from outside, and reads its picture back to compare pixels
// with what the game must show.
//
//   x_probe CAPTION STEP...
//
// Steps (each one word followed by its numbers):
//   wait SECONDS                      until a window with that caption is shown
//   sleep SECONDS
//   key NAME SECONDS                  hold a key (an X keysym name, e.g. space), or
//                                     keys held together (Alt_L+Return)
//   click X Y SECONDS                 hold the left button at window pixel (X, Y)
//   resize WIDTH HEIGHT               the window's new size, as a desktop would set
//   same IMAGE.ppm DX DY TOLERANCE    the window shows IMAGE with its top-left at
//                                     (DX, DY): most of a grid of sampled pixels
//                                     within TOLERANCE per channel
//   scaled IMAGE.ppm DX DY SCALE TOLERANCE
//                                     the same, IMAGE shown SCALE times its size
//                                     (each sampled pixel's centre is looked up)
//   geometry X Y WIDTH HEIGHT SECONDS the window's inside takes that place on the
//                                     screen and that size in time
//   mark                              remembers the window's place and size
//   find IMAGE.ppm TOLERANCE SECONDS  IMAGE shows somewhere in the window at its own
//                                     size, in time; remembers where
//   found IMAGE.ppm TOLERANCE         IMAGE shows where it was found
//   back SECONDS                      the window returns to the marked place and size
//   colour X Y R G B TOLERANCE SECONDS   pixel (X, Y) takes that colour in time
//   leaves X Y R G B TOLERANCE SECONDS   pixel (X, Y) loses that colour in time
//   press NAME / release NAME         a key goes down (and stays down) / comes up
//   focus_away                        a window of the probe's own takes the focus,
//                                     as another program's window would
//   close                             the window's close button (WM_DELETE_WINDOW)
//   save FILE.ppm                     writes the window's picture (to look at)
// Exits 0 when every step held, 1 at the first that did not (saying why).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool g_x_error = false;
int note_error(Display*, XErrorEvent*) {
    g_x_error = true;
    return 0;
}

void sleep_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A window's caption: its UTF-8 _NET_WM_NAME where set (weston sets only
// that), else its WM_NAME.
std::string caption_of(Display* d, Window w) {
    Atom type;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
        data) {
        caption.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
        if (!caption.empty()) return caption;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        caption = name;
        XFree(name);
    }
    return caption;
}

Window find(Display* d, Window w, const std::string& caption) {
    if (caption_of(d, w) == caption) return w;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = find(d, children[i], caption);
        if (children) XFree(children);
    }
    return found;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A channel of an X pixel, whatever the display's depth, scaled to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

class Probe {
public:
    Probe(Display* d, std::string caption) : d_(d), caption_(std::move(caption)) {}

    bool wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            g_x_error = false;
            w_ = ::find(d_, DefaultRootWindow(d_), caption_);
            XWindowAttributes a{};
            if (w_ && XGetWindowAttributes(d_, w_, &a) && !g_x_error && a.map_state == IsViewable) return true;
            if (std::chrono::steady_clock::now() > until) return fail("no window called " + caption_);
            sleep_for(0.05);
        }
    }

    // A key down, or up, and left so.
    bool press(const char* name, bool down) {
        const KeySym sym = XStringToKeysym(name);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d_, sym);
        if (!code) return fail(std::string("no key called ") + name);
        if (!ensure()) return false;
        if (down) pointer_into_window();
        XTestFakeKeyEvent(d_, code, down ? True : False, CurrentTime);
        XFlush(d_);
        sleep_for(0.05);
        return true;
    }

    // Another window is shown and given the keyboard's focus.
    bool focus_away() {
        const int screen = DefaultScreen(d_);
        const Window other = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 200, 100, 0,
                                                 BlackPixel(d_, screen), WhitePixel(d_, screen));
        XMapRaised(d_, other);
        XSync(d_, False);
        sleep_for(0.2);
        XSetInputFocus(d_, other, RevertToParent, CurrentTime);
        XSync(d_, False);
        sleep_for(0.1);
        return true;
    }

    bool key(const char* names, double seconds) {
        std::vector<KeyCode> codes;
        std::string rest = names;
        for (std::size_t plus; !rest.empty(); rest = plus == std::string::npos ? "" : rest.substr(plus + 1)) {
            plus = rest.find('+');
            const std::string name = rest.substr(0, plus);
            const KeySym sym = XStringToKeysym(name.c_str());
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d_, sym);
            if (!code) return fail("no key called " + name);
            codes.push_back(code);
        }
        if (!ensure()) return false;
        pointer_into_window();
        for (KeyCode code : codes) {
            XTestFakeKeyEvent(d_, code, True, CurrentTime);
            XFlush(d_);
            sleep_for(0.05);
        }
        sleep_for(seconds);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(d_, *it, False, CurrentTime);
        XFlush(d_);
        return true;
    }

    // Where the window's inside lies on the screen, and its size.
    bool place_of(int& x, int& y, int& w, int& h) {
        if (!ensure()) return false;
        XWindowAttributes a{};
        Window child;
        g_x_error = false;
        if (!XGetWindowAttributes(d_, w_, &a) ||
            !XTranslateCoordinates(d_, w_, DefaultRootWindow(d_), 0, 0, &x, &y, &child) || g_x_error)
            return false;
        w = a.width;
        h = a.height;
        return true;
    }

    bool geometry(int x, int y, int w, int h, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int gx = 0, gy = 0, gw = 0, gh = 0;
        for (;;) {
            if (place_of(gx, gy, gw, gh) && gx == x && gy == y && gw == w && gh == h) return true;
            if (std::chrono::steady_clock::now() > until) break;
            sleep_for(0.05);
        }
        return fail("the window is " + std::to_string(gw) + "x" + std::to_string(gh) + " at " + std::to_string(gx) +
                    "," + std::to_string(gy) + ", not " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                    std::to_string(x) + "," + std::to_string(y));
    }

    bool mark() {
        if (!place_of(mark_[0], mark_[1], mark_[2], mark_[3])) return fail("cannot find where the window is");
        std::printf("x_probe: the window is %dx%d at %d,%d\n", mark_[2], mark_[3], mark_[0], mark_[1]);
        return true;
    }

    bool back(double seconds) { return geometry(mark_[0], mark_[1], mark_[2], mark_[3], seconds); }

    bool click(int x, int y, double seconds) {
        if (!ensure()) return false;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d_, w_, DefaultRootWindow(d_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(d_, -1, rx, ry, CurrentTime);
        XFlush(d_);
        sleep_for(0.1);
        XTestFakeButtonEvent(d_, 1, True, CurrentTime);
        XFlush(d_);
        sleep_for(seconds);
        XTestFakeButtonEvent(d_, 1, False, CurrentTime);
        XFlush(d_);
        return true;
    }

    // At the display's top-left, so all of it can be read back.
    bool resize(int width, int height) {
        if (!ensure()) return false;
        XMoveResizeWindow(d_, w_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(d_, False);
        return !g_x_error || fail("cannot resize the window");
    }

    bool same(const char* ppm, int dx, int dy, int tolerance, double scale = 1.0) {
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        if (!read_ppm(ppm, w, h, rgb)) return fail(std::string("cannot read ") + ppm);
        // A few frames may still be on their way: look again for a while.
        int matched = 0, sampled = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            XImage* img = grab();
            if (!img) return fail("cannot read the window's picture");
            matched = sampled = 0;
            for (int y = 5; y < h; y += 37)
                for (int x = 5; x < w; x += 41) {
                    const Rgb got = at(img, dx + static_cast<int>((x + 0.5) * scale),
                                       dy + static_cast<int>((y + 0.5) * scale));
                    const unsigned char* want = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                    ++sampled;
                    if (std::abs(got.r - want[0]) <= tolerance && std::abs(got.g - want[1]) <= tolerance &&
                        std::abs(got.b - want[2]) <= tolerance)
                        ++matched;
                    else if (std::getenv("X_PROBE_VERBOSE"))
                        std::fprintf(stderr, "%d,%d: %d %d %d want %d %d %d\n", x, y, got.r, got.g, got.b, want[0],
                                     want[1], want[2]);
                }
            XDestroyImage(img);
            // The game draws its own words over the picture in places.
            if (matched * 10 >= sampled * 9) return true;
            sleep_for(0.1);
        }
        return fail("the window does not show " + std::string(ppm) + ": " + std::to_string(matched) + " of " +
                    std::to_string(sampled) + " pixels match");
    }

    // Looks for IMAGE at every place in the window: a few pixels first, then
    // the whole sampled grid where those agree.
    bool find(const char* ppm, int tolerance, double seconds) {
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        if (!read_ppm(ppm, w, h, rgb)) return fail(std::string("cannot read ") + ppm);
        auto near = [&](const Rgb& got, int x, int y) {
            const unsigned char* want = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            return std::abs(got.r - want[0]) <= tolerance && std::abs(got.g - want[1]) <= tolerance &&
                   std::abs(got.b - want[2]) <= tolerance;
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            XImage* img = grab();
            if (!img) return fail("cannot read the window's picture");
            // The window's pixels once, as colours.
            std::vector<Rgb> shown(static_cast<std::size_t>(img->width) * img->height);
            for (int y = 0; y < img->height; ++y)
                for (int x = 0; x < img->width; ++x) shown[static_cast<std::size_t>(y) * img->width + x] = at(img, x, y);
            const int iw = img->width, ih = img->height;
            XDestroyImage(img);
            for (int dy = 0; dy + h <= ih; ++dy)
                for (int dx = 0; dx + w <= iw; ++dx) {
                    int matched = 0, sampled = 0;
                    for (int y = 5; y < h && matched * 10 >= sampled * 9; y += 37)
                        for (int x = 5; x < w; x += 41) {
                            ++sampled;
                            matched += near(shown[static_cast<std::size_t>(dy + y) * iw + dx + x], x, y);
                        }
                    if (matched * 10 >= sampled * 9) {
                        found_x_ = dx;
                        found_y_ = dy;
                        std::printf("x_probe: found at %d,%d\n", dx, dy);
                        return true;
                    }
                }
            if (std::chrono::steady_clock::now() > until) return fail(std::string("the window shows ") + ppm + " nowhere");
            sleep_for(0.2);
        }
    }

    bool found(const char* ppm, int tolerance) { return same(ppm, found_x_, found_y_, tolerance); }

    bool colour(int x, int y, Rgb want, int tolerance, double seconds, bool to_have = true) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        Rgb got;
        for (;;) {
            XImage* img = grab();
            if (!img) return fail("cannot read the window's picture");
            got = at(img, x, y);
            XDestroyImage(img);
            const bool has = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                             std::abs(got.b - want.b) <= tolerance;
            if (has == to_have) return true;
            if (std::chrono::steady_clock::now() > until) break;
            sleep_for(0.05);
        }
        return fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(got.r) + "," +
                    std::to_string(got.g) + "," + std::to_string(got.b) + (to_have ? ", not " : ", still ") + std::to_string(want.r) + "," +
                    std::to_string(want.g) + "," + std::to_string(want.b));
    }

    bool save(const char* path) {
        XImage* img = grab();
        if (!img) return fail("cannot read the window's picture");
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << img->width << " " << img->height << "\n255\n";
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const Rgb p = at(img, x, y);
                const char px[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
                out.write(px, 3);
            }
        XDestroyImage(img);
        return static_cast<bool>(out) || fail(std::string("cannot write ") + path);
    }

    bool close() {
        if (!ensure()) return false;
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w_;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w_, False, NoEventMask, &e);
        XSync(d_, False);
        return !g_x_error || fail("cannot send the close request");
    }

private:
    bool fail(const std::string& why) {
        std::fprintf(stderr, "x_probe: %s\n", why.c_str());
        return false;
    }

    // Keys go to the window under the pointer on a display with no window
    // manager to give focus.
    // A compositor in the window hands the keyboard on to its own window
    // only once it has seen the focus arrive: give it a moment first.
    void pointer_into_window() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d_, &focus, &revert);
        if (focus == w_ || (focus == PointerRoot && pointer_inside_)) return;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(d_, w_, DefaultRootWindow(d_), 2, 2, &rx, &ry, &child);
        XTestFakeMotionEvent(d_, -1, rx, ry, CurrentTime);
        pointer_inside_ = true;
        // With the focus following the pointer (no window manager) the
        // pointer is enough; taking the focus as well makes a compositor see
        // it leave and come back, and it may miss the coming back.
        if (focus != PointerRoot) XSetInputFocus(d_, w_, RevertToPointerRoot, CurrentTime);
        XSync(d_, False);
        sleep_for(0.3);
    }

    // The window may have been made anew (a program that changes how it
    // draws may do that): the one with the caption is found again.
    bool ensure() {
        XWindowAttributes a{};
        g_x_error = false;
        if (w_ && XGetWindowAttributes(d_, w_, &a) && !g_x_error && a.map_state == IsViewable) return true;
        return wait(5);
    }

    XImage* grab() {
        if (!ensure()) return nullptr;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d_, w_, &a)) return nullptr;
        visual_ = a.visual;
        return XGetImage(d_, w_, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                         ZPixmap);
    }

    Rgb at(XImage* img, int x, int y) const {
        if (x < 0 || y < 0 || x >= img->width || y >= img->height) return {-1000, -1000, -1000};
        const unsigned long p = XGetPixel(img, x, y);
        return {channel(p, visual_->red_mask), channel(p, visual_->green_mask), channel(p, visual_->blue_mask)};
    }

    static bool read_ppm(const char* path, int& w, int& h, std::vector<unsigned char>& rgb) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        if (!in || magic != "P6" || max != 255 || w <= 0 || h <= 0) return false;
        rgb.resize(static_cast<std::size_t>(w) * h * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return static_cast<bool>(in);
    }

    Display* d_;
    std::string caption_;
    Window w_ = 0;
    int mark_[4] = {0, 0, 0, 0};
    int found_x_ = 0;
    int found_y_ = 0;
    Visual* visual_ = nullptr;
    bool pointer_inside_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x_probe CAPTION STEP...\n");
        return 2;
    }
    // An X server busy starting (or, without -noreset, resetting as its last
    // client leaves) refuses connections for a moment: try for a while.
    Display* d = XOpenDisplay(nullptr);
    for (int tries = 0; !d && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        d = XOpenDisplay(nullptr);
    }
    if (!d) {
        std::fprintf(stderr, "x_probe: no display\n");
        return 1;
    }
    XSetErrorHandler(note_error);
    Probe probe(d, argv[1]);
    auto arg = [&](int i) -> const char* {
        if (i >= argc) {
            std::fprintf(stderr, "x_probe: a step lacks its numbers\n");
            std::exit(2);
        }
        return argv[i];
    };
    bool ok = true;
    for (int i = 2; i < argc && ok;) {
        const std::string step = argv[i++];
        std::printf("x_probe: %s\n", step.c_str());
        std::fflush(stdout);
        if (step == "wait") {
            ok = probe.wait(std::atof(arg(i)));
            i += 1;
        } else if (step == "sleep") {
            sleep_for(std::atof(arg(i)));
            i += 1;
        } else if (step == "key") {
            ok = probe.key(arg(i), std::atof(arg(i + 1)));
            i += 2;
        } else if (step == "click") {
            ok = probe.click(std::atoi(arg(i)), std::atoi(arg(i + 1)), std::atof(arg(i + 2)));
            i += 3;
        } else if (step == "resize") {
            ok = probe.resize(std::atoi(arg(i)), std::atoi(arg(i + 1)));
            i += 2;
        } else if (step == "same") {
            ok = probe.same(arg(i), std::atoi(arg(i + 1)), std::atoi(arg(i + 2)), std::atoi(arg(i + 3)));
            i += 4;
        } else if (step == "scaled") {
            ok = probe.same(arg(i), std::atoi(arg(i + 1)), std::atoi(arg(i + 2)), std::atoi(arg(i + 4)),
                            std::atof(arg(i + 3)));
            i += 5;
        } else if (step == "geometry") {
            ok = probe.geometry(std::atoi(arg(i)), std::atoi(arg(i + 1)), std::atoi(arg(i + 2)), std::atoi(arg(i + 3)),
                                std::atof(arg(i + 4)));
            i += 5;
        } else if (step == "find") {
            ok = probe.find(arg(i), std::atoi(arg(i + 1)), std::atof(arg(i + 2)));
            i += 3;
        } else if (step == "found") {
            ok = probe.found(arg(i), std::atoi(arg(i + 1)));
            i += 2;
        } else if (step == "mark") {
            ok = probe.mark();
        } else if (step == "back") {
            ok = probe.back(std::atof(arg(i)));
            i += 1;
        } else if (step == "colour" || step == "leaves") {
            ok = probe.colour(std::atoi(arg(i)), std::atoi(arg(i + 1)),
                              {std::atoi(arg(i + 2)), std::atoi(arg(i + 3)), std::atoi(arg(i + 4))},
                              std::atoi(arg(i + 5)), std::atof(arg(i + 6)), step == "colour");
            i += 7;
        } else if (step == "save") {
            ok = probe.save(arg(i));
            i += 1;
        } else if (step == "press" || step == "release") {
            ok = probe.press(arg(i), step == "press");
            i += 1;
        } else if (step == "focus_away") {
            ok = probe.focus_away();
        } else if (step == "close") {
            ok = probe.close();
        } else {
            std::fprintf(stderr, "x_probe: no step called %s\n", step.c_str());
            return 2;
        }
    }
    XCloseDisplay(d);
    return ok ? 0 : 1;
}
