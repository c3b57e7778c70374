// Stand-in for the key and mouse tables: the table and the window procedure's handlers. Replaced in
// place by the input module's work.
#include "input/services.h"

std::vector<KeyRecord> gKeyTable;
MouseButtonRecord gMouseButtonTable[3];

namespace {
constexpr float kRepeatTimerStart = 500.0f;

void KeyRelease(KeyRecord& k) {
    k.down = 0;
    k.clicked = 0;
    k.repeatCount = 0;
    k.timerRunning = 0;
    k.previousTimer = k.timer = k.interpolatedTimer = kRepeatTimerStart;
}
} // namespace

void KeyTableCreate() {
    gKeyTable.clear();
    // Every virtual-key code a keyboard can send (the mouse buttons have their own table).
    for (int code = 0x08; code <= 0xFE; ++code) {
        KeyRecord k;
        k.code = code;
        gKeyTable.push_back(k);
    }
    gMouseButtonTable[0] = {1, 0, 0};
    gMouseButtonTable[1] = {2, 0, 0};
    gMouseButtonTable[2] = {4, 0, 0};
}

void KeyTableFree() {
    gKeyTable.clear();
    gKeyTable.shrink_to_fit();
    for (MouseButtonRecord& b : gMouseButtonTable)
        b = MouseButtonRecord{};
}

KeyRecord* KeyFind(int virtualKey) {
    for (KeyRecord& k : gKeyTable)
        if (k.code == virtualKey) return &k;
    return nullptr;
}

void KeyStatesReset() {
    for (KeyRecord& k : gKeyTable)
        KeyRelease(k);
    for (MouseButtonRecord& b : gMouseButtonTable)
        b.down = b.clicked = 0;
}

void KeyDownHandle(int virtualKey) {
    KeyRecord* k = KeyFind(virtualKey);
    if (!k || k->down) return;
    k->down = 1;
    k->clicked = 1;
}

void KeyUpHandle(int virtualKey) {
    if (KeyRecord* k = KeyFind(virtualKey)) KeyRelease(*k);
}

void KeyTimersPrevStore() {
    for (KeyRecord& k : gKeyTable)
        if (k.timerRunning) k.previousTimer = k.timer;
}

void KeyTimersAdvance(float step) {
    for (KeyRecord& k : gKeyTable)
        if (k.timerRunning) k.timer += step;
}

void KeyTimersInterpolate(float alpha) {
    for (KeyRecord& k : gKeyTable)
        k.interpolatedTimer = (1.0f - alpha) * k.previousTimer + alpha * k.timer;
}
