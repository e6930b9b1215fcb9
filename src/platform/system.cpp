#include "platform/system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/errors.h"
#include "platform/input.h"
#include "platform/label.h"
#include "platform/pads.h"

namespace platform {

namespace {
bool g_up = false;
// The note about missing sound, held back until start-up has gone well, so
// that a failed start still prints exactly one line.
std::string g_note;

bool absolute_path(const char* p) { return p && p[0] == '/'; }

// Which displays SDL may try when the environment names none. Only real
// displays: SDL's off-screen and dummy drivers would let the game play to
// nobody, so they serve only when asked for by name (the tests do). Wayland
// is skipped where it cannot possibly answer (no runtime folder), which also
// keeps its library from printing a complaint of its own.
std::string real_displays() {
    const bool wayland_possible =
        absolute_path(SDL_getenv("WAYLAND_DISPLAY")) || absolute_path(SDL_getenv("XDG_RUNTIME_DIR"));
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !wayland_possible) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

// ---- A display that goes away while the game plays.

// Xlib calls this when the connection to the X server breaks (the server
// was shut down or killed), and would end the program itself if it
// returned, after a line of its own; the game says so in its own words and
// ends at once, since nothing more can be drawn or read.
using XDisplay = struct _XDisplay;
char* (*g_x_display_name)(XDisplay*) = nullptr;

int on_lost_x_server(XDisplay* display) {
    const char* name = g_x_display_name && display ? g_x_display_name(display) : nullptr;
    char line[512];
    const int n = std::snprintf(line, sizeof line, "fizzmoor: lost the display: the X server%s%s closed the connection\n",
                                name && *name ? " at " : "", name ? name : "");
    if (n > 0) {
        std::size_t left = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1);
        for (const char* p = line; left > 0;) {
            const ssize_t written = ::write(2, p, left);
            if (written <= 0) break;
            p += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    ::_exit(1);
}

// SDL draws on X through the system's libX11, already loaded: its handler
// for a broken connection is set there.
void watch_x_server() {
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) {
        SDL_ClearError();
        return;
    }
    using Handler = int (*)(XDisplay*);
    using SetHandler = Handler (*)(Handler);
    g_x_display_name = reinterpret_cast<char* (*)(XDisplay*)>(SDL_LoadFunction(x11, "XDisplayString"));
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(x11, "XSetIOErrorHandler"))) set(on_lost_x_server);
    SDL_ClearError();
}

// On Wayland SDL takes a broken connection to the compositor for a close
// request; libwayland keeps the reason, which tells the two apart.
struct WaylandDisplay;
WaylandDisplay* g_wayland_display = nullptr;
int (*g_wayland_error)(WaylandDisplay*) = nullptr;

void start_video() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    const bool chosen_by_user = named && *named;
    if (!chosen_by_user) SDL_SetHint(SDL_HINT_VIDEODRIVER, real_displays().c_str());
#ifdef __EMSCRIPTEN__
    // In a web page the game takes the keys only while its canvas has the
    // focus, so the rest of the page keeps its keyboard.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::string reason = SDL_GetError();
        if (!chosen_by_user)
            reason = "no display found (DISPLAY or WAYLAND_DISPLAY must name a running one): " + reason;
        throw SystemError("cannot open the window: " + reason);
    }
#ifdef __EMSCRIPTEN__
    // The game types no text. Without text input every key the canvas takes
    // is kept from the browser: Space does not scroll the page, and no
    // letter starts a browser shortcut.
    SDL_StopTextInput();
#endif
    // On X the window's own surface goes straight to the display: left to
    // itself SDL hands every frame to a (software) 3D renderer, which costs
    // far more processor time than the whole frame took to draw. Only an X
    // display of a depth SDL cannot draw in directly (10-bit colour) takes
    // that road. Other displays (Wayland) have no direct surface at all.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        watch_x_server();
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.format != SDL_PIXELFORMAT_UNKNOWN)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

