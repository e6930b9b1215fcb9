#include "platform/system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/errors.h"
#include "platform/label.h"

namespace platform {

namespace {
bool g_up = false;

void open_audio() {
    // Every sound of the game is mono, so the mix is too: half the memory
    // and half the work of a stereo mix, with nothing lost.
    auto open = [] {
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
               Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 1, 1024) == 0;
    };
    if (!open()) {
        // No usable sound device: carry on with the silent driver so the
        // sounds still load and the game still plays.
        std::fprintf(stderr, "fizzmoor: no sound (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!open()) throw SystemError(std::string("cannot open audio: ") + Mix_GetError());
    }
    // Enough channels for a busy arena: two themes, a voice and many pops.
    Mix_AllocateChannels(16);
}

// Names the window after the desktop entry (FIZZMOOR_APP_ID), so that docks
// and task bars match the running game to its menu entry and icon: SDL reads
// the X11 class and the Wayland app id from these variables when its video
// starts. A class the player has set already stays.
void name_window_class() {
    setenv("SDL_VIDEO_X11_WMCLASS", FIZZMOOR_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", FIZZMOOR_APP_ID, 0);
}

// With no display SDL 2 falls back to its off-screen driver, where the game
// would play unseen and never end. Only a player who asks for that driver
// (SDL_VIDEODRIVER) gets it; anyone else is told there is no display.
void require_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strstr(asked, "offscreen"))) {
        SDL_Quit();
        throw SystemError("cannot open the window: no X11 or Wayland display");
    }
}
}  // namespace

void init_multimedia() {
    if (g_up) return;
    name_window_class();
    // A WAV file that is cut short is an error, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    // The window's surface goes straight to the display: left to itself SDL
    // may hand every frame to a (software) 3D renderer, which costs far more
    // processor time than the whole frame took to draw.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw SystemError(std::string("cannot start SDL: ") + SDL_GetError());
    require_display();
    open_audio();
    if (TTF_Init() != 0) throw SystemError(std::string("cannot start fonts: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    g_up = true;
}

void shutdown_multimedia() {
    if (!g_up) return;
    close_fonts();
    TTF_Quit();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
    g_up = false;
}

Window::Window(const std::string& caption, int width, int height) {
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) throw SystemError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowTitle(window_, caption.c_str());
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) throw SystemError(std::string("cannot draw on the window: ") + SDL_GetError());
    if (s->format->BytesPerPixel != 4 || s->format->Rmask != 0x00FF0000u || s->format->Gmask != 0x0000FF00u ||
        s->format->Bmask != 0x000000FFu)
        throw SystemError(std::string("unsupported window pixel format ") + SDL_GetPixelFormatName(s->format->format));
    surface_ = Image::wrap(s);
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
}

void Window::present() { SDL_UpdateWindowSurface(window_); }

void Window::set_icon(const Image& icon) { SDL_SetWindowIcon(window_, icon.sdl()); }

std::string Window::caption() const { return SDL_GetWindowTitle(window_); }

bool drain_events() {
    bool close = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) close = true;
    return close;
}

void request_close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

FrameClock::FrameClock()
    : frequency_(SDL_GetPerformanceFrequency()), last_tick_(SDL_GetPerformanceCounter()), deadline_(last_tick_) {}

int FrameClock::tick(int fps_limit) {
    if (fps_limit > 0) {
        const std::uint64_t period = frequency_ / static_cast<std::uint64_t>(fps_limit);
        deadline_ += period;
        std::uint64_t now = SDL_GetPerformanceCounter();
        if (now < deadline_) {
            const double wait = static_cast<double>(deadline_ - now) / static_cast<double>(frequency_);
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        } else if (now - deadline_ > period) {
            // Fell more than a frame behind (a stall): start afresh from now
            // rather than rushing several frames to catch up.
            deadline_ = now;
        }
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const int ms = static_cast<int>((now - last_tick_) * 1000 / frequency_);
    last_tick_ = now;
    return ms;
}

WorkerThreads::WorkerThreads(unsigned count, std::function<void()> body) : body_(std::move(body)) {
    for (unsigned i = 0; i < count; ++i) {
        SDL_Thread* t = SDL_CreateThread(
            [](void* self) {
                static_cast<WorkerThreads*>(self)->body_();
                return 0;
            },
            "fizzmoor-worker", this);
        if (!t) {
            join();
            throw SystemError(std::string("cannot start a thread: ") + SDL_GetError());
        }
        threads_.push_back(t);
    }
}

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::join() {
    for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
    threads_.clear();
}

}  // namespace platform
