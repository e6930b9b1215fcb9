#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/input.h"
#include "platform/system.h"

namespace platform {

namespace {

Window* g_open_window = nullptr;

std::string sdl_error(const char* what) { return std::string(what) + SDL_GetError(); }

// The canvas's pixels: red, green and blue in the same bytes as every stored
// picture, so drawing never converts.
bool canvas_format(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

// Where a width-by-height picture is shown on a target: whole and centred when
// the target is large enough, otherwise shrunk to fit, keeping its shape.
Rectangle place(int width, int height, int target_w, int target_h) {
    if (target_w >= width && target_h >= height)
        return {(target_w - width) / 2, (target_h - height) / 2, width, height};
    return fill_place(width, height, target_w, target_h, ScaleMode::Fit);
}

SDL_Rect to_sdl(const Rectangle& r) { return {r.left, r.top, r.width, r.height}; }

// A window back from fullscreen is put where it was once it has stood still
// this many frames, if that happens within the second frames count.
constexpr int kSettleFrames = 5;
constexpr int kPutBackFrames = 120;

}  // namespace

void Window::Deleter::operator()(SDL_Window* w) const {
    watch_display(nullptr);
    SDL_DestroyWindow(w);
}

Window::Window(const std::string& caption, int width, int height) : width_(width), height_(height) {
    // Allowed the output's own pixels: on a Wayland output with a scale
    // factor the window then has more pixels than points, and the picture is
    // scaled here, crisply, instead of by the compositor.
    window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw SystemError(sdl_error("cannot open the window: "));
    SDL_SetWindowTitle(window_.get(), caption.c_str());
    watch_display(window_.get());
    arrange();
    g_open_window = this;
}

Window::~Window() {
    if (g_open_window == this) g_open_window = nullptr;
    stop_renderer();
}

Window* Window::open_window() { return g_open_window; }

void Window::arrange() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &pw, &ph);
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    arranged_width_ = pw;
    arranged_height_ = ph;
    // More pixels than points: a Wayland output with a scale factor.
    const bool dense = pw != ww || ph != wh;
    const Rectangle filled = fill_place(width_, height_, pw, ph, mode_);
    const bool must_scale = (fullscreen_ || dense) && (filled.width != width_ || filled.height != height_);
    if (must_scale && !renderer_failed_ && start_renderer()) {
        int ow = pw, oh = ph;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
            ow = pw;
            oh = ph;
        }
        shown_ = fill_place(width_, height_, ow, oh, mode_);
        map_pointer(shown_, ow, oh);
        return;
    }
    stop_renderer();
    attach_surface();
}

void Window::leave_in_place() {
    if (!in_place_) return;
    canvas_ = canvas_.copy();
    in_place_ = false;
    target_ = nullptr;
}

void Window::attach_surface() {
    // SDL frees the window's old surface as it makes the new one, and
    // nothing on the screen may be lost between frames.
    leave_in_place();
    target_ = SDL_GetWindowSurface(window_.get());
    if (!target_) throw SystemError(sdl_error("cannot draw on the window: "));
    if (target_->w == width_ && target_->h == height_ && canvas_format(target_->format)) {
        // The picture moves onto the window surface, and is drawn there.
        if (!canvas_.empty()) {
            SDL_SetSurfaceBlendMode(canvas_.sdl(), SDL_BLENDMODE_NONE);
            if (SDL_BlitSurface(canvas_.sdl(), nullptr, target_, nullptr) != 0)
                throw SystemError(sdl_error("cannot show the picture: "));
        }
        canvas_ = Image::wrap(target_);
        in_place_ = true;
        shown_ = {0, 0, width_, height_};
    } else {
        if (canvas_.empty()) canvas_ = Image::blank(width_, height_, false);
        shown_ = place(width_, height_, target_->w, target_->h);
        // Whatever the picture does not cover stays black.
        SDL_FillRect(target_, nullptr, SDL_MapRGB(target_->format, 0, 0, 0));
    }
    // The pointer is read in the canvas's own pixels wherever it is shown.
    map_pointer(shown_, target_->w, target_->h);
}

void Window::map_pointer(const Rectangle& shown, int from_w, int from_h) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    if (ww <= 0 || wh <= 0 || from_w <= 0 || from_h <= 0 || (ww == from_w && wh == from_h)) {
        pointer_shown_ = shown;
    } else {
        auto scale = [](int v, int to, int from) {
            return static_cast<int>(static_cast<long long>(v) * to / from);
        };
        pointer_shown_ = {scale(shown.left, ww, from_w), scale(shown.top, wh, from_h),
                          std::max(1, scale(shown.width, ww, from_w)), std::max(1, scale(shown.height, wh, from_h))};
    }
    set_pointer_mapping(pointer_shown_, width_, height_);
}

bool Window::start_renderer() {
    if (renderer_) return true;
    // Making a renderer may make the window anew (for OpenGL), which frees
    // its surface: the picture leaves it first.
    leave_in_place();
    target_ = nullptr;
    if (canvas_.empty()) canvas_ = Image::blank(width_, height_, false);
    // Where the window surface already goes through SDL's renderer (Wayland,
    // a 10-bit X display), that renderer serves: a window has only one.
    SDL_Renderer* renderer = SDL_GetRenderer(window_.get());
    owns_renderer_ = renderer == nullptr;
    if (!renderer) renderer = SDL_CreateRenderer(window_.get(), -1, 0);
    if (!renderer) {
        renderer_failed_ = true;
        return false;
    }
    texture_ = SDL_CreateTexture(renderer, canvas_.sdl()->format->format, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) {
        if (owns_renderer_) SDL_DestroyRenderer(renderer);
        renderer_failed_ = true;
        return false;
    }
    renderer_ = renderer;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    apply_filter();
    return true;
}

