#pragma once
// The one window, and the canvas every screen draws on.
//
// The canvas is always the game's own size (1280 by 720) in 32-bit pixels and
// is never cleared between frames. Where the window's own surface is exactly
// that (a 24-bit X display), the canvas IS the window surface and presenting
// costs nothing but the hand-over to the display. Elsewhere (a 16-bit display,
// SDL's texture-backed surface on Wayland or a 10-bit desktop, a window that
// the desktop has resized) the canvas is a picture of the game's own, copied
// onto the window surface once per frame, converted where the formats differ
// and centred (or shrunk to fit) where the sizes do.

#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/rectangle.h"

struct SDL_Window;
struct SDL_Surface;

namespace platform {

class Window {
public:
    // A plain window of the given size: neither full-screen nor resizable.
    // Throws SystemError ("cannot open the window: ...") when there is none.
    Window(const std::string& caption, int width, int height);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The canvas: the one picture every screen draws on.
    Image& surface() { return canvas_; }
    // Shows the canvas. A window whose size the desktop changed is followed:
    // its new surface is fetched and the picture placed whole on it. Throws
    // SystemError when the picture cannot be shown.
    void present();
    void set_icon(const Image& icon);
    std::string caption() const;
    // How the picture reaches the display, e.g. "x11, drawn in place" or
    // "wayland, copied and converted to SDL_PIXELFORMAT_...".
    std::string display_path() const;

private:
    struct Deleter {
        void operator()(SDL_Window* w) const;
    };
    // Fetches the window's surface and decides how the canvas reaches it.
    void attach();
    // Copies the canvas onto the window surface where it is not the canvas.
    void copy_to_window();

    std::unique_ptr<SDL_Window, Deleter> window_;
    int width_;
    int height_;
    Image canvas_;
    SDL_Surface* target_ = nullptr;
    // Drawn in place: the canvas wraps the window surface itself.
    bool in_place_ = false;
    // Where the canvas lands on the window surface.
    Rectangle shown_{};
};

}  // namespace platform