// A value from outside, fit to quote in a one-line note: printable ASCII
// only, and not too long.
std::string quoted(const char* value) {
    constexpr std::size_t kLongest = 24;
    std::string shown;
    for (const char* p = value; *p && shown.size() < kLongest; ++p)
        shown += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return "\"" + shown + (std::strlen(value) > kLongest ? "...\"" : "\"");
}

// The mixer asks for 44.1 kHz, the rate of the game's sounds; a device that
// prefers another rate gets its own (the sounds are converted once, as they
// load). SDL_AUDIO_FREQUENCY, SDL's own setting, names the rate instead, but
// only a rate that sound cards play: at a rate of a few hertz SDL's silent
// driver sleeps seconds for every buffer (and the game could not close in
// time), and at millions every sound would be converted to gigabytes. Any
// other value is ignored, with a note saying so.
constexpr long kMinMixerRate = 8000;
constexpr long kMaxMixerRate = 192000;

int mixer_rate() {
    const char* named = SDL_getenv("SDL_AUDIO_FREQUENCY");
    if (!named || !*named) return MIX_DEFAULT_FREQUENCY;
    // Digits only, and few enough that the number cannot overflow.
    const std::size_t length = std::strlen(named);
    bool digits = length <= 6;
    for (std::size_t i = 0; digits && i < length; ++i) digits = named[i] >= '0' && named[i] <= '9';
    const long rate = digits ? std::strtol(named, nullptr, 10) : 0;
    if (rate >= kMinMixerRate && rate <= kMaxMixerRate) return static_cast<int>(rate);
    g_note += "fizzmoor: SDL_AUDIO_FREQUENCY=" + quoted(named) + " is ignored (the game takes " +
              std::to_string(kMinMixerRate) + " to " + std::to_string(kMaxMixerRate) + " Hz); playing at " +
              std::to_string(MIX_DEFAULT_FREQUENCY) + " Hz\n";
    return MIX_DEFAULT_FREQUENCY;
}

// ALSA's library prints its own complaints straight to the terminal (eight
// lines when there is no sound card) as SDL tries it. The game says what
// failed in its one note, so ALSA is asked to keep quiet: its library is
// loaded here first, given a silent error handler, and kept loaded, so SDL's
// own loading of it later finds the same, quiet library.
void say_nothing(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    static void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) {
        SDL_ClearError();
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
        set(say_nothing);
    SDL_ClearError();
}

// libpulse prints its own complaints (no home folder to keep its settings
// in, too few file descriptors for its sockets) on the error stream as SDL
// tries it. It has no setting to keep quiet, but it can be told to send
// them to the system log instead, which it reads from the environment
// when it first logs; the player's own choice of where they go stays.
void quiet_pulse() {
    for (const char* chosen : {"PULSE_LOG", "PULSE_LOG_SYSLOG", "PULSE_LOG_JOURNAL"})
        if (SDL_getenv(chosen)) return;
    setenv("PULSE_LOG_SYSLOG", "1", 0);
}

void open_audio() {
    quiet_alsa();
    quiet_pulse();
    // Every sound of the game is mono, so the mix is too: half the memory
    // and half the work of a stereo mix, with nothing lost.
    const int rate = mixer_rate();
    auto open = [rate] {
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 1, 1024) == 0;
    };
    if (!open()) {
        // No usable sound device: carry on with the silent driver so the
        // sounds still load and the game still plays. The silent driver wins
        // over whatever the environment named.
        g_note = std::string("fizzmoor: no sound (") + SDL_GetError() + "); playing silently\n";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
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

}  // namespace

void init_multimedia() {
    if (g_up) return;
    // SDL learns the processor's features on first asking, without a lock:
    // asked first from two threads at once (pictures decode on workers while
    // sounds convert here), one may see no SSE2 and find no converter for a
    // sound. Asked here, before any thread starts, the answer is settled.
    SDL_HasSSE2();
    name_window_class();
    // SDL's WAV loader reads files exactly as the game's own check does
    // (platform/wave_header): a file cut short is an error, not a shorter
    // sound; every chunk up to the RIFF header's length (to the end of the
    // file where it gives none) must be whole; a "fact" chunk does not
    // shorten the sound. Set over anything the environment says, since the
    // check cannot follow the environment.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "verystrict", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignorezero", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_WAVE_FACT_CHUNK, "ignore", SDL_HINT_OVERRIDE);
    start_video();
    // Without pads the game is still whole: the keyboard plays it.
    if (!start_pads()) g_note += std::string("fizzmoor: no gamepads (") + SDL_GetError() + ")\n";
    open_audio();
    if (TTF_Init() != 0) throw SystemError(std::string("cannot start fonts: ") + TTF_GetError());
    g_up = true;
}

