#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/input.h"
#include "platform/system.h"

namespace platform {

namespace {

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
    const double scale = std::min(static_cast<double>(target_w) / width, static_cast<double>(target_h) / height);
    const int w = std::max(1, static_cast<int>(width * scale));
    const int h = std::max(1, static_cast<int>(height * scale));
    return {(target_w - w) / 2, (target_h - h) / 2, w, h};
}

}  // namespace

void Window::Deleter::operator()(SDL_Window* w) const {
    watch_display(nullptr);
    SDL_DestroyWindow(w);
}

Window::Window(const std::string& caption, int width, int height) : width_(width), height_(height) {
    window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN));
    if (!window_) throw SystemError(sdl_error("cannot open the window: "));
    SDL_SetWindowTitle(window_.get(), caption.c_str());
    watch_display(window_.get());
    attach();
}

void Window::attach() {
    if (in_place_) {
        // The canvas is the window's old surface, which SDL frees as it makes
        // the new one: the picture moves into a canvas of the game's own
        // first, since nothing on the screen may be lost between frames.
        canvas_ = canvas_.copy();
        in_place_ = false;
    }
    target_ = SDL_GetWindowSurface(window_.get());
    if (!target_) throw SystemError(sdl_error("cannot draw on the window: "));
    if (canvas_.empty() && target_->w == width_ && target_->h == height_ && canvas_format(target_->format)) {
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
    set_pointer_mapping(shown_, width_, height_);
}

void Window::copy_to_window() {
    if (in_place_) return;
    SDL_Rect dest{shown_.left, shown_.top, shown_.width, shown_.height};
    SDL_SetSurfaceBlendMode(canvas_.sdl(), SDL_BLENDMODE_NONE);
    const int failed = (shown_.width == width_ && shown_.height == height_)
                           ? SDL_BlitSurface(canvas_.sdl(), nullptr, target_, &dest)
                           : SDL_BlitScaled(canvas_.sdl(), nullptr, target_, &dest);
    if (failed) throw SystemError(sdl_error("cannot show the picture: "));
}

void Window::present() {
    // A desktop that resized the window has left SDL's surface behind.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
    if (w != target_->w || h != target_->h) attach();
    copy_to_window();
    if (SDL_UpdateWindowSurface(window_.get()) == 0) return;
    // The size may have changed under us since the check: follow it once
    // more, and only then give up, loudly.
    attach();
    copy_to_window();
    if (SDL_UpdateWindowSurface(window_.get()) != 0) {
        // The display itself may be gone: that is the reason to give.
        check_display();
        throw SystemError(sdl_error("cannot show the picture: "));
    }
}

void Window::set_icon(const Image& icon) { SDL_SetWindowIcon(window_.get(), icon.sdl()); }

std::string Window::caption() const { return SDL_GetWindowTitle(window_.get()); }

std::string Window::display_path() const {
    std::string path = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none";
    // SDL keeps its texture-backed surface (shown through its 2D renderer)
    // under this name among the window's data.
    if (SDL_GetWindowData(window_.get(), "_SDL_WindowTextureData")) path += " through SDL's renderer";
    if (in_place_) return path + ", drawn in place";
    return path + ", copied to " + SDL_GetPixelFormatName(target_->format->format) + " " +
           std::to_string(target_->w) + "x" + std::to_string(target_->h);
}

}  // namespace platform
