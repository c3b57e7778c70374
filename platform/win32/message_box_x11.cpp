// The modal message box on X11, drawn with Xlib on a connection of its own. Its wait watches SDL's
// queue as well as its own window, so that a termination request (SDL turns SIGTERM and SIGINT into
// a quit) or a close of the engine window ends the box as a close of the box does; the quit stays
// queued for the engine's message loop, which then ends the program.
#include "win32/message_box_x11.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

namespace win32 {
namespace {

constexpr int kPad = 12, kButtonWidth = 80, kButtonHeight = 24, kButtonGap = 8, kMinWidth = 240;
// The wait sleeps on the X connection only, so SDL's queue is looked at again after at most about
// this long.
constexpr int kWaitMilliseconds = 50;

// One push button: id is the answer it gives, x and y its top left corner, filled in once the size
// of the box is known.
struct Button {
    int id;
    const char* label;
    int x, y;
};

// Splits at '\n' and drops '\r'. The result has at least one line, and a final newline adds an
// empty one: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            lines.emplace_back();
        else if (*c != '\r')
            lines.back() += *c;
    }
    return lines;
}

// A quit or a close of any window waiting in SDL's queue. SDL's queue is pumped only on the thread
// that runs the video, or anywhere when there is no video.
bool EndRequested() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || OnVideoThread()) SDL_PumpEvents();
    // Both this test and SDL_PEEKEVENT below leave the events in the queue for the engine's own
    // loop.
    if (SDL_HasEvent(SDL_QUIT)) return true;
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

} // namespace