std::string take_start_up_note() { return std::exchange(g_note, {}); }

void shutdown_multimedia() {
    if (!g_up) return;
    close_fonts();
    stop_pads();
    TTF_Quit();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    g_up = false;
}

bool drain_events() {
    begin_frame_signals();
    bool close = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                check_display();
                close = true;
                break;
            case SDL_KEYDOWN:
                // F11 and Alt+Enter belong to the window: they switch it to
                // and from fullscreen, and the game never sees them.
                if (note_key_down(e.key.keysym.scancode, e.key.repeat != 0, (e.key.keysym.mod & KMOD_ALT) != 0))
                    if (Window* window = Window::open_window()) window->toggle_fullscreen();
                break;
            case SDL_KEYUP:
                note_key_up(e.key.keysym.scancode);
                break;
            case SDL_TEXTINPUT:
                note_text(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    note_window_left();
                break;
            default:
                handle_pad_event(e);
        }
    }
    return close;
}

void watch_display(SDL_Window* window) {
    g_wayland_display = nullptr;
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        SDL_ClearError();
        return;
    }
    static void* wayland = SDL_LoadObject("libwayland-client.so.0");
    if (wayland)
        g_wayland_error = reinterpret_cast<int (*)(WaylandDisplay*)>(SDL_LoadFunction(wayland, "wl_display_get_error"));
    SDL_ClearError();
    if (g_wayland_error) g_wayland_display = reinterpret_cast<WaylandDisplay*>(info.info.wl.display);
#else
    // An SDL without Wayland (the browser's) has no compositor to lose.
    (void)window;
#endif
}

void check_display() {
    if (!g_wayland_display) return;
    const int error = g_wayland_error(g_wayland_display);
    if (error == 0) return;
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    throw SystemError(std::string("lost the display: the Wayland compositor") + (name && *name ? " at " : "") +
                      (name ? name : "") + " closed the connection (" + std::strerror(error) + ")");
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
    return take_elapsed_ms();
}

int FrameClock::tick_if_due(int fps_limit) {
    if (fps_limit > 0 &&
        !frame_due(SDL_GetPerformanceCounter(), deadline_, frequency_ / static_cast<std::uint64_t>(fps_limit)))
        return -1;
    return take_elapsed_ms();
}

int FrameClock::take_elapsed_ms() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const int ms = static_cast<int>((now - last_tick_) * 1000 / frequency_);
    last_tick_ = now;
    return ms;
}

void FrameClock::wait(double seconds) {
    deadline_ = last_tick_ + static_cast<std::uint64_t>(seconds * static_cast<double>(frequency_));
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < deadline_) {
        const double wait = static_cast<double>(deadline_ - now) / static_cast<double>(frequency_);
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    // A late frame (a stall) starts the next one afresh rather than rushing.
    last_tick_ = std::max(deadline_, SDL_GetPerformanceCounter() > deadline_ + frequency_ / 10
                                         ? SDL_GetPerformanceCounter()
                                         : deadline_);
}

bool frame_due(std::uint64_t now, std::uint64_t& last_deadline, std::uint64_t period) {
    const std::uint64_t next = last_deadline + period;
    if (now + period / 4 < next) return false;
    last_deadline = now > next + period ? now : next;
    return true;
}

WorkerThreads::WorkerThreads(unsigned count, std::function<void()> body) : body_(std::move(body)) {
#ifdef __EMSCRIPTEN__
    for (unsigned i = 0; i < count; ++i) body_();
#else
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
#endif
}

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::join() {
    for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
    threads_.clear();
}

}  // namespace platform