void Window::stop_renderer() {
    if (!renderer_) return;
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (owns_renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void Window::apply_filter() {
    if (texture_)
        SDL_SetTextureScaleMode(texture_, filter_ == Filter::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool Window::present_through_renderer() {
    const SDL_Surface* c = canvas_.sdl();
    if (SDL_UpdateTexture(texture_, nullptr, c->pixels, c->pitch) != 0) return false;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
    // Only the frame around the picture is painted black: the picture covers
    // the rest (all of a 16:9 screen at the largest size that fits).
    const SDL_Rect bars[4] = {
        {0, 0, ow, shown_.top},
        {0, shown_.bottom(), ow, oh - shown_.bottom()},
        {0, shown_.top, shown_.left, shown_.height},
        {shown_.right(), shown_.top, ow - shown_.right(), shown_.height},
    };
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    const SDL_Rect dest = to_sdl(shown_);
    if (SDL_RenderCopy(renderer_, texture_, nullptr, &dest) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

void Window::copy_to_window() {
    if (in_place_) return;
    SDL_Rect dest = to_sdl(shown_);
    SDL_SetSurfaceBlendMode(canvas_.sdl(), SDL_BLENDMODE_NONE);
    const int failed = (shown_.width == width_ && shown_.height == height_)
                           ? SDL_BlitSurface(canvas_.sdl(), nullptr, target_, &dest)
                           : SDL_BlitScaled(canvas_.sdl(), nullptr, target_, &dest);
    if (failed) throw SystemError(sdl_error("cannot show the picture: "));
}

void Window::put_back() {
    // Once the window manager has settled the window (back at the game's
    // size, standing still for a few frames) it is moved where it was, once.
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_.get(), &x, &y);
    SDL_GetWindowSize(window_.get(), &w, &h);
    const bool still = x == last_x_ && y == last_y_;
    last_x_ = x;
    last_y_ = y;
    if (w != width_ || h != height_ || !still || ++still_frames_ < kSettleFrames) return;
    if (x != windowed_x_ || y != windowed_y_) SDL_SetWindowPosition(window_.get(), windowed_x_, windowed_y_);
    frames_to_put_back_ = 0;
}

void Window::present() {
    if (frames_to_put_back_ > 0) {
        --frames_to_put_back_;
        put_back();
    }

    // A desktop that resized the window has left the path behind: SDL's
    // surface, or the renderer's placing of the picture.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
    if (w != arranged_width_ || h != arranged_height_) arrange();
    if (renderer_) {
        if (present_through_renderer()) return;
        // A renderer that fails once is given up for the window surface,
        // which shows the picture at its own size.
        renderer_failed_ = true;
        arrange();
    }
    copy_to_window();
    if (SDL_UpdateWindowSurface(window_.get()) == 0) return;
    // The size may have changed under us since the check: follow it once
    // more, and only then give up, loudly.
    attach_surface();
    copy_to_window();
    if (SDL_UpdateWindowSurface(window_.get()) != 0) {
        // The display itself may be gone: that is the reason to give.
        check_display();
        throw SystemError(sdl_error("cannot show the picture: "));
    }
}

bool Window::set_fullscreen(bool on) {
    if (on == fullscreen_) return true;
    if (on) SDL_GetWindowPosition(window_.get(), &windowed_x_, &windowed_y_);
    // The window's surface goes as its size changes.
    leave_in_place();
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        arrange();
        return false;
    }
    fullscreen_ = on;
    frames_to_put_back_ = 0;
    if (!on) {
        // The plain window of the game's size, where it was (put back there
        // once the window manager has settled it).
        SDL_SetWindowSize(window_.get(), width_, height_);
        frames_to_put_back_ = kPutBackFrames;
        still_frames_ = 0;
        last_x_ = last_y_ = -1;
    }
    arrange();
    return true;
}

void Window::set_scaling(ScaleMode mode, Filter filter) {
    const bool moved = mode != mode_;
    mode_ = mode;
    filter_ = filter;
    apply_filter();
    if (moved) arrange();
}

void Window::set_icon(const Image& icon) { SDL_SetWindowIcon(window_.get(), icon.sdl()); }

std::string Window::caption() const { return SDL_GetWindowTitle(window_.get()); }

std::string Window::display_path() const {
    std::string path = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
    if (renderer_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return path + " through SDL's renderer (" + (info.name ? info.name : "?") + "), scaled to " +
               std::to_string(shown_.width) + "x" + std::to_string(shown_.height) + " of " + std::to_string(ow) +
               "x" + std::to_string(oh) + (filter_ == Filter::Smooth ? ", smooth" : ", crisp");
    }
    // SDL keeps its texture-backed surface (shown through its 2D renderer)
    // under this name among the window's data.
    if (SDL_GetWindowData(window_.get(), "_SDL_WindowTextureData")) path += " through SDL's renderer";
    if (in_place_) return path + ", drawn in place";
    return path + ", copied to " + SDL_GetPixelFormatName(target_->format->format) + " " +
           std::to_string(target_->w) + "x" + std::to_string(target_->h);
}

}  // namespace platform
