// Presses a window's close button from outside, as a player would: finds the
// top-level window with the given caption and sends it the window manager's
// close request (WM_DELETE_WINDOW).
//   close_window CAPTION [seconds to wait for it] [seconds to leave it open]
// Exits 0 once sent, 1 when no such window appeared in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A window may come and go while we look (SDL makes and drops helper
// windows as it starts): an X error is noted and the search tried again.
bool g_x_error = false;
int note_error(Display*, XErrorEvent*) {
    g_x_error = true;
    return 0;
}

Window find(Display* d, Window w, const std::string& caption) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = caption == name;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) found = find(d, children[i], caption);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: close_window CAPTION [seconds]\n");
        return 2;
    }
    const std::string caption = argv[1];
    const double wait = argc > 2 ? std::atof(argv[2]) : 10.0;
    const double open_for = argc > 3 ? std::atof(argv[3]) : 0.0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "close_window: no display\n");
        return 1;
    }
    XSetErrorHandler(note_error);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    bool waited = false;
    for (;;) {
        g_x_error = false;
        const Window w = find(d, DefaultRootWindow(d), caption);
        XSync(d, False);
        if (w && !g_x_error) {
            if (!waited) {
                std::this_thread::sleep_for(std::chrono::duration<double>(open_for));
                waited = true;
                continue;  // look again: the window may have been remade
            }
            XEvent e;
            std::memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, w, False, NoEventMask, &e);
            XSync(d, False);
            if (!g_x_error) break;
        }
        if (std::chrono::steady_clock::now() > until) {
            std::fprintf(stderr, "close_window: no window called %s\n", caption.c_str());
            XCloseDisplay(d);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
    std::printf("close_window: sent to %s\n", caption.c_str());
    return 0;
}
