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
//
// A picture that must change size to fill the window (fullscreen, or a
// Wayland output with a scale factor, whose window has more pixels than
// points) goes through SDL's renderer instead: the canvas is copied into a
// streaming texture and the renderer scales it, as the player chose (the
// largest size that fits or whole steps only, crisp or smooth), into a black
// frame. Where the chosen size is the picture's own (whole steps on a
// 1920x1080 screen), the cheap window-surface path serves, centred.

#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/rectangle.h"
#include "platform/scaling.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Window {
public:
    // A plain window of the given size: neither full-screen nor resizable.
    // Throws SystemError ("cannot open the window: ...") when there is none.
    Window(const std::string& caption, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The canvas: the one picture every screen draws on. The object stays the
    // same for the window's whole life, whatever path its pixels take.
    Image& surface() { return canvas_; }
    // Shows the canvas. A window whose size the desktop changed is followed:
    // its new surface is fetched and the picture placed whole on it. Throws
    // SystemError when the picture cannot be shown.
    void present();
    void set_icon(const Image& icon);
    std::string caption() const;
    // How the picture reaches the display, e.g. "x11, drawn in place" or
    // "wayland, copied and converted to SDL_PIXELFORMAT_...", or "x11 through
    // SDL's renderer (opengl), scaled to 1920x1080 of 1920x1080, crisp".
    std::string display_path() const;

    // Fullscreen at the desktop's own resolution (the screen's mode is never
    // changed) on the screen the window is on, or back to the plain window of
    // the game's size, where it was before. False, with the window left as it
    // was, when the display refuses.
    bool set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    // How a picture that must change size fills the window; takes effect at
    // once. Crisp pixels at the largest size that fits until told otherwise.
    void set_scaling(ScaleMode mode, Filter filter);
    ScaleMode scale_mode() const { return mode_; }
    Filter filter() const { return filter_; }
    // Where the picture is shown, in the window's own coordinates (those of
    // the mouse pointer).
    Rectangle shown() const { return pointer_shown_; }

    // The window that is open (the event drain's fullscreen keys act on it),
    // or nullptr.
    static Window* open_window();

private:
    struct Deleter {
        void operator()(SDL_Window* w) const;
    };
    // Decides, for the window's present size, how the canvas reaches it: the
    // window surface at the picture's own size, or the renderer, scaled.
    void arrange();
    // Fetches the window's surface and decides how the canvas reaches it.
    void attach_surface();
    // The canvas stops being the window surface (which SDL is about to free
    // or replace): the picture moves into a canvas of the game's own.
    void leave_in_place();
    // Copies the canvas onto the window surface where it is not the canvas.
    void copy_to_window();
    // The renderer and its streaming texture: SDL's own where the window
    // surface already goes through one, otherwise made here.
    bool start_renderer();
    void stop_renderer();
    bool present_through_renderer();
    void apply_filter();
    void put_back();
    // Tells the pointer where the picture lies, given in `from_w` by `from_h`
    // pixels on a window of points.
    void map_pointer(const Rectangle& shown, int from_w, int from_h);

    std::unique_ptr<SDL_Window, Deleter> window_;
    int width_;
    int height_;
    Image canvas_;
    SDL_Surface* target_ = nullptr;
    // Drawn in place: the canvas wraps the window surface itself.
    bool in_place_ = false;
    // Where the canvas lands on the window surface, or on the renderer's
    // output, in pixels.
    Rectangle shown_{};
    Rectangle pointer_shown_{};
    SDL_Renderer* renderer_ = nullptr;
    bool owns_renderer_ = false;
    SDL_Texture* texture_ = nullptr;
    // Set once no renderer could be made: the window surface serves from then
    // on, centred, rather than trying again every frame.
    bool renderer_failed_ = false;
    bool fullscreen_ = false;
    ScaleMode mode_ = ScaleMode::Fit;
    Filter filter_ = Filter::Crisp;
    // Where the plain window stood before it went fullscreen, and for how
    // many more frames it is to be put back there: a window manager may
    // still be placing the window (or place a window made anew for OpenGL
    // by its own rules) after it has left fullscreen.
    int windowed_x_ = 0;
    int windowed_y_ = 0;
    int frames_to_put_back_ = 0;
    int still_frames_ = 0;
    int last_x_ = -1;
    int last_y_ = -1;
    // The window's size in pixels when the path was last decided.
    int arranged_width_ = -1;
    int arranged_height_ = -1;
};

}  // namespace platform