// Lays out the box, opens its window and runs a private event loop until there is an answer. False
// means that no display or font was found; nothing was shown then, answer is untouched and
// MessageBoxA goes on to SDL's box.
bool X11MessageBox(const char* caption, const char* text, bool yesNo, bool noDefault, int* answer) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XFontStruct* font = XLoadQueryFont(d, "fixed");
    if (!font) {
        XCloseDisplay(d);
        return false;
    }
    const std::vector<std::string> lines = Lines(text);
    const int lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& l : lines)
        textWidth = std::max(textWidth, XTextWidth(font, l.c_str(), int(l.size())));
    std::vector<Button> buttons;
    if (yesNo)
        buttons = {{IDYES, "Yes", 0, 0}, {IDNO, "No", 0, 0}};
    else
        buttons = {{IDOK, "OK", 0, 0}};
    // Two buttons take 2 * 80 + 8 = 168 pixels, one takes 80.
    const int buttonsWidth = int(buttons.size()) * kButtonWidth + int(buttons.size() - 1) * kButtonGap;
    // Text 300 pixels wide gives a box of 324; text of 100 gives 124, so the minimum of 240
    // applies.
    const int width = std::max({kMinWidth, textWidth + 2 * kPad, buttonsWidth + 2 * kPad});
    const int height = kPad + int(lines.size()) * lineHeight + kPad + kButtonHeight + kPad;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The row is aligned to the right: in a yes/no box 240 wide, Yes starts at 60 and No at
        // 148, which ends at 228 and leaves the padding of 12.
        buttons[i].x = width - kPad - buttonsWidth + int(i) * (kButtonWidth + kButtonGap);
        buttons[i].y = height - kPad - kButtonHeight;
    }
    // Return presses the default button; Escape and a close give the escape answer.
    const int returnAnswer = yesNo ? (noDefault ? IDNO : IDYES) : IDOK;
    const int closeAnswer = yesNo ? IDNO : IDOK;

    const int screen = DefaultScreen(d);
    const unsigned long black = BlackPixel(d, screen), white = WhitePixel(d, screen);
    const int x = std::max(0, (DisplayWidth(d, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(d, screen) - height) / 2);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, unsigned(width), unsigned(height), 1, black,
                                   white);
    XStoreName(d, w, caption);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // XStoreName sets the older title property; window managers that know _NET_WM_NAME take the
    // UTF-8 title from here.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), int(std::char_traits<char>::length(caption)));
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib reads format 32 data as an array of long, which is the size of an Atom, so the variable
    // can be passed directly.
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With this protocol the window manager sends a message on close instead of cutting the
    // connection.
    XSetWMProtocols(d, w, &deleteWindow, 1);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize | PPosition;
    // Equal minimum and maximum ask for a fixed size, since the layout is computed only once.
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetFont(d, gc, font->fid);
    XMapRaised(d, w);
    XFlush(d);

    // Repaints everything from the layout above; it runs on Expose, so nothing is drawn before the
    // window is visible.
    auto draw = [&] {
        XSetForeground(d, gc, white);
        XFillRectangle(d, w, gc, 0, 0, unsigned(width), unsigned(height));
        XSetForeground(d, gc, black);
        // XDrawString places text by its baseline, hence the ascent added to the top of each line.
        for (size_t i = 0; i < lines.size(); ++i)
            XDrawString(d, w, gc, kPad, kPad + int(i) * lineHeight + font->ascent, lines[i].c_str(),
                        int(lines[i].size()));
        for (const Button& b : buttons) {
            XDrawRectangle(d, w, gc, b.x, b.y, kButtonWidth - 1, kButtonHeight - 1);
            // A second frame one pixel inside marks the button that Return presses.
            if (b.id == returnAnswer) XDrawRectangle(d, w, gc, b.x + 1, b.y + 1, kButtonWidth - 3, kButtonHeight - 3);
            const int labelWidth = XTextWidth(font, b.label, int(std::char_traits<char>::length(b.label)));
            XDrawString(d, w, gc, b.x + (kButtonWidth - labelWidth) / 2,
                        b.y + (kButtonHeight + font->ascent - font->descent) / 2, b.label,
                        int(std::char_traits<char>::length(b.label)));
        }
        XFlush(d);
    };
    // The id of the button under a point, or 0 for none. The right and lower edges are exclusive:
    // a button at x 60 covers 60 to 139.
    auto hit = [&](int px, int py) {
        for (const Button& b : buttons)
            if (px >= b.x && px < b.x + kButtonWidth && py >= b.y && py < b.y + kButtonHeight) return b.id;
        return 0;
    };

    int result = 0, pressed = 0;
    // A result of 0 means undecided, which works because the button ids are not 0.
    while (!result) {
        // Xlib may already have read events into its own queue, where poll cannot see them, so
        // that queue is emptied before each sleep.
        while (!result && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            switch (e.type) {
            case Expose:
                // Expose events come in a series; count is 0 on the last, so one repaint serves
                // them all.
                if (e.xexpose.count == 0) draw();
                break;
            case ButtonPress:
                if (e.xbutton.button == Button1) pressed = hit(e.xbutton.x, e.xbutton.y);
                break;
            case ButtonRelease:
                // A click counts only when press and release hit the same button; dragging off it
                // before letting go cancels.
                if (e.xbutton.button == Button1 && pressed && hit(e.xbutton.x, e.xbutton.y) == pressed)
                    result = pressed;
                pressed = 0;
                break;
            case KeyPress: {
                // Index 0 takes the key without its modifiers, so Shift does not change the
                // outcome.
                const KeySym key = XLookupKeysym(&e.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter) result = returnAnswer;
                if (key == XK_Escape) result = closeAnswer;
                break;
            }
            case ClientMessage:
                // The first data word names the protocol; other client messages are ignored.
                if (Atom(e.xclient.data.l[0]) == deleteWindow) result = closeAnswer;
                break;
            default:
                break;
            }
        }
        if (result) break;
        // Looked at only after the box's own events, so a button already clicked wins over a quit.
        if (EndRequested()) {
            result = closeAnswer;
            break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // The result is not needed: input, a timeout and a signal all lead back to the same two
        // checks.
        poll(&p, 1, kWaitMilliseconds);
    }
    // Reached with an answer from either exit of the loop; the connection closes last because the
    // other calls use it.
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    XFreeFont(d, font);
    XCloseDisplay(d);
    *answer = result;
    return true;
}

} // namespace win32
