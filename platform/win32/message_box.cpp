/*
 * Records each box, then answers it by the first way that works: a fixed answer when headless, the
 * X11 box, SDL's box, and at last the same fixed answer with a line on stderr. The fixed answer is
 * No for a yes/no box and OK otherwise. The record is shared by all threads under a lock.
 */
#include "win32/message_box.h"
#include "win32/message_box_x11.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace win32 {

namespace {
std::mutex gLogLock;
std::vector<MessageBoxRecord> gLog;
} // namespace

bool HeadlessRequested() {
    const char* h = getenv("KESTRANE_HEADLESS");
    return h && *h && strcmp(h, "0") != 0;
}

bool IsHeadless() {
    if (HeadlessRequested()) return true;
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

std::vector<MessageBoxRecord> MessageBoxLog() {
    std::lock_guard<std::mutex> lock(gLogLock);
    // The copy is made under the lock, so the caller can read it while other threads add boxes.
    return gLog;
}

void MessageBoxLogClear() {
    std::lock_guard<std::mutex> lock(gLogLock);
    gLog.clear();
}

} // namespace win32

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    {
        // The lock covers only the append, not the wait for the user.
        std::lock_guard<std::mutex> lock(win32::gLogLock);
        win32::gLog.push_back({c, t, type});
    }
    // The low four bits select the button set; the other flags are masked off.
    const bool yesNo = (type & 0xF) == MB_YESNO;
    if (win32::IsHeadless()) {
        fprintf(stderr, "[Message Box] %s: %s\n", c, t);
        return yesNo ? IDNO : IDOK;
    }

    // Our own X11 box first: SDL's cannot be ended by a termination request.
    int answer = 0;
    if (win32::X11MessageBox(c, t, yesNo, (type & MB_DEFBUTTON2) != 0, &answer)) return answer;

    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (yesNo) {
        const bool noDefault = (type & MB_DEFBUTTON2) != 0;
        // Escape stays on No in both cases; MB_DEFBUTTON2 moves only Return from Yes to No.
        buttons[0] = {noDefault ? 0u : (Uint32)SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {noDefault ? (Uint32)(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)
                                : (Uint32)SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      IDNO, "No"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        count = 1;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    (void)owner; // boxes stay unowned: the owner may be a window of another library
    box.window = nullptr;
    box.title = c;
    box.message = t;
    box.numbuttons = count;
    box.buttons = buttons;
    int pressed = 0;
    // SDL reports -1 when the box closes without a button, which ends here like a failure.
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed <= 0) {
        fprintf(stderr, "[Message Box] %s: %s\n", c, t);
        return yesNo ? IDNO : IDOK;
    }
    return pressed;
}
